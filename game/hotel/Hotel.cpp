/*
 * Runs one hotel level from its set-up to its end. Create calls SetupLevel, which builds the parts
 * from the scene and the configuration and leaves the level in BRIEFING. Update then steps the
 * current state: the briefing leads to play, by way of the shop when an upgrade can be bought, and
 * the end rule in UpdatePlaying leads to LEVEL_END. SetState does the work of leaving one state
 * and entering the next, while delayed steps wait in mCommands. The screen and the profile are
 * held weakly, so they are locked and tested before use.
 */
#include "game/hotel/Hotel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/WidgetManager.h"
#include "game/framework/Button.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelScoring.h"
#include "game/model/Application.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameBase.h"
#include "game/model/GameProfile.h"
#include "game/model/GameTitle.h"
#include "game/model/GameplayLog.h"
#include "game/model/Patience.h"
#include "game/model/Reception.h"
#include "game/model/Request.h"
#include "game/model/SceneText.h"
#include "game/model/Tutorial.h"
#include "game/model/UpgradeConfig.h"

namespace {

// The colour of the start, goal and expert-goal messages.
const Kelm::Color kMessageColour(255, 154, 10, 255);

// A "group" sub-value that parses as a mask sharing no bit with the walk mask
// keeps the object out of this stage; an empty or unreadable one keeps it in.
bool OutsideStage(const Kelm::sVar& var, int walkMask) {
    std::string text;
    var.GetString("group", text, std::string());
    int mask = 0;
    // With walk mask 5, a group of 2 shares no bit (2 & 5 is 0) and the object is left out, while
    // 4 gives 4 and keeps it. A group read as 0 shares no bit either.
    return !text.empty() && ParseBitMask(text, mask) && (mask & walkMask) == 0;
}

bool IsTwoDigits(const std::string& text) {
    // The casts matter: isdigit is undefined for a negative char, which a byte above 127 can be.
    return text.size() == 2 && std::isdigit(static_cast<unsigned char>(text[0])) &&
           std::isdigit(static_cast<unsigned char>(text[1]));
}

}  // namespace

// One counter shared by all levels, handed out by reference. The states that wait on it set it to
// 5 when they are entered, so no old count carries over.
int& THotelImpl::FrameDelay() {
    static int counter = 5;
    return counter;
}

THotelImpl::THotelImpl() { Reset(); }

THotelImpl::~THotelImpl() { Teardown(); }

boost::shared_ptr<THotelImpl> THotelImpl::Create(const boost::shared_ptr<TGameBase>& screen) {
    const boost::shared_ptr<THotelImpl> hotel(new THotelImpl);
    hotel->mScreen = screen;
    // Both pointers must be set before SetupLevel: the application is reached through the screen,
    // and the parts are given the level's own pointer.
    hotel->mSelf = hotel;
    try {
        hotel->SetupLevel();
        return hotel;
    } catch (const std::exception& e) {
        // A level that never started leaves the profile as it was: its going
        // banks no points (it would write the start's 0 over the level's) and
        // neither saves upgrades nor asks for a rating.
        hotel->mProfile.reset();
        if (hotel->mConfig) hotel->mConfig->loaded = false;
        const boost::shared_ptr<TApplication> app = screen ? screen->GetOwnerApplication() : boost::shared_ptr<TApplication>();
        std::fprintf(stderr, "Hotel: properties/level/%s.xml: %s\n",
                     FormatLevelName(app ? app->mCurrentLevel : 0).c_str(), e.what());
        return boost::shared_ptr<THotelImpl>();
    }
}

boost::shared_ptr<TConfig> THotelImpl::GetConfig() { return mConfig; }

boost::shared_ptr<TElevator> THotelImpl::GetElevator(unsigned index) {
    if (index >= mElevators.size()) return boost::shared_ptr<TElevator>();
    return mElevators[index];
}

void THotelImpl::AddRequest(const std::string& name, const boost::shared_ptr<TRequest>& request) {
    // New requests go to the front, so the newest is the first that UpdatePlaying steps and
    // FindActiveRequest looks at.
    mRequestQueues[name].push_front(request);
}

boost::shared_ptr<Kelm::Scene> THotelImpl::GetScene() const {
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    return screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
}

boost::shared_ptr<TApplication> THotelImpl::GetApplication() const {
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    return screen ? screen->GetOwnerApplication() : boost::shared_ptr<TApplication>();
}

bool THotelImpl::IsEndless() const {
    const boost::shared_ptr<TApplication> app = GetApplication();
    return app && app->mbEndlessMode;
}

bool THotelImpl::IsScreenDisabled() const {
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    return screen && screen->IsDisabled();
}

// The first match wins, in the order of the scene's graphs and of each graph's nodes; null when
// there is no scene or no match.
boost::shared_ptr<Kelm::TGraphNode> THotelImpl::FindNodeMatching(const std::string& text, bool byId) const {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (!scene) return boost::shared_ptr<Kelm::TGraphNode>();
    for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs()) {
        if (!graph) continue;
        for (const boost::shared_ptr<Kelm::TGraphNode>& node : graph->GetNodes())
            if (node && (byId ? node->id : node->name) == text) return node;
    }
    return boost::shared_ptr<Kelm::TGraphNode>();
}

