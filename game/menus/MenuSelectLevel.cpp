/*
 * Runs the grid on which a level and a stage are picked. SetupLevels rebuilds it from the
 * profile's progress when the layout is loaded and when the screen is enabled; a click on a level
 * repeats only the stage part. The choice lives in the application's mCurrentLevel and
 * mCurrentStage, and mbKeepLevelSelection lets an earlier choice survive one rebuild. The helpers
 * depend on order: a level has to be checked and stored before the stage buttons are updated, and
 * these before a default stage is checked.
 */
#include "game/menus/MenuSelectLevel.h"

#include <climits>
#include <cstring>
#include <utility>
#include <string>

#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/sound/MusicInterface.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuUtils.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/SceneText.h"

using Kelm::Clip;
using Kelm::TTimeAnimation;

namespace {

// Arrow k leads from level k to level k + 1.
const int kArrowCount = 4;

// A text shorter than the start compares unequal, so short names need no length test first.
bool StartsWith(const std::string& text, const char* start) { return text.compare(0, std::strlen(start), start) == 0; }

std::string LevelNumbered(const char* prefix, int n, const char* suffix) {
    return prefix + std::to_string(n) + suffix;
}

void ShowObject(const boost::shared_ptr<Clip>& clip, bool shown) {
    if (clip) clip->SetVisible(shown);
}

// The first entry of the segment's "play" list; 0 without one.
int FirstPlayFrame(const TTimeAnimation& timeline) {
    const int frame = timeline.GetNamedFrameTime("play", 0);
    // A negative frame is taken as no "play" entry, and the segment starts from its beginning.
    return frame < 0 ? 0 : frame;
}

}  // namespace

// ---- Making it ----

boost::shared_ptr<TMenuBase> TMenuSelectLevel::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                      const std::string& layout) {
    return MakeScreen<TMenuSelectLevel>(owner, layout);
}

// ---- The widget and screen operations ----

void TMenuSelectLevel::AddedToManager(Kelm::WidgetManager* manager) {
    TMenuBase::AddedToManager(manager);
    if (const boost::shared_ptr<TApplication> app = GetOwnerApplication()) SetPendingScreen(*app);
}

// Enabling the screen builds the grid anew, so progress made in the meantime shows. Unless
// mbKeepLevelSelection is set, this also moves the selection back to the highest open level.
void TMenuSelectLevel::SetDisabled(bool disabled) {
    TMenuBase::SetDisabled(disabled);
    if (!IsLayoutLoaded() || disabled) return;
    PlayMenuMusic();
    SetupLevels();
}

void TMenuSelectLevel::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    for (const char* name : {"Menu", "MainMenuBackground", "MenuSelectLevel", "MenuSelectLevelHQ"}) {
        groups.push_back(name);
        atlasSets.push_back(name);
    }
}

void TMenuSelectLevel::LoadLayout() {
    TMenuBase::LoadLayout();
    PlayMenuMusic();
    if (const boost::shared_ptr<TApplication> app = GetOwnerApplication()) SetPendingScreen(*app);
    SetupLevels();
}

void TMenuSelectLevel::OnButtonClick(const TButtonPtr& button) {
    if (!button) return;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (button->mName == "PlayButton") {
        // Set only now, right before the start: SetupLevels ends up in SelectDefaultStage, which
        // stores an ordinary stage in mCurrentStage even for an endless run.
        if (app && app->mbEndlessMode) app->mCurrentStage = kEndlessStage;
        StartLevel();
    } else if (button->mName == "BackButton") {
        const boost::shared_ptr<IMenuOwner> owner = GetApplication();
        if (const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : nullptr)
            manager->ShowScreen(EMenuId::ID_MAIN);
    }
}

