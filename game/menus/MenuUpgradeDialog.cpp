/*
 * Runs a shop over the current game where profile points buy upgrade steps, and previews those
 * steps in the game's own scene. BuildUpgradeButtons names each button after its config record,
 * and FindRecord uses that name to get from a button back to the record. Update refreshes preview
 * and hint every frame. A press goes through OnUpgradeButton to Purchase or ResetUpgrades, which
 * both end by rebuilding the list, since levels, prices and the affordable look change together. A
 * running tutorial step filters presses and previews. LoadLayout must set the profile before a
 * build can count the points.
 */
#include "game/menus/MenuUpgradeDialog.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/widgets/WidgetManager.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuUtils.h"
#include "game/model/Application.h"
#include "game/model/Config.h"
#include "game/model/GameBase.h"
#include "game/model/GameProfile.h"
#include "game/model/GameplayLog.h"
#include "game/model/IGame.h"
#include "game/model/ProfileValues.h"
#include "game/model/SceneText.h"
#include "game/model/Tutorial.h"
#include "game/model/UpgradeConfig.h"

namespace {

// Used both as the space between a button and its hint panel and as the margin kept to the
// screen's right and bottom edges.
const int kPanelGap = 5;
// The alpha for the game objects of a first step that is not yet bought, while the mouse is
// elsewhere; hovering raises it to 255.
const int kPreviewAlpha = 160;
// Read with a default of true, so a profile that has never stored it counts as not having seen the
// tutorial.
const char* const kTutorialFlag = "UpgradeDialog.Tutorial.Enable";
const char* const kBuySound = "SOUND_W_BUY_UPGRADE";
const char* const kBuyParticle = "PARTICLE_W_BUY_UPGRADE";
// All four are hidden before a hint appears, though ShowUpgradeHint fills and shows only the first
// two.
const char* const kHintPanels[] = {"UpgradeEnabled", "UpgradeDisabled", "UpgradeTapEnabled", "UpgradeTapDisabled"};
const char* const kFrontButtons[] = {"BuyButton", "Cancel00Button", "Cancel01Button"};

typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

// A free step (a negative price) costs nothing: buying never raises the points.
int PriceOf(const TUpgrade& step) { return std::max(step.price, 0); }

// Searches the scene of the running game's screen, whereas FindRootChild searches this dialog's
// own layout.
ClipPtr GameClip(const boost::shared_ptr<IGame>& game, const std::string& path) {
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : nullptr;
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : nullptr;
    return scene && scene->GetRoot() ? scene->GetRoot()->FindChild(path) : ClipPtr();
}

// Every clip the step names in the game scene, with its descendants.
void TintStep(const boost::shared_ptr<IGame>& game, const TUpgrade& step, int alpha) {
    if (!step.clipSet) return;
    for (const std::string& path : step.clipSet->clips)
        if (const ClipPtr clip = GameClip(game, path)) SetColorRecursive(clip, Kelm::Color(255, 255, 255, alpha));
}

// The whole per-upgrade object (the holder of the button's clip) leaves its parent.
void DropHolder(const TButtonPtr& button) {
    // The holder is reached through the button's clip, so this has to run before the button itself
    // is removed.
    const ClipPtr clip = button->GetClip();
    const ClipPtr holder = clip ? clip->GetParent() : ClipPtr();
    const ClipPtr parent = holder ? holder->GetParent() : ClipPtr();
    if (parent) parent->RemoveChild(holder);
}

}  // namespace

boost::shared_ptr<TMenuBase> TMenuUpgradeDialog::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                        const std::string& layout) {
    return MakeScreen<TMenuUpgradeDialog>(owner, layout);
}

// ---- The screen ----

boost::shared_ptr<IGame> TMenuUpgradeDialog::GetCurrentGame() const {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    return app ? app->GetCurrentGame() : boost::shared_ptr<IGame>();
}

ClipPtr TMenuUpgradeDialog::FindRootChild(const std::string& path) const {
    return mLayoutScene && mLayoutScene->GetRoot() ? mLayoutScene->GetRoot()->FindChild(path) : ClipPtr();
}

// Without a profile there are no points, so only free steps look affordable; Purchase still
// refuses them.
int TMenuUpgradeDialog::GetPoints() const { return mProfile ? mProfile->GetPointCount() : 0; }