boost::shared_ptr<Kelm::TGraphNode> THotelImpl::FindNode(const std::string& id) const { return FindNodeMatching(id, true); }

boost::shared_ptr<Kelm::TGraphNode> THotelImpl::FindNodeByName(const std::string& name) const {
    return FindNodeMatching(name, false);
}

float THotelImpl::GetLevelTime() const {
    const boost::shared_ptr<TLevelConfig> level = mConfig ? mConfig->GetCurrentLevelConfig() : boost::shared_ptr<TLevelConfig>();
    return level ? level->time : 0.0f;
}

// Asked of the current level record on each call. Without a record the goal is 0, which a score of
// 0 meets.
float THotelImpl::GetGoalPoints() const {
    const boost::shared_ptr<TLevelConfig> level = mConfig ? mConfig->GetCurrentLevelConfig() : boost::shared_ptr<TLevelConfig>();
    return level ? level->GetGoalPoints(GetApplication()) : 0.0f;
}

float THotelImpl::GetExpertPoints() const {
    const boost::shared_ptr<TLevelConfig> level = mConfig ? mConfig->GetCurrentLevelConfig() : boost::shared_ptr<TLevelConfig>();
    return level ? level->GetExpertPoints(GetApplication()) : 0.0f;
}

// Brings the level back to an empty state but does not touch the profile or the screen's buttons;
// Teardown sees to those before it calls this. The constructor calls it too, so each step has to
// cope with members that are still empty.
void THotelImpl::Reset() {
    mState = EHotelState::NONE;
    mConfig.reset();
    mTimeLeft = mTimePlayed = 0.0f;
    mCommands.reset();
    // Blinks cut short end in the colour they found, and their glows go.
    for (const auto& flash : mFlashes) {
        // The flash still holds the colour from before the blink; once the list is cleared nothing
        // could put it back.
        flash.first->SetColor(flash.second.rest);
        if (flash.first->GetName() == "RefusalGlow")
            if (const TClipPtr parent = flash.first->GetParent()) parent->RemoveChildClip(flash.first);
    }
    mFlashes.clear();
    mUnwantedKinds.clear();
    mRooms.clear();
    mElevators.clear();
    // The guest whose step led here is still running its Update. Moved to the second list, it
    // lives until the pass is over instead of being destroyed under its own call.
    if (mSteppingGuests)
        mGuestsLeftInPass.insert(mGuestsLeftInPass.end(), mCustomers.begin(), mCustomers.end());
    mCustomers.clear();
    mReceptions.clear();
    mLuggageStore.reset();
    mAnnoyances.clear();
    mDeskTimes.clear();
    mTutorial.reset();
    mPlayer.reset();
    mKeyClip.reset();
    mIntruders.clear();
    mTraps.clear();
    mIgor.reset();
    mPointEffects.clear();
    // A queued action's start holds its own queue: empty the queues before
    // they are dropped, or the two keep each other alive.
    if (mActions) mActions->clear();
    if (mServantActions) mServantActions->clear();
    // Whoever still holds an old queue keeps an emptied one. The level gets fresh queues, so
    // neither pointer is null after a reset.
    mActions.reset(new std::deque<TActionPtr>);
    mServantActions.reset(new std::deque<TActionPtr>);
    mIconWarned = false;
    mAnchorButtons.clear();
    mCharactersClip.reset();
    mHudTexts.clear();
}