void TMenuSelectLevel::OnCheckBoxClick(const TButtonPtr& button) {
    if (!button) return;
    const bool level = StartsWith(button->mName, "Level"), stage = StartsWith(button->mName, "Stage");
    const int index = ButtonIndex(button->mName);
    // "LevelBackButton" and the like carry no index: their click changes nothing.
    if ((level || stage) && index < 0) return;
    // Disables the stage buttons and hides the expert ones, so nothing of the level shown before
    // remains. Both branches below bring back what applies through UpdateStageButtons, except for
    // a level click in an endless run.
    ResetStageButtons();
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (!app) return;
    if (level) {
        const int oldLevel = app->mCurrentLevel;
        app->mCurrentLevel = index;
        // The other levels are unchecked before UpdateStageButtons runs, because that method finds
        // its level by looking for a checked button and would take the last one it meets.
        for (int j = 0; j < kLevelCount; ++j) {
            const TButtonPtr other = LevelButton(j);
            if (j != index && other && other->mWidget && other->IsEnabled()) other->SetChecked(false);
        }
        // A click on the level already chosen may have unchecked it; it is checked again so that
        // one level stays selected.
        if (!button->mChecked) button->SetChecked(true);
        if (!app->mbEndlessMode) {
            UpdateStageButtons();
            SelectDefaultStage();
        }
        // Needs the level from before the click, as mCurrentLevel already holds the new one.
        AnimatePath(oldLevel);
    } else if (stage) {
        app->mCurrentStage = index;
        UpdateStageButtons();
        // Comes after UpdateStageButtons, which clears the check marks of the enabled stage
        // buttons and would wipe this one.
        button->SetChecked(true);
        StartLevel();
    }
}

void TMenuSelectLevel::OnKey(int key) {
    if (!IsActiveEscape(*this, key)) return;
    MenuManagerOf(*this)->ShowScreen(EMenuId::ID_MAIN);
}

// ---- The grid ----

int TMenuSelectLevel::ButtonIndex(const std::string& name) {
    const bool level = StartsWith(name, "Level"), stage = StartsWith(name, "Stage");
    // Seven characters are the least that hold the five-letter word and two digits:
    // "Level03Button" gives 3 and "Stage07ExpertButton" gives 7. "LevelBackButton" has a letter
    // where the tens digit belongs and gives -1, as does a number beyond the grid.
    if ((!level && !stage) || name.size() < 7) return -1;
    const char tens = name[5], ones = name[6];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
    const int index = (tens - '0') * 10 + (ones - '0');
    return index < (level ? kLevelCount : kStageCount) ? index : -1;
}

int TMenuSelectLevel::ProfileLevel() {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<TGameProfile> profile = app ? app->GetCurrentGameProfile() : nullptr;
    // Without a profile this is 0, so the first level is still open.
    return profile ? profile->GetLevel() : 0;
}

int TMenuSelectLevel::ProfileStage(int level) {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<TGameProfile> profile = app ? app->GetCurrentGameProfile() : nullptr;
    return profile ? profile->GetLevelStage(level) : 0;
}

bool TMenuSelectLevel::IsStageExpert(int level, int stage) {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<TGameProfile> profile = app ? app->GetCurrentGameProfile() : nullptr;
    return profile && profile->IsStageExpert(level, stage);
}

// The zero is part of the prefix, so level 3 is "Level03Button". This holds for single digits
// only: a 10 would come out as "Level010Button".
TButtonPtr TMenuSelectLevel::LevelButton(int level) const { return FindButton(LevelNumbered("Level0", level, "Button")); }

TButtonPtr TMenuSelectLevel::StageButton(int stage, bool expert) const {
    return FindButton(LevelNumbered("Stage0", stage, expert ? "ExpertButton" : "Button"));
}

void TMenuSelectLevel::SetPendingScreen(TApplication& app) {
    app.mNextScreen = app.mGameMode == 1 ? EMenuId::ID_HOTEL_GAME : EMenuId::ID_NONE;
}

