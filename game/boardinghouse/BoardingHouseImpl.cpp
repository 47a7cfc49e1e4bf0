/*
 * Builds a two-panel shop over a level scene and runs it frame by frame. BuildPanels finds panels,
 * slots and buttons by name, collects the records on sale in level order and opens the item panel.
 * It must run before the other methods, since it stores the weak references through which they
 * reach the scene, the application and the profile. From then on mState decides everything:
 * SetState leaves one panel and enters the other, and Update and OnButton pass their work to the
 * current one. A running tutorial disables Play and Back.
 */
#include "game/boardinghouse/BoardingHouseImpl.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/Scene.h"
#include "engine/sound/MusicInterface.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseVisitor.h"
#include "game/model/Application.h"
#include "game/model/Config.h"
#include "game/model/GameProfile.h"
#include "game/model/PointEffect.h"
#include "game/model/Tutorial.h"

namespace {

// "Item" and two characters that read as a whole number: Item07 is a slot,
// Item7, ItemAB and Item0A are not.
bool IsSlotName(const std::string& name) {
    if (name.size() != 6 || name.compare(0, 4, "Item") != 0) return false;
    return name[4] >= '0' && name[4] <= '9' && name[5] >= '0' && name[5] <= '9';
}

}  // namespace

// ---- Making it and the game interface ----

boost::shared_ptr<TBoardingHouseImpl> TBoardingHouseImpl::Create(const boost::shared_ptr<TBoardingHouseGame>& screen) {
    // Building is a separate step from construction because a shared pointer must own the object
    // before mSelf can refer to it.
    const boost::shared_ptr<TBoardingHouseImpl> impl(new TBoardingHouseImpl());
    if (!impl->BuildPanels(impl, screen)) return boost::shared_ptr<TBoardingHouseImpl>();
    return impl;
}

TBoardingHouseImpl::~TBoardingHouseImpl() {
    // The panel is left first, while its clips and buttons are still held. The last shared owner
    // is gone by now, so GetSelf returns an empty pointer to any code called from here.
    if (mState == kStateItemPanel) LeaveItemPanel();
    if (mState == kStateBuyPanel) LeaveBuyPanel();
    mState = kStateNone;
    // The item buttons belong to the screen, which outlives the logic only briefly.
    for (const ItemSlotPtr& slot : mItemSlots) {
        if (slot->mButton) DiscardButton(slot->mButton);
        slot->mButton.reset();
    }
    // Takes the highlight copies out of the scene's tree, which would otherwise keep them after
    // this object is gone.
    HighlightStep(boost::shared_ptr<TUpgrade>());
    mCommands.reset();
    mConfig.reset();
}

boost::shared_ptr<TGameBase> TBoardingHouseImpl::GetOwner() { return mScreen.lock(); }

boost::shared_ptr<TConfig> TBoardingHouseImpl::GetConfig() { return mConfig; }

// This level has no player, elevators or requests: both getters return empty pointers, and
// AddRequest drops what it is given.
boost::shared_ptr<TPlayerCharacter> TBoardingHouseImpl::GetPlayer() { return boost::shared_ptr<TPlayerCharacter>(); }

boost::shared_ptr<TElevator> TBoardingHouseImpl::GetElevator(unsigned) { return boost::shared_ptr<TElevator>(); }

void TBoardingHouseImpl::AddRequest(const std::string&, const boost::shared_ptr<TRequest>&) {}

boost::shared_ptr<Kelm::Scene> TBoardingHouseImpl::GetScene() const {
    // The screen is held weakly and locked anew on each call, so the result is empty once the
    // screen is gone. GetApplication works the same way, and GetProfile and FindObject build on
    // these two, so their callers test for empty too.
    const boost::shared_ptr<TBoardingHouseGame> screen = mScreen.lock();
    return screen ? screen->GetScene() : boost::shared_ptr<Kelm::Scene>();
}

boost::shared_ptr<TApplication> TBoardingHouseImpl::GetApplication() const {
    const boost::shared_ptr<TBoardingHouseGame> screen = mScreen.lock();
    return screen ? screen->GetOwnerApplication() : boost::shared_ptr<TApplication>();
}

boost::shared_ptr<TGameProfile> TBoardingHouseImpl::GetProfile() const {
    const boost::shared_ptr<TApplication> app = GetApplication();
    return app ? app->GetCurrentGameProfile() : boost::shared_ptr<TGameProfile>();
}

TBoardingHouseImpl::TClipPtr TBoardingHouseImpl::FindObject(const std::string& path) const {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    return scene && scene->GetRoot() ? scene->GetRoot()->FindChild(path) : TClipPtr();
}

