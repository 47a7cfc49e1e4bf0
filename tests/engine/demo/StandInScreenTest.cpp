// The title screen driven like a player would, through SDL events on the
// offscreen display: the demo starts from its manifests without a resource
// error, the image buttons answer in their shapes, every press clicks, typing
// fills the name field, and Shift+Home, Control+C copy the text out through
// SDL's clipboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/graphics/Image.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/scene/Clip.h"
#include "engine/widgets/ButtonHitMask.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInScreen.h"
#include "engine/demo/StandInStars.h"
#include "tests/engine/demo/StandInRunSupport.h"

namespace Kelm {
namespace test {
namespace {

StandInScreen* TitleScreen(StandInApplication& app) { return dynamic_cast<StandInScreen*>(app.GetTopScreen().get()); }

// The player chosen last comes back, with the volumes stored in their file.
TEST_F(StandInRun, SelectsTheRememberedPlayerWithTheirVolumes) {
    EXPECT_FALSE(GetCurrentPlayerProfile());  // nothing remembered yet
    ASSERT_TRUE(CreateAndSelectProfile(L"Bert"));
    ASSERT_TRUE(CreateAndSelectProfile(L"Anna"));
    // What quitting does: the live volume goes into Anna's file, and Anna is remembered.
    app->SetMusicVolume(0.25f);
    ASSERT_TRUE(SaveCurrentProfile());
    SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>());
    app->SetMusicVolume(0.9f);

    ASSERT_TRUE(app->SelectRememberedPlayer());
    ASSERT_TRUE(GetCurrentPlayerProfile());
    EXPECT_EQ(GetCurrentPlayerProfile()->m_Name, L"Anna");
    EXPECT_FLOAT_EQ(app->GetMusicVolume(), 0.25f);
}

TEST_F(StandInRun, StartsFromItsManifestsWithoutAResourceError) {
    EXPECT_EQ(startupErrors, "");
    ASSERT_NE(TitleScreen(*app), nullptr);

    // Every id the screens use is defined; the start-up groups are loaded.
    ResourceManager& rm = *system.mResourceManager;
    for (const std::string& id : StandInImageIds()) EXPECT_TRUE(rm.IsImageDefined(id)) << id;
    for (const std::string& id : StandInTextIds()) {
        std::wstring text;
        EXPECT_TRUE(app->FindLocalizedText(id, text)) << id;
    }
    EXPECT_TRUE(GroupLoaded(kGroupInit));
    EXPECT_TRUE(GroupLoaded(kGroupTitleScreen));
    EXPECT_FALSE(GroupLoaded(kGroupGameScreen));
    EXPECT_NE(rm.FindFont(kFontDefault), nullptr);
    EXPECT_GE(rm.GetSound(kSoundClick), 0);

    // The music list's tracks are the manifests' music records; the menu set plays.
    for (const char* set : {kMusicSetMenu, kMusicSetGame}) {
        const auto found = music->GetSets().find(set);
        ASSERT_NE(found, music->GetSets().end()) << set;
        EXPECT_EQ(found->second.entries.size(), 2u) << set;
    }
    EXPECT_EQ(music->GetCurrentSet().name, kMusicSetMenu);

    // The arrow is the game's cursor picture.
    Image* cursor = rm.GetImagePtr(kImageCursor);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(GetCursorManager()->GetCursorImage(ICursorManager::kArrowCursor), cursor);
}

TEST_F(StandInRun, TitleStarsTurnAndFadeAsAClipTree) {
    StandInScreen* screen = TitleScreen(*app);
    ASSERT_NE(screen, nullptr);
    const boost::shared_ptr<Clip> root = screen->GetStars().GetRoot();
    const boost::shared_ptr<Clip> big = root->FindChild("Left");
    const boost::shared_ptr<Clip> small = root->FindChild("Left.Small0");
    ASSERT_TRUE(big && small);
    const KelmVector2 start = small->GetWorldPosition();
    // The command turns the big star and fades the tree; the small star goes
    // round with the big one's matrix and takes the faded colour.
    EXPECT_TRUE(StepUntil([&]() { return big->GetRotation() > 0.3f && small->GetColor().mAlpha < 250; }));
    const KelmVector2 now = small->GetWorldPosition();
    EXPECT_NE(now, start);
    const KelmVector2 centre = big->GetWorldPosition();
    EXPECT_NEAR(std::hypot(now.x - centre.x, now.y - centre.y), 46.0f, 0.01f);
}

TEST_F(StandInRun, ClickTypeAndCopyThroughSdlEvents) {
    StandInScreen* screen = TitleScreen(*app);
    ASSERT_NE(screen, nullptr);
    const int quiet = sounds->GetBusyChannelCount();

    // The pointer resting on Play shows its over look, its hint and its hover cursor.
    ButtonEx* play = screen->GetButton(StandInScreen::kPlayButton);
    const TRect<int> r = play->GetRect();
    MoveTo(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    EXPECT_TRUE(play->IsOver());
    EXPECT_EQ(GetCursorManager()->GetCursor(), ICursorManager::kOpenHandCursor);
    ASSERT_TRUE(screen->GetHintPopup());
    EXPECT_EQ(screen->GetHintPopup()->GetTextId(), kTextPlayHint);
    EXPECT_TRUE(screen->GetHintPopup()->NotExpired());

    // The disabled button takes no click.
    ClickCentreOf(screen->GetButton(StandInScreen::kDisabledButton));
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kDisabledButton), 0);
    EXPECT_FALSE(screen->GetHintPopup()->NotExpired()) << "leaving Play ended its hint";