void TMenuSelectLevel::StartLevel() {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (!app) return;
    // The application's next screen is stored before the manager is asked for ID_NEXT.
    SetPendingScreen(*app);
    app->mbCutscenePlayed = false;
    if (const boost::shared_ptr<TMenuManager> manager = app->GetMenuManager()) manager->ShowScreen(EMenuId::ID_NEXT);
}

void TMenuSelectLevel::PlayMenuMusic() {
    if (const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface()) music->PlayMusicSet("Menu");
}

void TMenuSelectLevel::SetupLevels() {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (!app) return;
    const int profileLevel = ProfileLevel();
    for (int n = 0; n < kStageCount; ++n) {
        if (const TButtonPtr expert = StageButton(n, true)) expert->SetVisible(false);
        if (const TButtonPtr plain = StageButton(n, false)) {
            // Outside an endless run the visibility is left alone here, since UpdateStageButtons
            // decides between the plain and the expert button later on.
            if (app->mbEndlessMode) plain->SetVisible(false);
            plain->SetEnabled(false);
        }
    }
    const boost::shared_ptr<Clip>& root = mLayoutScene->GetRoot();
    // The stages' heading goes with the stage buttons: an endless run has none.
    if (root) ShowObject(root->FindChild("StagesLabel"), !app->mbEndlessMode);
    // An endless run picks a level and no stage: a layout with a title of its
    // own for that shows it in place of the plain one.
    if (const boost::shared_ptr<Clip> endlessTitle = root ? root->FindChild("EndlessTitle") : nullptr) {
        endlessTitle->SetVisible(app->mbEndlessMode);
        ShowObject(root->FindChild("Title"), !app->mbEndlessMode);
    }
    const boost::shared_ptr<Clip> arrows = root ? root->FindChild("Arrows") : nullptr;
    const boost::shared_ptr<Clip> disabledArrows = arrows ? arrows->FindChild("Disabled") : nullptr;
    const boost::shared_ptr<Clip> enabledArrows = arrows ? arrows->FindChild("Enabled") : nullptr;
    const auto arrow = [&](bool enabled, int k) {
        const boost::shared_ptr<Clip>& group = enabled ? enabledArrows : disabledArrows;
        return group ? group->FindChild(LevelNumbered("arrow_", k, enabled ? "_enabled" : "_disabled"))
                     : boost::shared_ptr<Clip>();
    };
    // Both variants of each arrow are hidden first. The level loop then shows one of the two, so a
    // rebuild after new progress cannot leave the disabled arrow next to the enabled one.
    if (arrows)
        for (int k = 0; k < kArrowCount; ++k) {
            ShowObject(arrow(false, k), false);
            ShowObject(arrow(true, k), false);
        }
    const boost::shared_ptr<Clip> badges = root ? root->FindChild("ExpertLevel") : nullptr;
    int selected = -1, highest = 0;
    for (int j = 0; j < kLevelCount; ++j) {
        const TButtonPtr button = LevelButton(j);
        if (!button) continue;
        if (badges) ShowObject(badges->FindChild(LevelNumbered("0", j, "")), IsLevelExpert(j) && !app->mbEndlessMode);
        // The profile's level is the furthest one open. With 2, levels 0 to 2 are enabled and
        // highest ends at 2; a level whose button the layout lacks is not counted.
        if (j <= profileLevel) {
            button->SetEnabled(true);
            highest = j;
        } else {
            button->SetEnabled(false);
        }
        // The check mark is read before the next line clears it. Without mbKeepLevelSelection it
        // is ignored and the highest open level is chosen below.
        if (button->mChecked && app->mbKeepLevelSelection) selected = j;
        button->SetChecked(false);
        // Level j is reached over arrow j - 1. With a profile level of 2, arrows 0 and 1 show as
        // enabled and arrow 2 as disabled, in step with the level buttons.
        if (j >= 1 && arrows) ShowObject(arrow(j - 1 < profileLevel, j - 1), true);
    }
    // A screen made anew after a level's end has no checked button: the
    // application's level is the one to keep then.
    if (selected == -1 && app->mbKeepLevelSelection && app->mCurrentLevel >= 0 && app->mCurrentLevel <= highest &&
        LevelButton(app->mCurrentLevel))
        selected = app->mCurrentLevel;
    if (selected == -1) selected = highest;
    if (const TButtonPtr button = LevelButton(selected)) button->SetChecked(true);
    // Stored before the calls below, all of which go by mCurrentLevel in some way.
    app->mCurrentLevel = selected;
    UpdateStageButtons();
    SelectDefaultStage();
    // Draws the path from the first level to the selected one; with level 0 selected there is
    // nothing to play.
    AnimatePath(0);
    // Cleared only here, because UpdateStageButtons and SelectDefaultStage above still read it.
    // Cleared earlier, the kept stage would be lost to the default one.
    app->mbKeepLevelSelection = false;
    UpdateGardenNote();
}