void TBoardingHouseImpl::PlaySound(const std::string& id) const {
    if (const boost::shared_ptr<TApplication> app = GetApplication()) app->PlaySoundById(id);
}

TBoardingHouseImpl::ItemPtr TBoardingHouseImpl::ItemAt(int index) const {
    // An index out of range gives an empty item instead of failing, so the last page may have more
    // slots than items: with 10 items, index 11 is simply empty.
    return index >= 0 && index < static_cast<int>(mItems.size()) ? mItems[index] : ItemPtr();
}

bool TBoardingHouseImpl::BuildPanels(const boost::shared_ptr<TBoardingHouseImpl>& self,
                                     const boost::shared_ptr<TBoardingHouseGame>& screen) {
    // Both references must be set first: GetSelf, GetScene and GetApplication, used further down,
    // return empty without them.
    mSelf = self;
    mScreen = screen;
    mConfig = TBoardingHouseConfig::Create(self);
    mCommands.reset(new Kelm::TCommandManager());
    mHighlightedStep.reset();
    mHighlights.clear();
    mfHighlightTime = 0.0f;
    const boost::shared_ptr<TApplication> app = GetApplication();
    if (app) app->SetCurrentGame(self);
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr root = scene ? scene->GetRoot() : TClipPtr();

    if (root) {
        for (const TClipPtr& child : root->GetChildren())
            if (const GroupPtr band = BuildGroup(child, GroupPtr())) mBands.push_back(band);
    }
    mItemPanel = FindObject("ItemPanel");
    if (mItemPanel) {
        mItemPanel->SetVisible(false);
        for (const TClipPtr& child : mItemPanel->GetChildren()) {
            // Slots are numbered by child order, not by the digits in their names: if Item02 comes
            // before Item01 in the panel, it becomes slot 0.
            if (!IsSlotName(child->GetName())) continue;
            const ItemSlotPtr slot(new ItemSlot());
            slot->mClip = child;
            slot->mButtonClip = child->FindChild("Button");
            slot->mCheckClip = child->FindChild("Check");
            mItemSlots.push_back(slot);
        }
    }
    mItemHintPanel = FindObject("ItemHintPanel");
    mItemTapHintPanel = FindObject("ItemTapHintPanel");
    if (mItemHintPanel) mItemHintPanel->SetVisible(false);
    if (mItemTapHintPanel) mItemTapHintPanel->SetVisible(false);

    // The shop lists the items in the order of the level file, not of the map.
    if (mConfig && scene && !mItemSlots.empty()) {
        const auto& variables = scene->GetVariableList();
        for (const auto& entry : mConfig->allConfigs) {
            const boost::shared_ptr<TBoardingHouseItemConfig> record =
                boost::dynamic_pointer_cast<TBoardingHouseItemConfig>(entry.second);
            if (!record) continue;
            // The order is the position of the record's variable in the scene's list: the third
            // variable gives 2. A record whose variable is not in the list never reaches the shop.
            int order = 0;
            bool found = false;
            for (const auto& variable : variables) {
                if (variable == record->sourceVar) {
                    found = true;
                    break;
                }
                ++order;
            }
            if (!found) continue;
            const ItemPtr item(new Item());
            item->miOrder = order;
            item->mConfig = record;
            mItems.push_back(item);
        }
        // A stable sort keeps records with the same variable in the order in which allConfigs gave
        // them.
        std::stable_sort(mItems.begin(), mItems.end(),
                         [](const ItemPtr& a, const ItemPtr& b) { return a->miOrder < b->miOrder; });
    } else if (mItemSlots.empty()) {
        // The page arithmetic needs at least one slot: the shop then shows nothing.
        std::fprintf(stderr, "BoardingHouse: %s has no item slots under \"ItemPanel\"; the shop offers nothing\n",
                     screen ? screen->GetLevelPath().c_str() : "the level");
    }
    miScroll = 0;
    mScrollLeftButton = screen ? screen->FindButton("ScrollLeftButton") : TButtonPtr();
    mScrollRightButton = screen ? screen->FindButton("ScrollRightButton") : TButtonPtr();

    mBuyPanel = FindObject("BuyPanel");
    if (mBuyPanel) {
        mBuyPanel->SetVisible(false);
        for (const TClipPtr& child : mBuyPanel->GetChildren()) {
            if (!IsSlotName(child->GetName())) continue;
            const TClipPtr icon = child->FindChild("Icon");
            // The slot's button and check clips are looked up below the icon, so a child without
            // one cannot serve as a buy slot.
            if (!icon) continue;
            const BuyItemSlotPtr slot(new BuyItemSlot());
            slot->mClip = child;
            slot->mIcon = icon;
            slot->mEnabled = child->FindChild("Enabled");
            slot->mDisabled = child->FindChild("Disabled");
            slot->mButtonClip = icon->FindChild("Button");
            slot->mCheckClip = icon->FindChild("Check");
            mBuySlots.push_back(slot);
        }
    }
    CreateVisitors();

    bool anyBought = false;
    if (mConfig) {
        for (const auto& entry : mConfig->upgradeConfigs) {
            // Each record is applied to the scene before the first frame; the same pass notes
            // whether anything is bought, which StartTutorial needs.
            entry.second->ApplyToObject(self);
            if (entry.second->GetCurrentUpgrade()) anyBought = true;
        }
    }
    UpdateGroupMask();
    if (screen) {
        mBuyButton = screen->FindButton("BuyButton");
        mBackButton = screen->FindButton("BackButton");
        mPlayButton = screen->FindButton("PlayButton");
        mResetButton = screen->FindButton("ResetButton");
    }
    if (mPlayButton) mPlayButton->SetVisible(false);
    if (mResetButton) mResetButton->SetVisible(true);
    // Comes before StartTutorial, which compares the points with the profile's minimum.
    UpdateMinimumPrice();

    StartTutorial(anyBought);

    const boost::shared_ptr<TGameProfile> profile = GetProfile();
    if (profile) profile->SetSpecialStageVisited();
    if (app) {
        // Without a new game the next screen is the main menu; with one it is the level choice at
        // stage 0 and the hotel game at any later stage.
        if (!app->mbNewGameStarted) app->mNextScreen = EMenuId::ID_MAIN;
        else if (app->mCurrentStage == 0) app->mNextScreen = EMenuId::ID_SELECT_LEVEL;
        else app->mNextScreen = EMenuId::ID_HOTEL_GAME;
    }
    // There is no panel to leave yet, so the state is set directly. Entering refreshes the item
    // panel, so the slots and the sorted items must be ready by now.
    mState = kStateItemPanel;
    EnterItemPanel();
    ScrollToFirstOpenPage();
    UpdateProgressBar();
    if (const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface()) music->PlayMusicSet("InGameMenu");
    return true;
}