// Builds the level in dependent order: application, configuration, scene, player, then the scene's
// objects. Upgrades are applied near the end, since they act on the finished level. A throw on the
// way is caught in Create, which then returns null.
void THotelImpl::SetupLevel() {
    Reset();
    const boost::shared_ptr<TApplication> app = GetApplication();
    const boost::shared_ptr<THotelImpl> self = boost::static_pointer_cast<THotelImpl>(LockSelf());
    if (app) app->SetCurrentGame(self);
    const boost::shared_ptr<TGameProfile> profile = app ? app->GetCurrentGameProfile() : boost::shared_ptr<TGameProfile>();
    mProfile = profile;
    // A profile can only have come from the application, so app needs no test of its own here.
    // Endless play counts from zero, and this has to happen before the starting total is read
    // further down.
    if (profile && app->mbEndlessMode) {
        profile->SetPointCount(0);
        profile->SetSpecialPointCount(0);
    }
    mCommands.reset(new Kelm::TCommandManager);
    mConfig = THotelConfig::Create(self);
    mTimeLeft = GetLevelTime();
    mTimePlayed = 0.0f;
    mStarsCollected = mLostPoints = mBestCombo = 0;
    mLevel = app ? app->mCurrentLevel : 0;
    mStage = app ? app->mCurrentStage : 0;
    mBankedPoints = 0;
    mActionsHeld = mRightButtonDown = false;

    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (!scene || !scene->GetRoot()) throw std::runtime_error("no level scene");
    const TClipPtr root = scene->GetRoot();
    const int walkMask = scene->GetWalkMask();

    // Every level provides the characters and the player; without them the
    // level cannot run at all.
    const TClipPtr characters = root->FindChild("Characters");
    if (!characters) throw std::runtime_error("no object \"Characters\"");
    mCharactersClip = characters;
    const TClipPtr playerClip = characters->FindChild("Player");
    if (!playerClip) throw std::runtime_error("no object \"Characters.Player\"");

    if (const boost::shared_ptr<TLevelConfig> level = mConfig->GetCurrentLevelConfig()) {
        for (size_t i = 0; i < level->customerNames.size(); ++i) {
            const boost::shared_ptr<TCustomerConfig> customer = mConfig->FindCustomerConfig(level->customerNames[i]);
            // An unknown name is skipped but uses up its index: when the second of three is
            // unknown, the schedule holds the indices 0 and 2. That keeps each entry matched to
            // its own time and reception.
            if (!customer) continue;
            const boost::shared_ptr<TCustomerInfo> info(new TCustomerInfo);
            info->index = static_cast<int>(i);
            // The lists may be shorter than the list of names; a missing time counts as 0, as does
            // a missing reception.
            info->time = i < level->customerTimes.size() ? level->customerTimes[i] : 0.0f;
            info->name = level->customerNames[i];
            info->templateName = customer->templateName;
            info->reception = i < level->customerReceptions.size() ? level->customerReceptions[i] : 0;
            mCustomerSchedule.push_back(info);
        }
    }

    mPlayer = THotelPlayer::Create(self, playerClip);
    if (mPlayer) mPlayer->PutAtNode(FindNode("StartDef"));
    KeepTrayOverIcons();
    SetupServantAndIntruders(characters, walkMask);
    mLuggageStore = TLuggageStore::Create(self);

    // Scene objects: the scene's variables, in key order.
    for (const auto& entry : scene->GetVariables()) {
        const std::string& name = entry.first;
        // All elevators are made before the first room. Their order in mElevators follows the
        // variables' order, and GetElevator's index counts along it, whatever number the name
        // carries.
        if (name.compare(0, 13, "ElevatorShaft") == 0 && name.size() >= 13) {
            mElevators.push_back(THotelElevator::Create(name, self));
        }
    }
    for (const auto& entry : scene->GetVariables()) {
        const std::string& name = entry.first;
        if (name.size() != 9 || name.compare(0, 4, "Room") != 0 || name.compare(6, 3, "Def") != 0) continue;
        if (entry.second && OutsideStage(*entry.second, walkMask)) continue;
        const std::string digits = name.substr(4, 2);
        if (!IsTwoDigits(digits)) {
            std::fprintf(stderr, "Hotel: %s: the room number \"%s\" is no number; skipped\n", name.c_str(),
                         digits.c_str());
            continue;
        }
        // "Room07Def" has its digits at places 4 and 5, so this gives 0 * 10 + 7 = 7. The room is
        // then made from the clip "Room07" and the record "HotelRoom07".
        const int number = (digits[0] - '0') * 10 + (digits[1] - '0');
        mRooms[number] =
            THotelRoom::Create(self, root->FindChild("Room" + digits), mConfig->FindRoomConfig("HotelRoom" + digits));
    }
    // Receptions are counted from 0 until one cannot be made, so a gap in their numbers hides the
    // ones after it.
    for (int i = 0;; ++i) {
        const boost::shared_ptr<TReception> reception = TReception::Create(i, self);
        if (!reception) break;
        mReceptions.push_back(reception);
    }
    CreateAnchorButtons(scene, walkMask);
    CheckCustomerSchedule();
    mEndOfShiftClip = scene->GetObject("_root.EndOfShift");
    if (mEndOfShiftClip) mEndOfShiftClip->SetVisible(false);
    mTutorial = TTutorial::Create(std::string(), self, boost::shared_ptr<TMenuBase>(), TClipPtr());
    if (mTutorial && IsEndless()) mTutorial->Skip();
    // Only endless play gets a patience here, and its end rule reads it. In other modes the
    // display is just hidden.
    if (const TClipPtr health = root->FindChild("HUD.Health")) {
        if (IsEndless())
            mHealth = TPatience::Create(self, health);
        else
            health->SetVisible(false);
    }
    mKeyClip = root->FindChild("Key");
    mDraggedCustomerClip = root->FindChild("DraggedCustomer");

    mState = EHotelState::NONE;
    mCustomersServed = mCustomersLost = 0;
    mGuestsHeldShown = -1;
    mGuestsHeldWhy = 0;
    mLastServedKind = -1;
    mCombo = 0;
    mGoalReached = mExpertReached = mStartShown = mEndScheduled = false;
    mConfig->loaded = false;
    // Read after endless play has zeroed the count. Teardown writes the starting total back to the
    // profile under this level.
    if (profile) mTotalPoints = mStartTotalPoints = profile->GetPointCount();
    ApplyUpgrades();
    if (app) app->mbCutscenePlayed = false;
    // Comes last because entering the briefing queues a command, and the screen it shows may look
    // at the parts built above.
    SetState(EHotelState::BRIEFING);
}