// Also true while the current step is hidden, unlike IsTutorialStepRunning. The back button goes
// by this one and stays away for the whole tutorial, while presses and previews are restricted
// only when a step is showing.
bool TMenuUpgradeDialog::IsTutorialStepCurrent() const { return mTutorial && mTutorial->IsActive(); }

bool TMenuUpgradeDialog::IsTutorialStepRunning() const {
    return IsTutorialStepCurrent() && !mTutorial->IsCurrentStepHidden();
}

void TMenuUpgradeDialog::UpdateBackButton() {
    if (const TButtonPtr back = FindButton("BackButton")) back->SetVisible(!IsTutorialStepCurrent());
}

// The buttons are built after the base class has handled the new manager and, in
// RemovedFromManager, cleared before it handles the removal.
void TMenuUpgradeDialog::AddedToManager(Kelm::WidgetManager* manager) {
    TMenuBase::AddedToManager(manager);
    ClearUpgradeButtons();
    if (const boost::shared_ptr<IGame> game = GetCurrentGame()) BuildUpgradeButtons(game);
}

void TMenuUpgradeDialog::RemovedFromManager(Kelm::WidgetManager* manager) {
    ClearUpgradeButtons();
    TMenuBase::RemovedFromManager(manager);
}

// Builds the list afresh when the dialog is uncovered, since points or availability may have
// changed meanwhile. Being covered, or having no layout yet, changes nothing in the list.
void TMenuUpgradeDialog::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (disabled || !mLayoutScene || !mLayoutScene->GetRoot()) return;
    ClearUpgradeButtons();
    if (const boost::shared_ptr<IGame> game = GetCurrentGame()) BuildUpgradeButtons(game);
}

void TMenuUpgradeDialog::LoadLayout() {
    TMenuBase::LoadLayout();
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    mProfile = app ? app->GetCurrentGameProfile() : boost::shared_ptr<TGameProfile>();
    if (const ClipPtr clip = FindRootChild("Tutorial")) {
        mTutorial = TTutorial::Create(std::string(), GetCurrentGame(), GetSelf(), clip);
        if (mTutorial) {
            // Once per profile, outside the endless variant; an endless opening
            // skips it without using it up.
            const bool endless = app && app->mbEndlessMode;
            // An opening after the first ends the used-up tutorial without
            // logging it as skipped: the player has seen it.
            if (endless) mTutorial->Skip();
            else if (!GetProfileBool(kTutorialFlag, true)) mTutorial->Retire();
            // Cleared only after it was read above. The first normal opening reads true and lets
            // the tutorial run, the next reads false and retires it; endless openings in between
            // leave the value alone.
            if (!endless) SetProfileBool(kTutorialFlag, false);
            mTutorial->NextStep(TTutorial::TCompletion());
        }
    }
    UpdateBackButton();
    mTapMode = false;
    mTapPanelShown = false;
    ShowUpgradeHint(false, TButtonPtr(), boost::shared_ptr<TUpgrade>());
}

// Steps the game screen as well, so the game goes on under the dialog, then works out the preview
// of every listed button again.
void TMenuUpgradeDialog::Update(float step) {
    TMenuBase::Update(step);
    UpdateBackButton();
    const boost::shared_ptr<IGame> game = GetCurrentGame();
    if (!game) return;
    if (const boost::shared_ptr<TGameBase> screen = game->GetOwner()) screen->Update(step);
    // Hides the hint before the buttons are asked, so it disappears as soon as no button is
    // hovered. A hovered button shows it again within the same frame.
    ShowUpgradeHint(false, TButtonPtr(), boost::shared_ptr<TUpgrade>());
    // A copy: nothing here changes the list, but a handler might.
    const std::vector<TButtonPtr> buttons = mUpgradeButtons;
    for (const TButtonPtr& button : buttons)
        if (const boost::shared_ptr<TUpgradeConfig> record = FindRecord(button->mName))
            UpdateUpgradePreview(button->mWidget && button->mWidget->IsOver(), button, record);
}

void TMenuUpgradeDialog::OnKey(int key) {
    if (IsActiveEscape(*this, key)) MenuManagerOf(*this)->OpenScreenOnTop(EMenuId::ID_IN_GAME);
}

void TMenuUpgradeDialog::OnButtonClick(const TButtonPtr& button) { OnUpgradeButton(button); }

