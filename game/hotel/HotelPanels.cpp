// The two panels around a level: the briefing before play and the summary at
// its end (win or fail, the profile's progress, statistics), and the summary's
// Continue, Retry and Map.
#include <algorithm>
#include <cstdio>
#include <string>

#include <boost/pointer_cast.hpp>

#include "engine/animation/ParticleManager.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/sound/MusicInterface.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuCutscene.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelPointEffect.h"
#include "game/model/Application.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameBase.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "game/model/SceneText.h"

namespace {

typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

// Both are the highest index, counted from zero: levels 0 to 4 with stages 0 to 9. The last day is
// thus shown as 4 * 10 + 9 + 1 = 50.
const int kLastLevel = 4;
const int kLastStage = 9;

// A missing root or path gives an empty clip, and the helpers below then do nothing. A layout may
// therefore leave out any of these objects.
TClipPtr PanelObject(const TClipPtr& root, const std::string& path) { return root ? root->FindChild(path) : TClipPtr(); }

void ShowPanelObject(const TClipPtr& root, const char* path, bool shown) {
    if (const TClipPtr clip = PanelObject(root, path)) clip->SetVisible(shown);
}

void SetPanelNumber(const TClipPtr& root, const char* path, int value) {
    if (const TClipPtr clip = PanelObject(root, path)) SetObjectTextWidened(std::to_string(value), clip);
}

void SetPanelTextId(const TClipPtr& root, const char* path, const std::string& id) {
    if (const TClipPtr clip = PanelObject(root, path)) SetObjectText(id, clip);
}

TClipPtr PanelRoot(const boost::shared_ptr<TMenuBase>& panel) {
    const boost::shared_ptr<Kelm::Scene> scene = panel ? panel->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    return scene ? scene->GetRoot() : TClipPtr();
}

}  // namespace

// ---- Opening a panel ----

void THotelImpl::OpenPanel(int row, void (THotelImpl::*fill)(const boost::shared_ptr<TMenuBase>&)) {
    // Opens the menu row and passes the panel to the fill function, either at once or later from
    // the layout callback. Callers must not count on the panel being filled when this returns.
    const boost::shared_ptr<TApplication> app = GetApplication();
    const boost::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : boost::shared_ptr<TMenuManager>();
    if (!menus) return;
    menus->OpenScreenOnTop(row);
    const boost::shared_ptr<TMenuBase> panel = menus->GetTopScreen();
    if (!panel) return;
    if (panel->IsLayoutLoaded()) {
        (this->*fill)(panel);
        return;
    }
    // The layout loads when the panel enters the widget tree: the fill then goes
    // on with this same panel, once, and only while the level still exists.
    const boost::weak_ptr<THotel> level = mSelf;
    // The callback is stored in the panel itself, so a shared pointer here would make the panel
    // keep itself alive.
    const boost::weak_ptr<TMenuBase> weakPanel = panel;
    panel->SetOnLayoutLoaded([level, weakPanel, fill]() {
        const boost::shared_ptr<THotel> alive = level.lock();
        const boost::shared_ptr<TMenuBase> opened = weakPanel.lock();
        if (alive && opened) (static_cast<THotelImpl*>(alive.get())->*fill)(opened);
    });
}

void THotelImpl::ShowBriefing() { OpenPanel(EMenuId::ID_BREIFING, &THotelImpl::FillBriefing); }

void THotelImpl::ShowLevelEnd() { OpenPanel(EMenuId::ID_SUMMARY, &THotelImpl::FillLevelEnd); }

std::wstring THotelImpl::LevelStageText() const {
    const boost::shared_ptr<TApplication> app = GetApplication();
    // The application's current level and stage take precedence; the hotel's own members serve
    // only when there is no application.
    const int level = app ? app->mCurrentLevel : mLevel;
    const int stage = app ? app->mCurrentStage : mStage;
    // Indices count from zero and the shown number from one: level 1, stage 4 is day 15, while
    // endless level 2 shows 3.
    const int shown = IsEndless() ? level + 1 : level * 10 + stage + 1;
    // Only endless play asks for its own word. If that is missing it uses the common one, and if
    // that is missing too the key itself becomes the visible text.
    std::wstring text;
    // In endless play the number is the hotel's, not a day's: the word that
    // goes with it is its own, where the text table has it.
    if (!(IsEndless() && Kelm::LookupText("COMMON_ENDLESS_LEVEL", text)) && !Kelm::LookupText("COMMON_LEVEL", text))
        text = L"COMMON_LEVEL";
    return text + Kelm::WidenString(std::to_string(shown));
}

// ---- The briefing ----