void THotelImpl::Teardown() {
    if (const boost::shared_ptr<TGameProfile> profile = mProfile.lock()) {
        profile->SetLevelPointCount(mStartTotalPoints, mLevel);
        const boost::shared_ptr<TApplication> app = GetApplication();
        if (app && ((mConfig && mConfig->loaded) || app->mbEndlessMode)) app->ShowRatePrompt();
    }
    // These two lines repeat what SetState does on leaving a state, but no new state is entered:
    // the level just stops.
    if (mState == EHotelState::LEVEL_END) PlayLevelMusic();
    if (mState == EHotelState::SHOP) LeaveShop();
    mState = EHotelState::NONE;
    // Has to come before Reset, which drops the list of buttons; after that nobody could tell the
    // screen which ones to remove.
    RemoveAnchorButtons();
    // A queued action's steps hold its queue: emptied, the queues can go.
    for (const TActionQueue& queue : {mActions, mServantActions})
        if (queue) queue->clear();
    mConfig.reset();
    Reset();
}

void THotelImpl::CreateAnchorButtons(const boost::shared_ptr<Kelm::Scene>& scene, int walkMask) {
    mAnchorButtons.clear();
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    if (!screen || !scene) return;
    const boost::weak_ptr<THotel> level = mSelf;
    for (const auto& entry : scene->GetVariables()) {
        const std::string& name = entry.first;
        const boost::shared_ptr<Kelm::sVar>& var = entry.second;
        // The length test goes first: for a shorter name size() - 3 would wrap round to a huge
        // place, and compare throws for a place past the end.
        if (name.size() < 3 || name.compare(name.size() - 3, 3, "Def") != 0) continue;
        if (!var || !var->subVars || var->subVars->empty() || OutsideStage(*var, walkMask)) continue;
        const boost::shared_ptr<TButton> button = screen->CreateButtonByName(name);
        if (!button) continue;
        if (button->mWidget) {
            // The handlers hold the level weakly: the buttons live in the screen,
            // which outlives the level.
            const boost::weak_ptr<TButton> weakButton = button;
            button->mWidget->SetLeftPressCallback([level, name, weakButton]() {
                // mSelf is set in Create from a THotelImpl, so the downcast holds. When the level
                // is gone, the press does nothing.
                if (const boost::shared_ptr<THotel> hotel = level.lock())
                    static_cast<THotelImpl&>(*hotel).OnButton(name, weakButton, nullptr);
            });
            button->mWidget->SetLeftReleaseCallback([level]() {
                if (const boost::shared_ptr<THotel> hotel = level.lock()) static_cast<THotelImpl&>(*hotel).OnButtonUp();
            });
        }
        // The scene's names are narrow, but this map is keyed by wide strings, so a lookup has to
        // widen the name first.
        mAnchorButtons[Kelm::WidenString(name)] = button;
    }
}

// When the screen has already gone, there is nothing to remove the buttons from and only the list
// is emptied.
void THotelImpl::RemoveAnchorButtons() {
    if (const boost::shared_ptr<TGameBase> screen = mScreen.lock())
        for (const auto& entry : mAnchorButtons) screen->RemoveButton(entry.second);
    mAnchorButtons.clear();
}

// Opens the in-game menu when the game loses the focus during play or in the shop. Briefing,
// waiting and level end open nothing.
void THotelImpl::OnFocusLost() {
    const boost::shared_ptr<TApplication> app = GetApplication();
    const boost::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : boost::shared_ptr<TMenuManager>();
    if (!menus) return;
    // The lowest enabled screen tells whether play really has the input. With some other dialog in
    // front the hotel screen is not the one found, and no menu is put on top.
    const int top = menus->FindFirstEnabledScreen();
    if ((mState == EHotelState::PLAYING && top == EMenuId::ID_HOTEL_GAME) ||
        (mState == EHotelState::SHOP && (top == EMenuId::ID_UPGRADE_DIALOG || top == EMenuId::ID_HOTEL_GAME)))
        menus->OpenScreenOnTop(EMenuId::ID_IN_GAME);
}

void THotelImpl::PlayMusic(const std::string& set) const {
    if (const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface()) music->PlayMusicSet(set);
}

void THotelImpl::PlayLevelMusic() const {
    const boost::shared_ptr<TApplication> app = GetApplication();
    // The music set bears the same name as the level's file. The level noted at set-up serves when
    // the application cannot be reached.
    PlayMusic(FormatLevelName(app ? app->mCurrentLevel : mLevel));
}

void THotelImpl::EnterPlay(EHotelState::TYPE old) {
    // Coming back from a pause must not push the tutorial on, so WAITING skips the step; the music
    // is started in both cases.
    if (old != EHotelState::WAITING && mTutorial) mTutorial->NextStep(boost::function<void()>());
    PlayLevelMusic();
}