// The click has already flipped the box, and flipping it back restores the state
// BuildUpgradeButtons gave it. Purchase reads that state as the unaffordable mark, so without this
// step an affordable box would be refused.
void TMenuUpgradeDialog::OnCheckBoxClick(const TButtonPtr& button) {
    button->ToggleChecked();
    OnButtonClick(button);
}

// ---- The list ----

boost::shared_ptr<TUpgradeConfig> TMenuUpgradeDialog::FindRecord(const std::string& name) const {
    const boost::shared_ptr<IGame> game = GetCurrentGame();
    const boost::shared_ptr<TConfig> config = game ? game->GetConfig() : nullptr;
    if (!config) return boost::shared_ptr<TUpgradeConfig>();
    const auto found = config->upgradeConfigs.find(name);
    return found != config->upgradeConfigs.end() ? found->second : boost::shared_ptr<TUpgradeConfig>();
}

// Empties the list together with the objects in the layout, so that a following build does not
// leave two of each.
void TMenuUpgradeDialog::ClearUpgradeButtons() {
    for (const TButtonPtr& button : mUpgradeButtons) {
        DropHolder(button);
        RemoveButton(button);
    }
    mUpgradeButtons.clear();
}

void TMenuUpgradeDialog::RebuildUpgradeButtons() {
    ClearUpgradeButtons();
    if (const boost::shared_ptr<IGame> game = GetCurrentGame()) BuildUpgradeButtons(game);
}

// Makes the list from nothing, so callers clear the old buttons first. Records that are
// unavailable, lack a source variable or yield no button are passed over, as is a plain button
// with no step left to buy.
void TMenuUpgradeDialog::BuildUpgradeButtons(const boost::shared_ptr<IGame>& game) {
    const boost::shared_ptr<TConfig> config = game ? game->GetConfig() : nullptr;
    if (!config) return;
    const ClipPtr holders = FindRootChild("Buttons");
    if (holders)
        while (!holders->GetChildren().empty()) holders->RemoveChild(holders->GetChildren().front());
    const int points = GetPoints();

    for (const auto& entry : config->upgradeConfigs) {
        const std::string& name = entry.first;
        const boost::shared_ptr<TUpgradeConfig>& record = entry.second;
        if (!record) continue;
        // Done before the availability test, so locked upgrades also bring the game's objects in
        // line with their level.
        record->ApplyToObject(game);
        if (!record->IsAvailable(game) || !record->sourceVar) continue;  // locked: not listed
        // With three steps, a level of 0 reads as (1/3) and a level of -1 as (0/3).
        const std::string suffix = " (" + std::to_string(record->GetLevel() + 1) + "/" +
                                   std::to_string(record->steps.size()) + ")";

        boost::shared_ptr<Kelm::sVar> var = record->sourceVar;
        if (holders) {
            // Each listed upgrade gets its own object under "Buttons" unless its variable names a clip.
            var = var->Clone();
            std::string clip;
            // The clip path is written into the clone. Were it written into the config's own
            // variable, the next build would find a path there and not add the object again.
            if (!var->GetString("clip", clip, std::string())) {
                if (!holders->FindChild(name)) holders->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
                var->SetSubValue("clip", "Buttons." + name);
            }
        }
        const TButtonPtr button = CreateButton(name, -1, -1, var);
        if (!button) continue;
        const std::wstring text = button->GetWideText();
        if (!text.empty()) button->SetText(text + Kelm::WidenString(suffix));

        // With every step bought there is no next one: a check box stays in the list but is
        // disabled, while a plain button is taken out again with its holder.
        const boost::shared_ptr<TUpgrade> next = record->GetNextUpgrade();
        // The checked look is that of a step the player cannot afford.
        if (!next) {
            if (button->IsCheckBox()) {
                button->SetEnabled(false);
            } else {
                DropHolder(button);
                RemoveButton(button);
                continue;
            }
        } else {
            // A price equal to the points is affordable: with 30 points, a step at 30 can be
            // bought and one at 31 cannot.
            const bool unaffordable = PriceOf(*next) > points;
            if (!button->IsCheckBox()) {
                if (unaffordable) {
                    // A plain button borrows its disabled image as the checked one, and loses its
                    // hover image so that it does not light up under the mouse.
                    button->mCheckImage = button->mDisabledImage;
                    if (button->mWidget) button->mWidget->SetOverImage(std::string());
                    button->SetChecked(true);
                }
            } else {
                if (unaffordable && button->mWidget) button->mWidget->SetOverImage(std::string());
                button->SetChecked(unaffordable);
            }
        }
        mUpgradeButtons.push_back(button);
    }

    // Clears the preview tint.
    for (const auto& entry : config->upgradeConfigs)
        if (entry.second)
            for (const boost::shared_ptr<TUpgrade>& step : entry.second->steps) TintStep(game, *step, 255);

    SetObjectTextWidened(std::to_string(points), FindRootChild("PointCount"));
    // The upgrade widgets have just been created, so these buttons are raised above them again
    // after each build.
    if (Kelm::WidgetManager* manager = GetWidgetManager())
        for (const char* name : kFrontButtons)
            if (const TButtonPtr button = FindButton(name))
                if (button->mWidget) manager->BringToFront(button->mWidget.get());
}

