/*
 * Passes a screen's requests on to the running application, which is looked up afresh on each
 * call; with none running, closing, adding, removing and playing a sound do nothing. The layer of
 * an added screen is ignored. Visibility is set on the screen itself, and a null screen is
 * skipped.
 */
#include "game/showcase/ShowcaseOwner.h"

#include "engine/core/Services.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/widgets/Widget.h"

void TShowcaseOwner::RequestClose() {
    if (const boost::shared_ptr<Kelm::KelmAppBase> app = Kelm::GetApp()) app->Quit();
}

void TShowcaseOwner::AddScreen(const boost::shared_ptr<Kelm::Widget>& screen, int /*layer*/) {
    if (const boost::shared_ptr<Kelm::KelmAppBase> app = Kelm::GetApp()) app->PushScreen(screen, false);
}

void TShowcaseOwner::RemoveScreen(Kelm::Widget* screen) {
    if (const boost::shared_ptr<Kelm::KelmAppBase> app = Kelm::GetApp()) app->RemoveScreen(screen);
}

void TShowcaseOwner::SetScreenVisible(Kelm::Widget* screen, bool visible) {
    if (screen) screen->SetVisible(visible);
}

void TShowcaseOwner::PlaySound(const std::string& soundId) {
    if (const boost::shared_ptr<Kelm::KelmAppBase> app = Kelm::GetApp()) app->PlaySoundById(soundId);
}