void THotelImpl::SetState(EHotelState::TYPE state) {
    const EHotelState::TYPE old = mState;
    // The old state is left before the new one is entered. Buttons that LeaveShop shows again can
    // therefore still be hidden by the state that follows.
    if (old == EHotelState::LEVEL_END) PlayLevelMusic();
    if (old == EHotelState::SHOP) LeaveShop();
    mState = state;
    switch (state) {
    case EHotelState::BRIEFING:
        FrameDelay() = 5;
        // The bare pointer is enough because the level owns mCommands and drops it in Reset, so
        // the command does not outlive the level.
        if (mCommands) mCommands->AddCommand([this]() { ShowBriefing(); }, 0.0f, 0.0f);
        PlayMusic("InGameMenu");
        break;
    case EHotelState::PLAYING:
        EnterPlay(old);
        break;
    case EHotelState::LEVEL_END:
        // The summary says how the shift went; its sign would only peek out beside it.
        if (mEndOfShiftClip) mEndOfShiftClip->SetVisible(false);
        // The day is over: a pause would only put the in-game menu over the summary.
        HidePlayButtons();
        FrameDelay() = 5;
        if (mCommands) mCommands->AddCommand([this]() { ShowLevelEnd(); }, 0.0f, 0.0f);
        break;
    case EHotelState::SHOP:
        EnterShop();
        break;
    default:
        break;
    }
}

// The briefing, level-end and shop states wait out the frame delay, then until
// the screen over the level has been closed.
void THotelImpl::UpdateOverlayState(float dt, EHotelState::TYPE next) {
    // The shop holds the day as it stands: the bellhop goes on with his walk
    // when it closes, not while the player shops.
    if (mPlayer && mState != EHotelState::SHOP) mPlayer->Update(dt);
    // Counts 5, 4, 3, 2, 1, 0, so six updates pass before the screen is looked at. Screens enter
    // the widget tree late; without the wait the level would still seem uncovered and would leave
    // the state before its dialog appeared.
    if (FrameDelay() >= 0) {
        --FrameDelay();
        UpdateHud();
        return;
    }
    if (IsScreenDisabled()) {
        UpdateHud();
        return;
    }
    // NONE stands for "no state follows", which is how the level's end calls this; the code then
    // goes on to the main menu.
    if (next != EHotelState::NONE) {
        SetState(next);
        return;
    }
    // The summary panel was closed without a button that switches screens.
    const boost::shared_ptr<TApplication> app = GetApplication();
    if (const boost::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : boost::shared_ptr<TMenuManager>())
        menus->ShowScreen(EMenuId::ID_MAIN);
}

void THotelImpl::Update(float dt) {
    if (mCommands) mCommands->Update(dt);
    // The states are tested one after another, not as alternatives. A briefing that ends in
    // PLAYING gets its first play step in this same update, while a shop that closes at the bottom
    // waits for the next one.
    if (mState == EHotelState::BRIEFING)
        UpdateOverlayState(dt, CanBuyAnyUpgrade() ? EHotelState::SHOP : EHotelState::PLAYING);
    if (mState == EHotelState::PLAYING) UpdatePlaying(dt);
    if (mState == EHotelState::WAITING && !IsScreenDisabled()) {
        mState = EHotelState::PLAYING;
        EnterPlay(EHotelState::WAITING);
    }
    if (mState == EHotelState::LEVEL_END) UpdateOverlayState(dt, EHotelState::NONE);
    if (mState == EHotelState::SHOP) UpdateOverlayState(dt, EHotelState::PLAYING);
    // Seen in every state, with the frame: a right click on the briefing, or
    // on the pause menu while the level is not updated at all, stops nothing
    // once play resumes.
    if (const boost::shared_ptr<Kelm::KelmAppBase> engineApp = Kelm::GetApp())
        if (const boost::shared_ptr<Kelm::WidgetManager> widgets = engineApp->GetWidgetManager()) {
            // UpdatePlaying compares against these two values on the next frame, so they are
            // stored after it has run.
            mRightPressesSeen = widgets->GetRightPressCount();
            mRightPressesFrame = widgets->GetUpdateCount();
        }
}

