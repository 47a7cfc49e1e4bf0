/*
 * Runs one hotel level as a screen. Init fixes the level's name, which LoadLayout needs for the
 * file path and GetResourceGroups for the group names; LoadLayout then fills the scene and creates
 * the hotel over it. Frame time and input are forwarded to the hotel, which exists only from
 * LoadLayout until RemovedFromManager, hence the test before each call.
 */
#include "game/hotel/HotelGame.h"

#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/model/Application.h"
#include "game/model/GameTitle.h"

boost::shared_ptr<TMenuBase> THotelGame::Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
    const boost::shared_ptr<THotelGame> screen(new THotelGame);
    if (!screen->Init(screen, owner, layout)) return boost::shared_ptr<TMenuBase>();
    return screen;
}

int THotelGame::WalkMaskFor(bool endless, int stage) {
    if (endless) return 1024;
    // Stage 3 gives 1 << 3 = 8. Stages outside 0 to 30 give 0, which keeps the shift clear of the
    // sign bit. Stage 10 gives 1024, the same mask as endless play.
    return stage >= 0 && stage < 31 ? 1 << stage : 0;
}

bool THotelGame::Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                      const std::string& /*layout*/) {
    if (!TGameBase::Init(self, owner, std::string())) return false;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    // Without an application the name is formed from level 0.
    msLevelName = FormatLevelName(app ? app->mCurrentLevel : 0);
    return true;
}

void THotelGame::LoadLayout() {
    TGameBase::LoadLayout();
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    // Set before Load, so that the mask is already in force when the level file is read.
    mLayoutScene->SetActiveGroups(WalkMaskFor(app && app->mbEndlessMode, app ? app->mCurrentStage : 0));
    mLayoutScene->Load("properties/level/" + msLevelName + ".xml");
    CreateLayoutButtons();
    mHotel = THotelImpl::Create(boost::static_pointer_cast<THotelGame>(GetSelf()));
}

void THotelGame::RemovedFromManager(Kelm::WidgetManager* manager) {
    TGameBase::RemovedFromManager(manager);
    mHotel.reset();
}

void THotelGame::Update(float dt) {
    TGameBase::Update(dt);
    if (mHotel) mHotel->Update(dt);
}

void THotelGame::MouseMove(int x, int y) {
    if (mHotel) mHotel->OnMouseMove(x, y);
}

void THotelGame::OnMouseDown(int x, int y, int button, int clicks) {
    // Only the left button counts as a click for the hotel; the base gets every press, after the
    // hotel.
    if (mHotel && button == kLeftButton) mHotel->OnClick(x, y);
    TGameBase::OnMouseDown(x, y, button, clicks);
}

void THotelGame::OnMouseUp(int x, int y, int button, int /*clicks*/) {
    if (mHotel) mHotel->OnMouseUp(x, y, button);
}

void THotelGame::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    // Only the level's own pictures: what every hotel level shares (figures,
    // fittings, sounds, particles) is in the application's groups "CommonGame"
    // and "CharacterAnimation", held for the whole run.
    groups.push_back(msLevelName);
    atlasSets.push_back(msLevelName);
}

void THotelGame::OnButtonClick(const TButtonPtr& button) {
    if (mHotel) mHotel->OnScreenButton(button);
}