void THotelImpl::FillBriefing(const boost::shared_ptr<TMenuBase>& panel) {
    const TClipPtr root = PanelRoot(panel);
    // The briefing only displays values, so without a root there is nothing left to do.
    // FillLevelEnd differs, as it also has results to record.
    if (!root) return;
    const boost::shared_ptr<TApplication> app = GetApplication();
    const int level = app ? app->mCurrentLevel : mLevel;
    const int stage = app ? app->mCurrentStage : mStage;
    const bool endless = IsEndless();
    const boost::shared_ptr<TLevelConfig> config =
        mConfig ? mConfig->GetCurrentLevelConfig() : boost::shared_ptr<TLevelConfig>();

    if (const TClipPtr text = PanelObject(root, "Panel.LevelStageText")) SetObjectWideText(LevelStageText(), text);
    if (config) SetPanelTextId(root, "Panel.BriefingText", config->briefingText);
    // Endless play too shows its picture (its stage is 10): an empty frame would look broken.
    char path[64];
    // Both numbers are padded to two digits: level 2, stage 5 looks for "Level02Stage05". The
    // picture is only switched on here; no other one is switched off.
    std::snprintf(path, sizeof path, "_root.Panel.BriefingImages.Level%02dStage%02d", level, stage);
    // The layout scene needs no check of its own, since the root tested above came from it.
    if (const TClipPtr picture = panel->GetLayoutScene()->GetObject(path)) picture->SetVisible(true);
    SetPanelNumber(root, "Panel.GoalPanel.Goal.Value", static_cast<int>(GetGoalPoints()));
    SetPanelNumber(root, "Panel.GoalPanel.ExpertGoal.Value", static_cast<int>(GetExpertPoints()));
    // Endless play has no goal to reach, so the whole goal panel is hidden, together with the two
    // values just written.
    ShowPanelObject(root, "Panel.GoalPanel", !endless);
}

// ---- The level end ----