void THotelImpl::UpdatePlaying(float dt) {
    // The screen and the application once for the frame (each lock or copy
    // of a counted pointer is a locked operation).
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    if (screen && screen->IsDisabled()) {
        // Set directly, so none of SetState's leaving or entering work runs for a pause. Update
        // returns to PLAYING once the screen is enabled again.
        mState = EHotelState::WAITING;
        return;
    }
    const boost::shared_ptr<TApplication> app = screen ? screen->GetOwnerApplication() : boost::shared_ptr<TApplication>();
    const boost::shared_ptr<Kelm::KelmAppBase> engineApp = Kelm::GetApp();
    const boost::shared_ptr<Kelm::WidgetManager> widgets =
        engineApp ? engineApp->GetWidgetManager() : boost::shared_ptr<Kelm::WidgetManager>();
    // The start message waits for the tutorial: it appears when there is none or when it has
    // finished.
    if (!mStartShown && !(mTutorial && !mTutorial->IsFinished())) {
        if (const boost::shared_ptr<THotelPointEffect> effect = AddLargePointEffect(true, 512.0f, 384.0f))
            effect->AddKindText(22, kMessageColour);
        mStartShown = true;
    }
    const bool rightDown = widgets && widgets->IsRightButtonDown();
    // A press released within the frame leaves the held bit as it was: the
    // count of presses tells of it, when the level looked the frame before.
    const bool rightPressed = widgets && widgets->GetRightPressCount() != mRightPressesSeen &&
                              widgets->GetUpdateCount() - mRightPressesFrame <= 1;
    // Both pressing and letting go change the held bit, so each can stop the queue. A short press
    // shows in the count: 7 seen and 8 now, with the updates 100 and 101, is a press; with the
    // updates 100 and 160 it is ignored as old.
    if (rightDown != mRightButtonDown || rightPressed) {
        mRightButtonDown = rightDown;
        // An empty queue has nothing to stop: no clearing sound.
        if (widgets && mActions && !mActions->empty()) StopActions(false);
    }
    if (mPlayer) mPlayer->Update(dt);
    UpdateServant(dt);
    SpawnCustomers();
    ShowGuestsHeldBack();
    UpdateHud();
    // The clock stands still while the tutorial is active, though the guests and rooms below go
    // on.
    if (!(mTutorial && mTutorial->IsActive())) {
        mTimeLeft -= dt;
        mTimePlayed += dt;
    }
    const bool timeUp = mTimeLeft < 0.5f;
    const bool endless = app && app->mbEndlessMode;
    if (!endless) {
        if (mEndOfShiftClip) mEndOfShiftClip->SetVisible(timeUp);
        // Points still in the player's hands count as well as banked ones, so a goal is announced
        // as soon as it is earned.
        const float score = static_cast<float>((mPlayer ? mPlayer->GetUnbankedPoints() : 0) + mBankedPoints);
        // The level record once for both goals (each getter looks it up).
        const boost::shared_ptr<TLevelConfig> level = (!mGoalReached || !mExpertReached) && mConfig
                                                          ? mConfig->GetCurrentLevelConfig()
                                                          : boost::shared_ptr<TLevelConfig>();
        // Once both goals are reached the record is no longer looked up; the flags are tested
        // first, so the 0 used in its place announces nothing. A score that jumps past both goals
        // announces the expert goal one frame later.
        if (!mGoalReached && (level ? level->GetGoalPoints(app) : 0.0f) <= score) {
            mGoalReached = true;
            AnnounceGoal(screen, 19);
            GameplayLog(" \tGoal Reached!");
        } else if (!mExpertReached && (level ? level->GetExpertPoints(app) : 0.0f) <= score) {
            mExpertReached = true;
            AnnounceGoal(screen, 20);
            GameplayLog(" \tExpert Reached!");
        }
    }
    for (auto& entry : mRequestQueues) {
        // Requests are stepped from the front up to and including the first in state 1; those
        // behind it wait.
        for (const boost::shared_ptr<TRequest>& request : entry.second) {
            request->Update(dt);
            if (request->GetState() == 1) break;
        }
    }
    for (auto& entry : mRequestQueues) {
        std::deque<boost::shared_ptr<TRequest> >& queue = entry.second;
        // Done in a pass of its own, since erasing from the deque would upset the walk above.
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [](const boost::shared_ptr<TRequest>& r) { return r->IsOver(); }),
                    queue.end());
    }
    for (const boost::shared_ptr<TReception>& reception : mReceptions) reception->MoveQueueForward();
    for (const boost::shared_ptr<THotelElevator>& elevator : mElevators) elevator->Update(dt);
    for (const auto& room : mRooms) room.second->Update(dt);
    UpdateIntruders(dt);
    UpdatePointEffects(dt);
    // The guests present when the pass starts (arrivals and departures have
    // their own steps). None is held while it steps: a counted hold costs two
    // locked operations a guest, about half the frame; a step that resets the
    // level leaves the guests to the pass instead (see Reset).
    {
        // The destructor ends the pass even when a guest's step throws. With the flag left set, a
        // later Reset would go on moving guests to the second list.
        struct PassGuard {
            THotelImpl& hotel;
            explicit PassGuard(THotelImpl& h) : hotel(h) { hotel.mSteppingGuests = true; }
            ~PassGuard() {
                hotel.mSteppingGuests = false;
                hotel.mGuestsLeftInPass.clear();
            }
        } guard(*this);
        // The count is taken once, so a guest added by another's step waits for the next frame.
        // The second test ends the loop when a step has emptied or shortened the list.
        const size_t present = mCustomers.size();
        for (size_t i = 0; i < present && i < mCustomers.size(); ++i) mCustomers[i]->Update(dt);
    }
    UpdateGuests(dt);

    bool end = false;
    if (endless) {
        // Without the health display there is no patience object, and endless play does not end by
        // this rule.
        end = mHealth && mHealth->GetLevel() <= 0;
    } else {
        const bool quiet = mCustomers.empty() && !(mPlayer && (mPlayer->HasKind(9) || mPlayer->HasKind(10)));
        // The house must be empty and the hands free of kinds 9 and 10. If guests are still on the
        // schedule, the clock must also be well past zero: at -3.1 the day ends, at -2.9 it does
        // not.
        end = quiet && (mCustomerSchedule.empty() || mTimeLeft < -3.0f);
    }
    // The end rule can hold on many frames while the command waits out its 2.5, so the flag lets
    // one command be queued and the lost guests be counted once.
    if (end && !mEndScheduled) {
        mEndScheduled = true;
        // A guest due within the shift whom a full desk or luggage store kept
        // at the door never came: the day lost it, as the summary says, so
        // its count of guests is the one the briefing promised.
        if (!endless) mCustomersLost += CountGuestsHeldBack();
        mCommands->AddCommand([this]() { SetState(EHotelState::LEVEL_END); }, 0.0f, 2.5f);
    }
    // The queues are served once the frame's end rule has looked at the hands.
    ServeActions();
    KeepActionIconsClear();
    UpdateServantQueue();
    RemoveFinishedTraps();
    NoticeUnwantedHand();

    SortCharacters();
    ApplyTraps();
}