    // The round button answers only where its picture is opaque: not in its corner.
    ButtonEx* round = screen->GetButton(StandInScreen::kRoundButton);
    ASSERT_FALSE(round->GetHitMask()->IsEmpty()) << "the mask comes from the picture's alpha";
    const TRect<int> disc = round->GetRect();
    ClickAt(disc.x + 6.0f, disc.y + 6.0f);
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kRoundButton), 0);
    ClickCentreOf(round);
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kRoundButton), 1);

    // The turned button answers in its turned outline: not in the corner of its
    // upright rectangle, but past that rectangle along its turned length.
    const TRect<int> t = screen->GetButton(StandInScreen::kTurnedButton)->GetRect();
    const float cx = t.x + t.width / 2.0f, cy = t.y + t.height / 2.0f;
    ClickAt(t.x + 1.0f, t.y + 1.0f);
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kTurnedButton), 0);
    ClickAt(cx + 52.0f, cy + 30.0f);  // 60 pixels along the length, turned 30 degrees
    EXPECT_GT(cy + 30.0f, t.y + t.height);
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kTurnedButton), 1);

    // Each press played the click.
    EXPECT_EQ(sounds->GetBusyChannelCount(), quiet + 2);

    // Into the edit field, type, select everything back to the start and copy.
    EditWidget* field = screen->GetNameField();
    const TRect<int> f = field->GetRect();
    ClickAt(f.x + 20.0f, f.y + f.height / 2.0f);
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(GetCursorManager()->GetCursor(), ICursorManager::kTextCursor);
    TypeText("Bob");
    TypeText("by");
    EXPECT_EQ(field->GetText(), L"Bobby");
    Chord(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDLK_HOME, SDL_SCANCODE_HOME);
    EXPECT_EQ(field->GetSelectedText(), L"Bobby");
    SDL_SetClipboardText("");
    Chord(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDLK_c, SDL_SCANCODE_C);
    char* copied = SDL_GetClipboardText();
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied, "Bobby");
    SDL_free(copied);

    // Pasting over the selection, then Enter hands the text to the screen.
    SDL_SetClipboardText("Ann");
    Chord(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDLK_v, SDL_SCANCODE_V);
    EXPECT_EQ(field->GetText(), L"Ann");
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_EQ(screen->GetEnteredText(), L"Ann");

    // Quit ends the run.
    EXPECT_FALSE(app->IsQuitRequested());
    ClickCentreOf(screen->GetButton(StandInScreen::kQuitButton));
    EXPECT_TRUE(app->IsQuitRequested());
}

TEST_F(StandInRun, ButtonPressesFireEffectsAtThePointerThatDieOut) {
    StandInScreen* screen = TitleScreen(*app);
    ASSERT_NE(screen, nullptr);
    for (const std::string& id : StandInParticleIds())
        EXPECT_TRUE(system.mResourceManager->GetParticle(id)) << id;
    const boost::shared_ptr<PFX::pfxParticleManager> effects = screen->GetEffects().GetManager();
    ASSERT_EQ(effects->GetCount(), 0);
    Widget* round = screen->GetButton(StandInScreen::kRoundButton);
    ASSERT_NE(round, nullptr);
    ClickCentreOf(round);
    ASSERT_EQ(effects->GetCount(), 1);
    const boost::shared_ptr<PFX::pfxParticleSystem> sparks = effects->GetSystem(0);
    const TRect<int> r = round->GetRect();
    EXPECT_NEAR(sparks->GetLocation().GetTranslation().x, r.x + r.width / 2.0f, 1.0f);
    EXPECT_NEAR(sparks->GetLocation().GetTranslation().y, r.y + r.height / 2.0f, 1.0f);
    EXPECT_TRUE(sparks->TextureLoaded());
    EXPECT_TRUE(StepUntil([&]() { return sparks->GetAliveCount() > 20; }));
    // The burst ends and its last particles die: the manager lets it go.
    EXPECT_TRUE(StepUntil([&]() { return effects->GetCount() == 0; }));
}

}  // namespace
}  // namespace test
}  // namespace Kelm