void THotelImpl::FillLevelEnd(const boost::shared_ptr<TMenuBase>& panel) {
    // An empty root does not end the function: points, stars and progress must reach the profile
    // even if the panel has nothing to draw. The root is checked only before the display part.
    const TClipPtr root = PanelRoot(panel);
    const boost::shared_ptr<TApplication> app = GetApplication();
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    const boost::shared_ptr<TGameProfile> profile = mProfile.lock();
    const int level = app ? app->mCurrentLevel : mLevel;
    const int stage = app ? app->mCurrentStage : mStage;
    const int goal = static_cast<int>(GetGoalPoints());
    const int expertGoal = static_cast<int>(GetExpertPoints());
    const boost::shared_ptr<TLevelConfig> config =
        mConfig ? mConfig->GetCurrentLevelConfig() : boost::shared_ptr<TLevelConfig>();

    // Lets the level end be decided once. A second pass would add the collected stars to the
    // profile again and repeat the sounds and effects.
    if (mLevelEndDecided) return;
    mLevelEndDecided = true;
    if (const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface()) music->FadeOutAll(false);

    // The profile is written before the panel is filled.
    const bool endless = IsEndless();
    const int points = GetLevelPoints();
    // Read before banking, because BankPoints moves these points out of the player. The Score row
    // further down shows this saved amount.
    const int unbanked = mPlayer ? mPlayer->GetUnbankedPoints() : 0;
    // Reaching a goal exactly counts. With a goal of 1000 and an expert goal of 1500, 1200 points
    // win without the expert mark. Endless play is never won here, whatever its points.
    const bool won = points >= goal && !endless;
    const bool expert = points >= expertGoal && !endless;
    // A stage that is not won banks nothing here and adds no stars to the profile; endless play
    // keeps both.
    if (won || endless) {
        // Banked as every banking is: the player's unbanked points move into
        // the bank, so the level's points keep their sum and the endless bar,
        // which adds the unbanked points to the total, counts them once.
        BankPoints(unbanked);
        if (profile) profile->SetSpecialPointCount(profile->GetSpecialPointCount() + mStarsCollected);
    }
    if (won) {
        if (screen) screen->PlaySound("SOUND_QX_EVENT_WIN");
        if (profile) {
            // Winning stage 3 raises the level's stage to at least 4. Winning stage 9 of levels 0
            // to 3 opens the next level instead, and stage 9 of level 4 opens nothing further. The
            // maximum keeps a replay of an early stage from lowering progress already made.
            profile->SetStageComplete(level, stage);
            if (stage < kLastStage)
                profile->SetLevelStage(level, std::max(profile->GetLevelStage(level), stage + 1));
            else if (level < kLastLevel)
                profile->SetLevel(std::max(profile->GetLevel(), level + 1));
        }
        if (screen) screen->SpawnParticle("PARTICLE_W_GOAL_REACHED", 512.0f, 0.0f);
        if (expert) {
            if (profile) profile->SetStageExpert(level, stage);
            if (screen) {
                screen->SpawnParticle("PARTICLE_W_FIREWORKS", 240.0f, 200.0f);
                screen->SpawnParticle("PARTICLE_W_FIREWORKS", 876.0f, 200.0f);
                screen->PlaySound("SOUND_QX_FIREWORKS");
            }
            if (const boost::shared_ptr<THotelPointEffect> effect = AddLargePointEffect(false, 512.0f, 250.0f))
                effect->AddKindText(20, Kelm::Color(255, 154, 10, 255));
        }
    } else if (screen) {
        screen->PlaySound("SOUND_QX_EVENT_LOSE");
    }

    if (root) {
        if (const TClipPtr text = PanelObject(root, "Panel.LevelStageText")) SetObjectWideText(LevelStageText(), text);
        ShowPanelObject(root, "Panel.WinImage", won);
        // An endless level counts as neither won nor failed, so both pictures stay hidden. The
        // buttons depend on the win alone, which gives it the fail set.
        ShowPanelObject(root, "Panel.FailImage", !won && !endless);
        ShowPanelObject(root, "Panel.WinButtons", won);
        ShowPanelObject(root, "Panel.FailButtons", !won);
        ShowPanelObject(root, "Panel.MotivationText", !expert);
        // The expert result has its own text object, so the configured texts are needed only below
        // that mark.
        if (!expert && config) SetPanelTextId(root, "Panel.MotivationText", won ? config->winText : config->loseText);
        ShowPanelObject(root, "Panel.MotivationTextExpert", expert);
        SetPanelNumber(root, "Panel.Stats.CustomersHealed.Value", mCustomersServed);
        SetPanelNumber(root, "Panel.Stats.CustomersMoved.Value", mCustomersLost);
        SetPanelNumber(root, "Panel.Stats.StartsCollected.Value", mStarsCollected);
        SetPanelNumber(root, "Panel.Stats.BestCombo.Value", mBestCombo);
        SetPanelNumber(root, "Panel.Stats.LostPoints.Value", mLostPoints);
        SetPanelNumber(root, "Panel.Stats.Score.Value", unbanked);
        SetPanelNumber(root, "Panel.Stats.Goal.Value", goal);
        SetPanelNumber(root, "Panel.Stats.ExpertGoal.Value", expertGoal);
        ShowPanelObject(root, "Panel.Stats.Goal", !endless);
        ShowPanelObject(root, "Panel.Stats.ExpertGoal", !endless);
        // A day without a star says how stars come: only a room whose stars
        // were bought brings them, and nothing else on screen told.
        ShowPanelObject(root, "Panel.Stats.StarsHint", mStarsCollected == 0);
    }

    // The buttons hold the level weakly: the panel may outlive it.
    const boost::weak_ptr<THotel> self = mSelf;
    // The outer lambda runs only within this function and may refer to its locals. The click
    // callback outlives the function, so it copies the weak pointer and the operation.
    const auto bind = [&panel, &self](const char* name, void (THotelImpl::*operation)()) {
        const TButtonPtr button = panel->FindButton(name);
        if (!button || !button->mWidget) return;
        // On the press; the layout's own target follows on the release.
        button->mWidget->SetClickCallback([self, operation](Kelm::Widget*) {
            if (const boost::shared_ptr<THotel> alive = self.lock())
                (static_cast<THotelImpl*>(alive.get())->*operation)();
        });
    };
    // Each operation is bound under two button names, and a name the layout lacks is skipped.
    bind("ContinueButton", &THotelImpl::OnContinue);
    bind("Continue2Button", &THotelImpl::OnContinue);
    bind("RetryButton", &THotelImpl::Retry);
    bind("Retry2Button", &THotelImpl::Retry);
    bind("MapButton", &THotelImpl::OnMap);
    bind("Map2Button", &THotelImpl::OnMap);
}

// ---- The summary's buttons ----

void THotelImpl::RemoveScreenParticles() {
    // All three button handlers call this first, so the scene's running effects are removed before
    // another screen is asked for.
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (scene && scene->GetParticleManager()) scene->GetParticleManager()->RemoveAll();
}