void TMenuSelectLevel::UpdateGardenNote() {
    const boost::shared_ptr<Clip> note = LayoutObject(*this, "GardenNote");
    if (!note) return;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<TGameProfile> profile = GameProfileOf(*this);
    // The rule of a level's end: the first visit at 3 stars, later ones at the
    // garden's cheapest open purchase.
    const int needed = !profile ? 0 : profile->IsSpecialStageVisited() ? profile->GetSpecialStageMinimumPoints() : 3;
    const int held = profile ? profile->GetSpecialPointCount() : 0;
    // Once the stars suffice it says so: the garden opens only after the
    // next shift, and a grid that went quiet told the player nothing.
    const bool shown = app && !app->mbEndlessMode && profile && needed < INT_MAX;
    // Hidden for an endless run, without a profile, and when the needed count is INT_MAX, which is
    // no number to show to a player.
    note->SetVisible(shown);
    if (!shown) return;
    // On a first visit 3 stars are needed: with 1 held the note text gets 3 for "%1" and 1 for
    // "%2", while with 3 held the comparison fails and the "due" text is taken.
    std::wstring text = MenuText(held < needed ? "LEVEL_SELECT_GARDEN_NOTE" : "LEVEL_SELECT_GARDEN_DUE");
    for (const auto& value : {std::make_pair(L"%1", needed), std::make_pair(L"%2", held)}) {
        const size_t at = text.find(value.first);
        if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(value.second));
    }
    SetObjectWideText(text, note);
}

// One stage not played as expert is enough to deny the level its badge.
bool TMenuSelectLevel::IsLevelExpert(int level) {
    for (int n = 0; n < kStageCount; ++n)
        if (!IsStageExpert(level, n)) return false;
    return true;
}

void TMenuSelectLevel::ResetStageButtons() {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const bool endless = app && app->mbEndlessMode;
    for (int n = 0; n < kStageCount; ++n) {
        if (const TButtonPtr expert = StageButton(n, true)) expert->SetVisible(false);
        if (const TButtonPtr plain = StageButton(n, false)) {
            plain->SetVisible(!endless);
            plain->SetEnabled(false);
        }
    }
}

void TMenuSelectLevel::UpdateStageButtons() {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (!app) return;
    int level = -1;
    for (int j = 0; j < kLevelCount; ++j)
        if (const TButtonPtr button = LevelButton(j))
            if (button->mChecked) level = j;
    // While a selection is being kept, the application's level wins over a checked button; it also
    // serves when no button is checked.
    if (level == -1 || app->mbKeepLevelSelection) level = app->mCurrentLevel;
    const int reached = ProfileStage(level);
    for (int n = 0; n < kStageCount; ++n) {
        TButtonPtr button = StageButton(n, false);
        if (button && !app->mbEndlessMode) button->SetVisible(true);
        if (IsStageExpert(level, n) && !app->mbEndlessMode) {
            if (button) button->SetVisible(false);
            // From here on the variable stands for the expert button, so that text, enabling and
            // check mark go to the button that is shown and not to the hidden plain one.
            button = StageButton(n, true);
            if (button) button->SetVisible(true);
        }
        if (!button) continue;
        // Stages are numbered on through the levels, ten to a level and starting at 1: stage 3 of
        // level 2, both counted from 0, reads 3 + 20 + 1 = 24.
        button->SetText(std::to_wstring(n + 10 * level + 1));
        // The stage reached is itself playable: a value of 3 enables stages 0 to 3. This precedes
        // the next line, which asks whether the button is enabled.
        button->SetEnabled(n <= reached);
        if (button->mWidget && button->IsEnabled()) button->SetChecked(false);
    }
}