// ---- Frames and buttons ----

void TBoardingHouseImpl::Update(float dt) {
    if (mCommands) mCommands->Update(dt);
    // An effect that ends in this pass is updated in it and dropped after it.
    for (const boost::shared_ptr<TPointEffect>& effect : mEffects) effect->Update(dt);
    mEffects.remove_if([](const boost::shared_ptr<TPointEffect>& effect) { return !effect->IsActive(); });
    // The state is read after the commands and effects have run, so a panel change they make
    // counts in this same frame.
    if (mState == kStateItemPanel) UpdateItemPanel(dt);
    else if (mState == kStateBuyPanel) UpdateBuyPanel(dt);
}

void TBoardingHouseImpl::OnButton(const TButtonPtr& button) {
    if (!button) return;
    // In the buy panel every press goes to BuyItem, not just those on slot buttons.
    if (mState == kStateItemPanel) OnItemPanelButton(button);
    else if (mState == kStateBuyPanel) BuyItem(button);
}

void TBoardingHouseImpl::OnCheckButton(const TButtonPtr& button) {
    if (!button) return;
    button->ToggleChecked();
    OnButton(button);
}

// ---- Panels ----

void TBoardingHouseImpl::SetState(int state) {
    // The old panel is left while mState still names it, and the new one is entered after the
    // change. Setting the current state again leaves and re-enters the panel, which for the buy
    // panel means fresh slot contents.
    if (mState == kStateItemPanel) LeaveItemPanel();
    else if (mState == kStateBuyPanel) LeaveBuyPanel();
    mState = state;
    if (mState == kStateItemPanel) EnterItemPanel();
    else if (mState == kStateBuyPanel) EnterBuyPanel();
}

void TBoardingHouseImpl::RefreshPlayAndBack() {
    // Asked again on every frame of either panel, so the buttons come back as soon as the tutorial
    // ends.
    const bool enable = !IsTutorialRunning();
    if (mPlayButton) mPlayButton->SetEnabled(enable);
    if (mBackButton) mBackButton->SetEnabled(enable);
}