// The lower a character stands, the later it is drawn; the player counts a
// little lower than it stands. Standing characters keep their order: only a
// changed order is rebuilt.
void THotelImpl::SortCharacters() {
    const TClipPtr& characters = mCharactersClip;
    if (!characters || characters->GetChildCount() < 2) return;
    // Stays null without a player; then no key gets the extra 20.
    const Kelm::Clip* playerClip = mPlayer ? mPlayer->GetClip().get() : nullptr;
    const Kelm::Clip::ChildList& children = characters->GetChildren();
    // Sized once and written by place (no capacity check a key).
    mDepthKeys.resize(children.size());
    float* const keys = mDepthKeys.data();
    bool sorted = true;
    for (size_t i = 0; i < children.size(); ++i) {
        const Kelm::Clip* const clip = children[i].get();
        // A player at 300 counts as 320 and is drawn over a guest at 310.
        keys[i] = clip->GetAbsolutePosition().y + (clip == playerClip ? 20.0f : 0.0f);
        if (i > 0 && keys[i] < keys[i - 1]) sorted = false;
    }
    // The keys belong to the children by place, so both lists must have the same length and order
    // when this is called.
    if (!sorted) characters->SortChildrenByKey(mDepthKeys);
}

void THotelImpl::AddCombo(int kind) {
    // The new combo depends on the kind served before, so it is worked out before that kind is
    // overwritten.
    mCombo = HotelComboAfter(mCombo, mLastServedKind, kind);
    mLastServedKind = kind;
    mBestCombo = std::max(mBestCombo, mCombo);
}

boost::shared_ptr<TRequest> THotelImpl::FindActiveRequest(const std::string& name) const {
    const auto it = mRequestQueues.find(name);
    if (it != mRequestQueues.end())
        for (const boost::shared_ptr<TRequest>& request : it->second)
            if (request->GetState() == 1) return request;
    return boost::shared_ptr<TRequest>();
}

void THotelImpl::MoveClip(const TClipPtr& clip, const Kelm::KelmVector2& from, const Kelm::KelmVector2& to,
                          float duration) {
    if (!clip || !mCommands) return;
    clip->SetAbsolutePosition(from.x, from.y);
    // Read back after the move, so the way to go is measured from where the clip really stands.
    const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
    const Kelm::KelmVector2 delta(to.x - at.x, to.y - at.y);
    // Moves at once; the steps below divide by the duration.
    if (duration <= 0.0f) {
        clip->Translate(delta.x, delta.y);
        return;
    }
    // Each step moves its share of the whole way: 100 over a duration of 2 with steps of 0.5 makes
    // four moves of 25. The command holds the clip, so it stays alive until the move is over.
    mCommands->AddCommandDt(
        [clip, delta, duration](float t) { clip->Translate(delta.x * t / duration, delta.y * t / duration); },
        duration, 0.0f);
}