void TMenuSelectLevel::SelectDefaultStage() {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (!app) return;
    const int reached = ProfileStage(app->mCurrentLevel);
    // Kept within the grid, so a profile that has passed the last stage gets the last one and not
    // an index without a button. A kept selection replaces this value on the next line.
    int stage = reached < 0 ? 0 : reached >= kStageCount ? kStageCount - 1 : reached;
    if (app->mbKeepLevelSelection) stage = app->mCurrentStage;
    // Decides which of the stage's two buttons is checked, by the same test UpdateStageButtons
    // uses to choose the visible one.
    const bool expert = IsStageExpert(app->mCurrentLevel, stage);
    if (const TButtonPtr button = StageButton(stage, expert)) button->SetChecked(true);
    app->mCurrentStage = stage;
}

void TMenuSelectLevel::AnimatePath(int oldLevel) {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<Clip>& root = mLayoutScene->GetRoot();
    const boost::shared_ptr<Clip> pivot = root ? root->FindChild("PIVOT_Animation") : nullptr;
    const boost::shared_ptr<Clip> animation = pivot ? pivot->FindChild("Animation") : nullptr;
    if (!app || !animation) return;
    const int newLevel = app->mCurrentLevel;
    if (newLevel == oldLevel) return;
    // Segment n's timeline, empty when its objects or timeline are missing.
    const auto segment = [&](int n) {
        const boost::shared_ptr<Clip> holder = animation->FindChild(LevelNumbered("PIVOT_path_", n, ""));
        const boost::shared_ptr<Clip> path = holder ? holder->FindChild(LevelNumbered("path_", n, "")) : nullptr;
        return path ? Kelm::GetObjectTimeline(mLayoutScene, path->GetFullPath()) : boost::shared_ptr<TTimeAnimation>();
    };
    const auto playFrom = [](TTimeAnimation& timeline, int frame) {
        timeline.SetCurrentFrame(frame);
        timeline.ResumeRecursive();
    };
    // Moving up plays the segments after the old level up to the new one: from 1 to 3 these are
    // segments 2 and 3. Moving down sets the segments beyond the new level back to frame 0 and
    // stops them.
    if (newLevel > oldLevel) {
        bool found = false;
        int start = 0;
        for (int n = 0; n < kLevelCount; ++n) {
            const boost::shared_ptr<TTimeAnimation> timeline = segment(n);
            if (!timeline) continue;
            // Tested before the range check below, so that a segment outside the range also counts
            // as under way. Those started afterwards take its frame and run in step with it; from
            // level 0 they start at frame 1 instead.
            if (timeline->IsPlaying() && timeline->GetCurrentFrame() != 0) {
                found = true;
                start = oldLevel == 0 ? 1 : timeline->GetCurrentFrame();
            }
            if (n <= oldLevel || n > newLevel) continue;
            // No segment under way: each plays on from its own first "play" frame.
            playFrom(*timeline, found ? start : FirstPlayFrame(*timeline));
        }
    } else {
        for (int n = newLevel + 1; n < kLevelCount; ++n)
            if (const boost::shared_ptr<TTimeAnimation> timeline = segment(n)) {
                timeline->SetCurrentFrame(0);
                timeline->StopRecursive();
            }
    }
}