void TBoardingHouseImpl::EnterItemPanel() {
    if (mItemPanel) mItemPanel->SetVisible(true);
    if (mItemHintPanel) mItemHintPanel->SetVisible(false);
    if (mItemTapHintPanel) mItemTapHintPanel->SetVisible(false);
    if (mPlayButton) mPlayButton->SetVisible(true);
    if (mBackButton) mBackButton->SetVisible(false);
    if (mResetButton) mResetButton->SetVisible(true);
    RefreshPlayAndBack();
    RefreshItemPanel();
    UpdateStars();
}

void TBoardingHouseImpl::UpdateItemPanel(float dt) {
    RefreshPlayAndBack();
    // The hover goes before UpdateHighlight, so that copies made in this frame are already part of
    // its pulse.
    UpdateItemHover();
    UpdateVisitors(dt);
    UpdateHighlight(dt);
}

// Only hides things: unlike LeaveBuyPanel, it keeps the slots' buttons.
void TBoardingHouseImpl::LeaveItemPanel() {
    if (mItemPanel) mItemPanel->SetVisible(false);
    if (mItemHintPanel) mItemHintPanel->SetVisible(false);
    if (mItemTapHintPanel) mItemTapHintPanel->SetVisible(false);
    if (mPlayButton) mPlayButton->SetVisible(false);
    if (mBackButton) mBackButton->SetVisible(false);
    if (mResetButton) mResetButton->SetVisible(false);
    RefreshPlayAndBack();
}

void TBoardingHouseImpl::EnterBuyPanel() {
    if (mBuyPanel) mBuyPanel->SetVisible(true);
    if (mBackButton) mBackButton->SetVisible(true);
    RefreshPlayAndBack();
    // The slots must be filled before UpdateBuyHover, because ShowBuyHint passes over a slot
    // without a step, record and button. Calling the hover here shows the hint at once if the
    // pointer already rests on a slot.
    FillBuySlots();
    UpdateStars();
    UpdateBuyHover();
}

void TBoardingHouseImpl::UpdateBuyPanel(float dt) {
    RefreshPlayAndBack();
    UpdateVisitors(dt);
    UpdateBuyHover();
    UpdateHighlight(dt);
}

void TBoardingHouseImpl::LeaveBuyPanel() {
    if (mBuyPanel) mBuyPanel->SetVisible(false);
    if (mBackButton) mBackButton->SetVisible(false);
    RefreshPlayAndBack();
    for (const BuyItemSlotPtr& slot : mBuySlots) {
        // Emptied slots hold no record or button while the panel is closed; -1 stands for no step.
        slot->miStep = -1;
        if (slot->mButton) DiscardButton(slot->mButton);
        slot->mButton.reset();
        slot->mConfig.reset();
        slot->mStep.reset();
    }
}

// ---- The tutorial ----

bool TBoardingHouseImpl::IsTutorialRunning() const { return mTutorial && mTutorial->IsActive(); }

void TBoardingHouseImpl::StartTutorial(bool anyBought) {
    mTutorial = TTutorial::Create(std::string(), GetSelf(), boost::shared_ptr<TMenuBase>(), TTutorial::TClipPtr());
    if (!mTutorial) return;
    const boost::shared_ptr<TGameProfile> profile = GetProfile();
    // Without a profile the minimum is 0. With a minimum of 40, a player with 30 points has the
    // tutorial skipped and one with 40 does not. The skip test comes first, so it also wins when
    // something is already bought.
    const int minimum = profile ? profile->GetSpecialStageMinimumPoints() : 0;
    const boost::shared_ptr<TApplication> app = GetApplication();
    // With something bought the garden's tutorial has had its turn: it ends
    // without being logged as skipped.
    if ((app && app->mbEndlessMode) || GetPoints() < minimum) mTutorial->Skip();
    else if (anyBought) mTutorial->Retire();
    // Called in all cases, after a skip or a retirement as well.
    mTutorial->NextStep(TTutorial::TCompletion());
}

bool TBoardingHouseImpl::PassesTutorialGate(const TButtonPtr& button) {
    // With no tutorial running, or while its current step is hidden, any button passes and the
    // tutorial does not move.
    if (!IsTutorialRunning() || mTutorial->IsCurrentStepHidden()) return true;
    if (button->mName != mTutorial->GetCurrentAction()) {
        // Refused, but not in silence: the step's panel pulses.
        if (button->mName.compare(0, 8, "Tutorial") != 0) mTutorial->Remind();
        return false;
    }
    // Passing the gate has this side effect, so call it only once per press; a second call would
    // already be checked against the next step.
    mTutorial->HideAndNextStep(TTutorial::TCompletion());
    return true;
}