// ---- Preview and hint ----

void TMenuUpgradeDialog::UpdateUpgradePreview(bool hover, const TButtonPtr& button,
                                              const boost::shared_ptr<TUpgradeConfig>& record) {
    const boost::shared_ptr<IGame> game = GetCurrentGame();
    if (!game || !button || !record) return;
    const boost::shared_ptr<TUpgrade> current = record->GetCurrentUpgrade();
    // Picks the step shown in the game. With nothing bought, the next step is always applied,
    // faint until hovered. With a step owned, hovering swaps it for the next one and leaving swaps
    // it back. With nothing left to buy, the game is not touched.
    const boost::shared_ptr<TUpgrade> next = record->GetNextUpgrade();
    // During a tutorial step only the button it waits for previews.
    if (IsTutorialStepRunning() && mTutorial->GetCurrentAction() != button->mName) hover = false;
    if (!next) return;
    if (!current) {
        next->Apply(game);
        TintStep(game, *next, hover ? 255 : kPreviewAlpha);
    } else if (hover) {
        // The old step is undone before the new one is applied, so that its undoing cannot disturb
        // what the new one sets. The branch below keeps the same order the other way round.
        current->Revert(game);
        next->Apply(game);
    } else {
        next->Revert(game);
        current->Apply(game);
        return;
    }
    if (hover) {
        ShowUpgradeHint(true, button, next);
        // Stored after ShowUpgradeHint, which clears both fields at its start.
        mHoveredButton = button;
        mHoveredRecord = record;
    }
}

// Hides every panel first, so at most one is visible; if two buttons claim the mouse, the later
// one in the list wins. Any missing argument makes this a plain hide.
void TMenuUpgradeDialog::ShowUpgradeHint(bool show, const TButtonPtr& button, const boost::shared_ptr<TUpgrade>& step) {
    for (const char* name : kHintPanels)
        if (const ClipPtr panel = FindRootChild(name)) panel->SetVisible(false);
    mHoveredButton.reset();
    mHoveredRecord.reset();
    if (!show || !button || !step || !button->mWidget) return;

    const int price = PriceOf(*step);
    const ClipPtr panel = FindRootChild(price > GetPoints() ? "UpgradeDisabled" : "UpgradeEnabled");
    if (!panel) return;  // a layout without it shows no panel
    SetObjectText(step->title, panel->FindChild("Title"));
    SetObjectTextWidened(std::to_string(price), panel->FindChild("Cost.Value"));
    SetObjectText(step->hint, panel->FindChild("Hint"));

    // The panel's size is that of its first child's image.
    if (panel->GetChildren().empty()) return;
    const boost::shared_ptr<Kelm::TImageExRenderable> image =
        boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(panel->GetChildren().front()->GetContent());
    // Without an image there is no size to place the panel by, so it stays hidden.
    if (!image || !image->GetImage()) return;
    const int w = image->GetWidth(), h = image->GetHeight();

    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const int screenW = app ? app->GetWidth() : 1024, screenH = app ? app->GetHeight() : 768;
    const Kelm::TPoint<int> at = button->mWidget->GetAbsPos();
    // Goes to the right of the button, or to its left if it would reach the margin. On a screen
    // 1024 wide, with a button at 900 that is 100 wide and a panel of 200, the right side gives
    // 1005 and an end at 1205, past 1019, so the panel moves to 700.
    int px = at.x + button->mWidget->GetWidth() + kPanelGap;
    if (px + w >= screenW - kPanelGap) px = at.x - w;
    // Level with the button's own row (below it, the panel stood beside the
    // next row's button); near the bottom edge it ends level with the
    // button's lower edge instead.
    int py = at.y;
    // On a screen 768 high, with a button at 700 that is 40 high and a panel of 150, the end at
    // 850 passes 763, so the panel starts at 590 and ends at 740 with the button.
    if (py + h >= screenH - kPanelGap) py = at.y + button->mWidget->GetHeight() - h;

    // Added again: drawn above its siblings.
    if (const ClipPtr parent = panel->GetParent()) {
        parent->RemoveChild(panel);
        parent->AddChild(panel);
    }
    panel->SetWorldPosition(static_cast<float>(px), static_cast<float>(py));
    panel->SetVisible(true);
}