// Flies a copy of a library clip from one point to another after a delay, as a chain of commands
// that share the copy. Nothing is shown when the library clip or the container is missing.
void THotelImpl::ShowMovableEffect(const std::string& name, float delay, float duration,
                                   const Kelm::KelmVector2& from, const Kelm::KelmVector2& to) {
    static int counter = 0;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr source = scene ? scene->GetObject("_library." + name) : TClipPtr();
    const TClipPtr container = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("MovableEffects") : TClipPtr();
    if (!source || !container || !mCommands) return;
    const TClipPtr copy = container->AddChildCopy(source);
    if (!copy) return;
    // The running number gives each copy its own name, so restarting the particles by full name
    // reaches this copy and not an earlier one.
    copy->SetName("MovableEffect" + std::to_string(++counter));
    copy->SetVisible(false);
    const boost::weak_ptr<TGameBase> screen = mScreen;
    mCommands->AddCommand([copy]() { copy->SetVisible(true); }, 0.0f, delay);
    mCommands->AddCommand(
        [copy, screen]() {
            if (const boost::shared_ptr<TGameBase> s = screen.lock()) s->RestartParticle(copy->GetFullName());
        },
        0.0f, delay);
    // Queued inside a command, so the copy is put at its starting point only when its delay is
    // over.
    mCommands->AddCommand([this, copy, from, to, duration]() { MoveClip(copy, from, to, duration); }, 0.0f, delay);
    // With delay 0.25 and duration 1 the copy is hidden at 1.25 and removed at 1.5; the delay
    // counts twice in the removal, so it does not come before the hiding.
    mCommands->AddCommand([copy]() { copy->SetVisible(false); }, 0.0f, delay + duration);
    // The spent copy leaves the container, so endless play does not pile them up.
    mCommands->AddCommand(
        [copy]() {
            copy->RemoveAllChildren();
            if (const TClipPtr parent = copy->GetParent()) parent->RemoveChild(copy);
        },
        0.0f, delay + (delay + duration));
}

void THotelImpl::ShowCollectStars(const boost::shared_ptr<THotelRoom>& room) {
    if (!room) return;
    // Three stars start at 0, 0.25 and 0.5 and fly for 1 each, so the last arrives at 1.5. All end
    // at the same point.
    const std::vector<TClipPtr> stars = room->GetVisibleStars();
    for (size_t i = 0; i < stars.size(); ++i)
        ShowMovableEffect("CollectStarEffect", 0.25f * static_cast<float>(i), 1.0f, stars[i]->GetAbsolutePosition(),
                          Kelm::KelmVector2(730.0f, 718.0f));
}

void THotelImpl::OnScreenButton(const boost::shared_ptr<TButton>& button) {
    if (!button) return;
    if (button->mName == "RetryButton") Retry();
    else if (button->mName == "ShopButton") SetState(EHotelState::SHOP);
}

void THotelImpl::AnnounceGoal(const boost::shared_ptr<TGameBase>& screen, int pointKind) {
    // Without a screen the sound and particles are left out, but the message is still made.
    if (screen) {
        screen->PlaySound("SOUND_QX_EVENT_GOAL_REACHED");
        screen->SpawnParticle("PARTICLE_W_GOAL_REACHED", 512.0f, 0.0f);
    }
    if (const boost::shared_ptr<THotelPointEffect> effect = AddLargePointEffect(false, 512.0f, 250.0f))
        effect->AddKindText(pointKind, kMessageColour);
}

void THotelImpl::ApplyUpgrades() {
    if (!mConfig) return;
    const boost::shared_ptr<IGame> self = LockSelf();
    // Runs at set-up and again when the shop closes, so an upgrade can meet the same level more
    // than once.
    for (const auto& upgrade : mConfig->upgradeConfigs)
        if (upgrade.second) upgrade.second->ApplyToObject(self);
}

void THotelImpl::ShowRootChild(const std::string& name, bool visible) {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    if (const TClipPtr clip = scene && scene->GetRoot() ? scene->GetRoot()->FindChild(name) : TClipPtr())
        clip->SetVisible(visible);
}

void THotelImpl::HidePlayButtons() {
    mHiddenButtons.clear();
    if (const boost::shared_ptr<TGameBase> screen = mScreen.lock()) {
        for (const char* name : {"RetryButton", "PauseButton"}) {
            const boost::shared_ptr<TButton> button = screen->FindButton(name);
            // Buttons that were already hidden are not noted, so LeaveShop brings back just the
            // ones hidden here.
            if (button && button->IsShown()) {
                button->SetVisible(false);
                mHiddenButtons.push_back(button);
            }
        }
    }
}

void THotelImpl::EnterShop() {
    // Gives the upgrade dialog time to cover the level; otherwise the shop would be seen as closed
    // at once.
    FrameDelay() = 5;
    HidePlayButtons();
    ShowRootChild("HUD", false);
    // The shop is a pause in the day: the errands queued, what the hands
    // carry and where the bellhop and the servant stand all wait for its
    // close (nothing moves or scores while it is open).
    if (mPlayer) BankPoints(mPlayer->GetUnbankedPoints());
    const boost::shared_ptr<TApplication> app = GetApplication();
    if (const boost::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : boost::shared_ptr<TMenuManager>())
        menus->OpenScreenOnTop(EMenuId::ID_UPGRADE_DIALOG);
    PlayMusic("InGameMenu");
}

void THotelImpl::LeaveShop() {
    // Purchases act on the level before play goes on.
    ApplyUpgrades();
    for (const boost::shared_ptr<TButton>& button : mHiddenButtons) button->SetVisible(true);
    mHiddenButtons.clear();
    ShowRootChild("HUD", true);
    // Shopping may have changed the profile's count, so the level's own total is read again.
    if (const boost::shared_ptr<TGameProfile> profile = mProfile.lock()) mTotalPoints = profile->GetPointCount();
}