void THotelImpl::OnContinue() {
    RemoveScreenParticles();
    const boost::shared_ptr<TApplication> app = GetApplication();
    const boost::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : boost::shared_ptr<TMenuManager>();
    const boost::shared_ptr<TGameProfile> profile = mProfile.lock();
    if (menus) menus->OpenScreenOnTop(EMenuId::ID_BACK);
    if (mConfig) mConfig->loaded = true;
    if (profile) mStartTotalPoints = profile->GetPointCount();
    if (!app) return;

    int level = app->mCurrentLevel;
    int nextStage = app->mCurrentStage + 1;
    // The special stage asks for 3 points until it has been visited, and after that for the
    // minimum the profile gives. Reaching the threshold exactly is enough.
    const int threshold = profile && profile->IsSpecialStageVisited() ? profile->GetSpecialStageMinimumPoints() : 3;
    if (profile && profile->GetSpecialPointCount() >= threshold) app->mNextScreen = EMenuId::ID_BOARDING_HOUSE_GAME;

    // Stays ID_NONE while play remains within a level, and also after the very last stage; only a
    // move to a new level sets it.
    int nextScreen = EMenuId::ID_NONE;
    // After stage 3 the next is simply 4. After stage 9 of level 1 the next stage would be 10, so
    // play moves to level 2, stage 0, by way of the level selection. After stage 9 of level 4
    // there is no level 5: level and stage stay at 4 and 9, and the main menu follows unless the
    // boarding house is already waiting.
    if (nextStage > kLastStage) {
        ++level;
        if (level <= kLastLevel) {
            nextStage = 0;
            nextScreen = EMenuId::ID_SELECT_LEVEL;
        } else {
            // The last level is done.
            level = kLastLevel;
            nextStage = kLastStage;
            if (app->mNextScreen != EMenuId::ID_BOARDING_HOUSE_GAME) app->mNextScreen = EMenuId::ID_MAIN;
            app->mbNewGameStarted = false;
        }
    }
    // The cutscene after a stage celebrates it: a stage left without a win goes on without it.
    const bool won = !IsEndless() && GetLevelPoints() >= static_cast<int>(GetGoalPoints());
    // The path is requested while the application still points at the stage just played; the two
    // lines below move it on.
    const std::string cutscene = won ? app->GetPostCutscenePath() : std::string();
    app->mCurrentLevel = level;
    app->mCurrentStage = nextStage;

    bool handedOn = false;
    if (!cutscene.empty() && menus) {
        // The callback writes to locals by reference and handedOn is read right after the call, so
        // this relies on ShowScreen running it before returning.
        menus->ShowScreen(EMenuId::ID_CUTSCENE, [&cutscene, &handedOn](const boost::shared_ptr<TMenuBase>& screen) {
            // A screen of another type leaves handedOn false, and the normal way on below is
            // taken.
            if (const boost::shared_ptr<TMenuCutsceneBase> player = boost::dynamic_pointer_cast<TMenuCutsceneBase>(screen)) {
                player->SetCutscene(cutscene, TMenuCutsceneBase::kPostLevel);
                handedOn = true;
            }
        });
    }
    // Without a cutscene screen the path is dropped and the continue goes on.
    if (!handedOn && menus) {
        // A new level goes straight to the selection if the hotel game was to come next. Any other
        // waiting screen, such as the boarding house, goes through ID_NEXT.
        if (nextScreen != EMenuId::ID_NONE && app->mNextScreen == EMenuId::ID_HOTEL_GAME) {
            menus->ShowScreen(EMenuId::ID_SELECT_LEVEL);
        } else {
            menus->ShowScreen(EMenuId::ID_NEXT);
            // Written after ShowScreen so that the screen already waiting in mNextScreen is still
            // there during that call and is replaced only afterwards.
            if (nextScreen != EMenuId::ID_NONE) app->mNextScreen = nextScreen;
        }
    }
    // Saving comes last, once the application holds the new level and stage.
    if (const boost::shared_ptr<TProfileManager> profiles = app->GetProfileManager()) profiles->SaveCurrentProfile();
}

// Asks for no screen itself, unlike OnContinue and OnMap, and leaves the application's level and
// stage alone, so they still name the stage just played.
void THotelImpl::Retry() {
    RemoveScreenParticles();
    if (const boost::shared_ptr<TApplication> app = GetApplication()) app->mbCutscenePlayed = true;
}

void THotelImpl::OnMap() {
    RemoveScreenParticles();
    if (mConfig) mConfig->loaded = true;
    if (const boost::shared_ptr<TGameProfile> profile = mProfile.lock()) mStartTotalPoints = profile->GetPointCount();
    const boost::shared_ptr<TApplication> app = GetApplication();
    if (!app) return;
    // Set before the level selection is requested, so the flag is in place when that screen opens.
    // The current level and stage are not advanced here; only OnContinue does that.
    app->mbKeepLevelSelection = true;
    if (const boost::shared_ptr<TMenuManager> menus = app->GetMenuManager()) {
        menus->OpenScreenOnTop(EMenuId::ID_BACK);
        menus->ShowScreen(EMenuId::ID_SELECT_LEVEL);
    }
}