// ---- Presses ----

void TMenuUpgradeDialog::OnUpgradeButton(const TButtonPtr& button) {
    if (!button) return;
    // While a step runs, only the button it waits for does anything; another
    // press points the player back at the step.
    if (IsTutorialStepRunning() && mTutorial->GetCurrentAction() != button->mName) {
        // Presses on the tutorial's own buttons, known by the first eight letters of their name,
        // bring no reminder.
        if (button->mName.compare(0, 8, "Tutorial") != 0) mTutorial->Remind();
        return;
    }
    if (button->mName == "BackButton") {
    } else if (button->mName == "ResetButton") {
        ResetUpgrades();
    } else {
        Purchase(button);
    }
    // Comes after the press was handled, so the next step starts with the rebuilt list. The
    // pressed button may have left that list by now, and only its name is used here.
    if (IsTutorialStepRunning() && mTutorial->GetCurrentAction() == button->mName)
        mTutorial->HideAndNextStep(TTutorial::TCompletion());
}

// Undoes every step of every record, bought or not, because a preview may have applied one that is
// not owned.
void TMenuUpgradeDialog::ResetUpgrades() {
    const boost::shared_ptr<IGame> game = GetCurrentGame();
    const boost::shared_ptr<TConfig> config = game ? game->GetConfig() : nullptr;
    if (config)
        for (const auto& entry : config->upgradeConfigs) {
            if (!entry.second) continue;
            entry.second->ResetLevel();
            for (const boost::shared_ptr<TUpgrade>& step : entry.second->steps) step->Revert(game);
        }
    RebuildUpgradeButtons();  // applies the reset levels; the points stay
}

void TMenuUpgradeDialog::Purchase(const TButtonPtr& button) {
    const boost::shared_ptr<IGame> game = GetCurrentGame();
    const boost::shared_ptr<TUpgradeConfig> record = FindRecord(button->mName);
    // An unaffordable look, a disabled button, no record, no profile to pay
    // from, or nothing left to buy: only the list is built again.
    if ((button->IsCheckBox() && button->mChecked) || !button->IsEnabled() || !game || !record || !mProfile ||
        !record->GetNextUpgrade()) {
        RebuildUpgradeButtons();
        return;
    }
    // Must come before SetLevel, since GetCurrentUpgrade follows the level and would no longer
    // return the step to undo.
    if (const boost::shared_ptr<TUpgrade> current = record->GetCurrentUpgrade()) current->Revert(game);
    record->SetLevel(record->GetLevel() + 1);
    const boost::shared_ptr<TUpgrade> step = record->GetCurrentUpgrade();
    if (!step) {
        RebuildUpgradeButtons();
        return;
    }
    // With 100 points, a price of 30 leaves 70, and a price of -1 counts as 0 and leaves 100.
    mProfile->SetPointCount(mProfile->GetPointCount() - PriceOf(*step));
    const boost::shared_ptr<TGameBase> screen = game->GetOwner();
    if (screen) screen->PlaySound(kBuySound);
    // Removes the faint preview look, since the step is now owned.
    TintStep(game, *step, 255);
    step->Apply(game);
    // The position is read while the button's clip is still in the layout; the rebuild below takes
    // its holder out.
    if (const ClipPtr clip = button->GetClip()) {
        const Kelm::KelmVector2 at = clip->GetWorldPosition();
        if (screen) screen->PlayParticleAt(mLayoutScene, kBuyParticle, at.x, at.y);
    }
    GameplayLog(" \tUPGRADE: %s", step->title.c_str());
    // Left until last because it drops the pressed button. It also brings the point count, level
    // suffixes and affordable looks up to date.
    RebuildUpgradeButtons();
}
