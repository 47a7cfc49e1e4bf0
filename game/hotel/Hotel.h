#pragma once
// The logic of one hotel level: it finds its objects in the level scene, owns
// the game objects that live on them and runs the level's states (briefing,
// play, waiting under another screen, level end, upgrade shop). The model
// objects reach it through IGame and hold it weakly.
#include <deque>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Geometry.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelDoor.h"
#include "game/hotel/HotelIconPlacement.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelPointEffect.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Character.h"
#include "game/model/IGame.h"

namespace Kelm {
class Clip;
class Scene;
class TGraphNode;
}  // namespace Kelm
class TApplication;
class TButton;
class TMenuBase;
class TGameBase;
class TGameProfile;
class TLuggageStore;
class TPointEffect;
class TItem;
class THotelConfig;
class TPatience;
class TLuggage;
class TReception;
class TVisualRequest;
class TRequest;
class TRoomConfig;
class THotelIgor;
class THotelIntruder;
class THotelCatIntruder;
class THotelGrannyIntruder;
class THotelTrap;

namespace EHotelState {
enum TYPE { NONE = 0, BRIEFING = 1, PLAYING = 2, WAITING = 3, LEVEL_END = 4, SHOP = 5 };
}

class THotel : public IGame {
public:
    virtual void SetState(EHotelState::TYPE state) = 0;

protected:
    boost::shared_ptr<THotel> LockSelf() const { return mSelf.lock(); }
    boost::weak_ptr<THotel> mSelf;
};

class THotelImpl : public THotel {
public:
    struct TCustomerInfo {
        int index = 0;
        float time = 0.0f;
        std::string name;
        std::string templateName;
        int reception = 0;
        bool spawned = false;
    };
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    // The level over the screen's loaded scene; empty when set-up fails (one
    // stderr line naming the level file and what was missing).
    static boost::shared_ptr<THotelImpl> Create(const boost::shared_ptr<TGameBase>& screen);
    ~THotelImpl() override;

    // ---- IGame ----
    boost::shared_ptr<TGameBase> GetOwner() override { return mScreen.lock(); }
    boost::shared_ptr<TConfig> GetConfig() override;
    boost::shared_ptr<TPlayerCharacter> GetPlayer() override { return mPlayer; }
    boost::shared_ptr<TTutorial> GetTutorial() override { return mTutorial; }
    boost::shared_ptr<Kelm::TCommandManager> GetCommandList() override { return mCommands; }
    // Empty for an index past the level's elevators.
    boost::shared_ptr<TElevator> GetElevator(unsigned index) override;
    void AddRequest(const std::string& name, const boost::shared_ptr<TRequest>& request) override;
    void OnFocusLost() override;
    // The level-end panel's retry step (HotelPanels.cpp).
    void Retry() override;

    // ---- Set-up ----
    void SetupLevel();
    void Reset();
    void Teardown();
    float GetLevelTime() const;

    // ---- States and the frame ----
    void SetState(EHotelState::TYPE state) override;
    EHotelState::TYPE GetState() const { return mState; }
    void Update(float dt);
    void UpdatePlaying(float dt);
    float GetGoalPoints() const;
    float GetExpertPoints() const;
    void AddCombo(int kind);
    boost::shared_ptr<TRequest> FindActiveRequest(const std::string& name) const;
    void OnScreenButton(const boost::shared_ptr<TButton>& button);
    // Puts the clip at from, then moves it in a straight line to arrive at to
    // after the duration.
    void MoveClip(const TClipPtr& clip, const Kelm::KelmVector2& from, const Kelm::KelmVector2& to, float duration);
    // A copy of "_library." + name flies from from to to in "MovableEffects",
    // shown after the delay and hidden on arrival; the copy is dropped later.
    void ShowMovableEffect(const std::string& name, float delay, float duration, const Kelm::KelmVector2& from,
                           const Kelm::KelmVector2& to);
    void ShowCollectStars(const boost::shared_ptr<THotelRoom>& room);

    // ---- Filled by later work ----
    void UpdateHud();
    // The points (the profile's total and the player's unbanked ones) buy the
    // next step of some available upgrade.
    bool CanBuyAnyUpgrade() const;
    void ShowBriefing();
    void ShowLevelEnd();

    // The first node of the level's graph with that id; empty when none.
    boost::shared_ptr<Kelm::TGraphNode> FindNode(const std::string& id) const;
    boost::shared_ptr<Kelm::TGraphNode> FindNodeById(const std::string& id) const { return FindNode(id); }
    // The first node with that name.
    boost::shared_ptr<Kelm::TGraphNode> FindNodeByName(const std::string& name) const;

    // A guest that has arrived: updated every playing frame, in arrival order.
    void AddCustomer(const boost::shared_ptr<THotelCustomer>& customer) { mCustomers.push_back(customer); }

    // ---- What tests and the screen read ----
    float GetTimeLeft() const { return mTimeLeft; }
    float GetTimePlayed() const { return mTimePlayed; }
    void SetTimeLeft(float t) { mTimeLeft = t; }
    const std::map<int, boost::shared_ptr<THotelRoom> >& GetRooms() const { return mRooms; }
    const std::vector<boost::shared_ptr<THotelElevator> >& GetElevators() const { return mElevators; }
    const std::vector<boost::shared_ptr<TReception> >& GetReceptions() const { return mReceptions; }
    const std::list<boost::shared_ptr<TCustomerInfo> >& GetCustomerSchedule() const { return mCustomerSchedule; }
    const std::map<std::string, std::deque<boost::shared_ptr<TRequest> > >& GetRequestQueues() const {
        return mRequestQueues;
    }
    boost::shared_ptr<THotelPlayer> GetHotelPlayer() const { return mPlayer; }
    const TClipPtr& GetEndOfShiftClip() const { return mEndOfShiftClip; }
    bool IsGoalReached() const { return mGoalReached; }
    bool IsExpertReached() const { return mExpertReached; }
    bool IsEndScheduled() const { return mEndScheduled; }
    int GetBankedPoints() const { return mBankedPoints; }
    int GetBestCombo() const { return mBestCombo; }
    // The anchor buttons by the scene object's name, widened.
    const std::map<std::wstring, boost::shared_ptr<TButton> >& GetAnchorButtons() const { return mAnchorButtons; }
    // The endless game's health row; empty in a normal game.
    const boost::shared_ptr<TPatience>& GetHealth() const { return mHealth; }
    // The frame-delay counter of the briefing, level-end and shop states.
    static int& FrameDelay();

    // ---- Point effects (HotelPointEffects.cpp) ----
    // Each is empty when the level lacks the effect's template or container;
    // a made effect joins the effects the playing update runs.
    boost::shared_ptr<THotelPointEffect> AddPointEffect(float x, float y);
    boost::shared_ptr<THotelPointEffect> AddPointEffectAt(const Kelm::KelmVector2& point);
    // At the room's "Particle" anchor (the room clip itself without one).
    boost::shared_ptr<THotelPointEffect> AddPointEffectAtRoom(const boost::shared_ptr<THotelRoom>& room);
    // At the room the guest occupies, else at the guest clip's "Particle" child.
    boost::shared_ptr<THotelPointEffect> AddPointEffectAtCustomer(const boost::shared_ptr<TCharacter>& guest);
    boost::shared_ptr<THotelPointEffect> AddLargePointEffect(bool zoom, float x, float y);
    const std::vector<boost::shared_ptr<THotelPointEffect> >& GetPointEffects() const { return mPointEffects; }
    // Runs the live effects and drops the spent ones.
    void UpdatePointEffects(float dt);

    // ---- The player's hand (HotelActions.cpp, HotelHand.cpp, HotelService.cpp) ----
    // One queued action of the player or the servant.
    struct TAction {
        std::string mName;
        TClipPtr mIcon;  // empty for the servant's
        boost::weak_ptr<TButton> mButton;
        Kelm::KelmVector2 mPoint;
        boost::function<void()> mStart;
        bool mCancelled = false;
        bool mStarted = false;
    };
    typedef boost::shared_ptr<TAction> TActionPtr;
    typedef boost::shared_ptr<std::deque<TActionPtr> > TActionQueue;

    // An anchor button: a press that OnClick does not take becomes an action.
    void OnButton(const std::string& name, const boost::weak_ptr<TButton>& button, Kelm::KelmVector2* point);
    void OnButtonUp();
    // Queues one player action for the anchor name (or toggles a hit icon).
    void AddAction(const std::string& name, Kelm::KelmVector2* point, const boost::weak_ptr<TButton>& button);
    bool ToggleActionAt(const TActionQueue& queue);
    void FinishAction(const TActionQueue& queue, const boost::function<void()>& handler);
    bool RetireAction(const TActionPtr& action);
    // Places and numbers the queue's icons; with onlyWhenCovered, only when
    // something a person clicks or reads (or another icon) has come under one,
    // and then only the icons covered move.
    void LayoutActionIcons(const TActionQueue& queue, bool onlyWhenCovered = false);
    // Each frame of play: icons that a figure, a trap or a pile came under move aside.
    void KeepActionIconsClear();
    // The crossed-out icons of errands gone (refused, dropped, stopped), at once.
    void DropLingeringIcons();
    // While the porter walks, the errand icons his tray meets are drawn just
    // before the tray (what it holds stays in sight) and every layer after him
    // stays over it; while he stands, the icons stay over the tray (set up
    // with the level).
    void KeepTrayOverIcons();
    // The refusal gesture and sound drop the queue's waiting actions; what says
    // why (a full tray, a sleeping guest) blinks with them.
    void ClearActions(const TActionQueue& queue, const std::vector<TClipPtr>& reasons = std::vector<TClipPtr>());
    void StopActions(bool silent);
    // The playing update's step: starts the head actions of both queues.
    void ServeActions();
    const TActionQueue& GetActions() const { return mActions; }
    const TActionQueue& GetServantActions() const { return mServantActions; }
    // Set while the player's queue waits for the player to stand still.
    bool IsActionsHeld() const { return mActionsHeld; }
    void SetActionsHeld(bool held) { mActionsHeld = held; }
    // The servant that the bell calls; none until the level has one.
    boost::shared_ptr<TCharacter> GetServant() const;

    // Mouse input in scene units (HotelInput.cpp); OnClick is true when the
    // press took something.
    void OnMouseMove(int x, int y);
    bool OnClick(int x, int y);
    void OnMouseUp(int x, int y, int button);
    // kind + "At" + the node's name + suffix, aimed next to the object.
    void QueueLuggageAction(const std::string& kind, const std::string& suffix,
                            const boost::shared_ptr<TLuggage>& luggage, const boost::shared_ptr<Kelm::TGraphNode>& node);
    void QueueCharacterAction(const std::string& kind, const std::string& suffix,
                              const boost::shared_ptr<TCharacter>& character,
                              const boost::shared_ptr<Kelm::TGraphNode>& node);
    const boost::shared_ptr<THotelCustomer>& GetDraggedCustomer() const { return mDraggedCustomer; }

    // Hand actions, run on arrival.
    void PickItem(int kind);
    void Laundry(bool silent);
    void TakeLuggage(const boost::shared_ptr<TLuggage>& luggage);
    void WakeSleepwalker(const boost::shared_ptr<THotelCustomer>& customer);
    // `grannyAsked`: the room's bubble showed the granny's knock when the errand
    // was given (an errand given for the wish before she knocked is refused).
    void ServeRoom(const boost::shared_ptr<THotelRoom>& room, bool grannyAsked = true);
    // The room's guest shows the granny's knock (its open request is hers).
    bool IsGrannyAskedAt(const boost::shared_ptr<THotelRoom>& room) const;
    // Hands the guest every piece of its luggage the player carries; the number handed.
    int HandOverLuggage(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<TRequest>& request);
    void ServeYeti(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<TRequest>& request);
    void OnYetiServed(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<TRequest>& request);
    void Trash(bool silent);
    void RingServant(const std::string& name, const boost::shared_ptr<Kelm::TGraphNode>& node,
                     const boost::shared_ptr<TRequest>& request, const boost::function<void()>& done);
    void ServantWork(const boost::shared_ptr<TRequest>& request);
    void CompleteServantTarget(const boost::shared_ptr<TRequest>& request);
    // The player's answer to taking the item.
    bool GivePlayerItem(const boost::shared_ptr<TItem>& item);
    // ---- The level-end panel's buttons (HotelPanels.cpp) ----
    // Continue: the next stage, the next level or what a finished game leads to.
    void OnContinue();
    // Leaves for the level selection, keeping its choice.
    void OnMap();

    // ---- Guests: arrival, points, outcomes, floors (HotelGuests.cpp) ----
    void SpawnCustomers();
    // The guests due whom a full desk or luggage store keeps at the door (in a
    // normal game, those due within the shift), and the sign saying so.
    int CountGuestsHeldBack() const;
    void ShowGuestsHeldBack();
    void PlaceGuestsWaitingSign(const TClipPtr& sign);
    void SpawnCustomer(const boost::shared_ptr<TCustomerInfo>& entry);
    void AwardPoints(int points);
    void BankPoints(int points);
    void AddQuickBonus(float seconds, const boost::shared_ptr<TRequest>& request,
                       const boost::shared_ptr<TPointEffect>& effect);
    void OnCustomerServed(const boost::shared_ptr<THotelCustomer>& guest);
    void OnCustomerLost(const boost::shared_ptr<THotelCustomer>& guest);
    // The room numbered by characters 4 and 5 of a nine-character node id.
    boost::shared_ptr<THotelRoom> RoomOfNode(const boost::shared_ptr<Kelm::TGraphNode>& node) const;
    std::vector<boost::shared_ptr<THotelRoom> > GetRoomsOnFloor(int floor) const;
    boost::shared_ptr<THotelCustomer> FindFrankensteinAt(const boost::shared_ptr<Kelm::TGraphNode>& node) const;
    // Guests and the player whose node's name carries that floor ("FloorNN...").
    std::vector<boost::shared_ptr<TCharacter> > GetCharactersOnFloor(int floor) const;
    void AnnoyanceStarted(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<TVisualRequest>& request);
    void AnnoyanceEnded(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<TVisualRequest>& request);
    // A guest's current request, found by its clip's name from then on.
    void RecordRequest(const std::string& name, const boost::shared_ptr<TRequest>& request) { AddRequest(name, request); }
    // A guest put on a floor hears the annoyances of the others there.
    void NoticeAnnoyances(const boost::shared_ptr<THotelCustomer>& guest);
    // The drop's steps: the room, its occupant, the walk.
    void PlaceCustomer(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<THotelRoom>& room);
    // The showcase's automatic drop ("place=auto"): on or off.
    void SetAutoPlace(bool on) { mbAutoPlace = on; }
    const std::vector<boost::shared_ptr<THotelCustomer> >& GetCustomers() const { return mCustomers; }
    const boost::shared_ptr<TLuggageStore>& GetLuggageStore() const { return mLuggageStore; }
    int GetCustomersServed() const { return mCustomersServed; }
    int GetCustomersLost() const { return mCustomersLost; }
    int GetStarsCollected() const { return mStarsCollected; }
    int GetLostPoints() const { return mLostPoints; }
    int GetTotalPoints() const { return mTotalPoints; }
    size_t GetAnnoyanceCount() const { return mAnnoyances.size(); }

    // ---- Intruders, traps and the servant (HotelIntruders.cpp) ----
    // Lists the trap, lays it, hears when its removal begins, applies it.
    void AddTrap(const boost::shared_ptr<THotelTrap>& trap);
    // The guests of the trap's floor note it; its free rooms show "TrapDeny".
    void ApplyTrap(const boost::shared_ptr<THotelTrap>& trap);
    void ApplyTraps();
    // The reverse of ApplyTrap for one trap; the servant goes home when idle.
    void OnTrapRemoved(const boost::shared_ptr<THotelTrap>& trap);
    // The first granny knocking ("Hit") at a node of this room.
    boost::shared_ptr<THotelGrannyIntruder> FindHittingGranny(const boost::shared_ptr<THotelRoom>& room) const;
    // A guest's cat joins the intruders (the guest's set-up).
    void AddIntruder(const boost::shared_ptr<THotelIntruder>& intruder) { mIntruders.push_back(intruder); }
    const std::vector<boost::shared_ptr<THotelIntruder> >& GetIntruders() const { return mIntruders; }
    const std::vector<boost::shared_ptr<THotelTrap> >& GetTraps() const { return mTraps; }
    const boost::shared_ptr<THotelIgor>& GetIgor() const { return mIgor; }
    // Hand actions at intruders and traps (HotelIntruderHand.cpp).
    // `home`: the owner's room when the errand was given, whose door says why
    // the errand ends undone once the cat has gone with its owner.
    void PickUpCat(const boost::shared_ptr<THotelCatIntruder>& cat,
                   const boost::shared_ptr<THotelRoom>& home = boost::shared_ptr<THotelRoom>());
    void RingForTrap(const boost::shared_ptr<THotelTrap>& trap, const boost::function<void()>& handler,
                     const boost::shared_ptr<Kelm::TGraphNode>& node);
    // The servant's work at a trap is done: the trap ends its run.
    void RemoveTrap(const boost::shared_ptr<THotelTrap>& trap);
    // `door`: where the errand was sent (her door when it was given; her target without one).
    void RingForIntruder(const boost::shared_ptr<THotelIntruder>& intruder, const boost::function<void()>& handler,
                         const boost::shared_ptr<Kelm::TGraphNode>& door = boost::shared_ptr<Kelm::TGraphNode>());
    // She stands at a door, knocking ("Hit").
    bool IsKnocking(const boost::shared_ptr<THotelGrannyIntruder>& granny) const;
    // An errand of that name waits in the player's queue (not cancelled), other
    // than `leaving` (one on its way out).
    bool IsQueued(const std::string& name, const TActionPtr& leaving = TActionPtr()) const;
    // The servant's queue holds a call for the guest of the room at that door.
    bool IsServantCalledAt(const boost::shared_ptr<Kelm::TGraphNode>& node) const;
    void SendIntruderOut(const boost::shared_ptr<THotelIntruder>& intruder);
    // The anchor rows "IntruderAt" + node name and "TrapAt" + node name for the
    // pressed intruder or trap: the walk target replaces node (a cat is held at
    // once); empty for other names or without the pressed object.
    boost::function<void()> ChooseIntruderHandler(const std::string& name, boost::shared_ptr<Kelm::TGraphNode>& node,
                                                  const boost::shared_ptr<THotelIntruder>& intruder,
                                                  const boost::shared_ptr<THotelTrap>& trap);
    // "TrapAt" + the trap's node name + suffix, aimed above the trap's picture.
    void QueueTrapAction(const std::string& kind, const std::string& suffix,
                         const boost::shared_ptr<Kelm::TGraphNode>& node, const boost::shared_ptr<THotelTrap>& trap);

    // ---- The guests' cats (HotelIntruderHand.cpp) ----
    // The trash: every cat the player carries is set down at the player's next node.
    void TrashCats();

protected:
    THotelImpl();

private:
    boost::shared_ptr<Kelm::Scene> GetScene() const;
    boost::shared_ptr<TApplication> GetApplication() const;
    boost::shared_ptr<Kelm::TGraphNode> FindNodeMatching(const std::string& text, bool byId) const;
    bool IsScreenDisabled() const;
    bool IsEndless() const;
    void PlayMusic(const std::string& set) const;
    void PlayLevelMusic() const;
    void EnterPlay(EHotelState::TYPE old);
    void UpdateOverlayState(float dt, EHotelState::TYPE next);
    // The sound, the particle and the large message of point kind 19 (goal) or 20 (expert goal).
    void AnnounceGoal(const boost::shared_ptr<TGameBase>& screen, int pointKind);
    void ApplyUpgrades();
    void ShowRootChild(const std::string& name, bool visible);
    // Hides the shown "RetryButton" and "PauseButton" into mHiddenButtons.
    void HidePlayButtons();
    void EnterShop();
    void LeaveShop();

    EHotelState::TYPE mState = EHotelState::NONE;
    boost::weak_ptr<TGameBase> mScreen;
    float mTimeLeft = 0.0f;
    float mTimePlayed = 0.0f;
    std::map<int, boost::shared_ptr<THotelRoom> > mRooms;
    std::vector<boost::shared_ptr<THotelElevator> > mElevators;
    std::list<boost::shared_ptr<TCustomerInfo> > mCustomerSchedule;
    std::vector<boost::shared_ptr<THotelCustomer> > mCustomers;
    // While the frame steps its guests: a step that resets the level hands
    // the guests here, so the one stepping outlives its step, and the pass
    // lets them go when it ends (cheaper than holding each guest in turn).
    bool mSteppingGuests = false;
    std::vector<boost::shared_ptr<THotelCustomer> > mGuestsLeftInPass;
    std::vector<boost::shared_ptr<TReception> > mReceptions;
    boost::shared_ptr<THotelPlayer> mPlayer;
    boost::shared_ptr<THotelConfig> mConfig;
    boost::shared_ptr<TTutorial> mTutorial;
    TClipPtr mEndOfShiftClip;
    boost::shared_ptr<Kelm::TCommandManager> mCommands;
    std::map<std::string, std::deque<boost::shared_ptr<TRequest> > > mRequestQueues;
    std::vector<boost::shared_ptr<TButton> > mHiddenButtons;
    TClipPtr mKeyClip;
    TClipPtr mDraggedCustomerClip;
    boost::weak_ptr<TGameProfile> mProfile;
    int mLastServedKind = -1;
    int mCombo = 0;
    bool mGoalReached = false;
    bool mExpertReached = false;
    bool mStartShown = false;
    bool mEndScheduled = false;
    bool mActionsHeld = false;
    bool mRightButtonDown = false;
    unsigned mRightPressesSeen = 0;  // the widget manager's right-press count at the last frame
    int mRightPressesFrame = -2;     // and its frame count then
    int mCustomersServed = 0;
    int mCustomersLost = 0;
    int mGuestsHeldShown = -1;  // the number the door's sign shows; -1 before the first look
    int mGuestsHeldWhy = 0;     // what the sign says keeps them out: desk 1, luggage store 2, both 3
    int mStarsCollected = 0;
    int mLostPoints = 0;
    int mBestCombo = 0;
    int mBankedPoints = 0;
    int mTotalPoints = 0;
    int mStartTotalPoints = 0;
    int mLevel = 0;
    int mStage = 0;

    // ---- Point effects ----
    std::vector<boost::shared_ptr<THotelPointEffect> > mPointEffects;

    // ---- The player's hand ----
    bool IsTutorialStepShown() const;
    void AdvanceTutorial();
    boost::function<void()> ChooseHandler(const std::string& name, boost::shared_ptr<Kelm::TGraphNode>& node);
    // The "...At" forms made from a pressed luggage, guest, intruder or trap.
    boost::function<void()> ChooseTargetHandler(const std::string& name, boost::shared_ptr<Kelm::TGraphNode>& node);
    // Lets go of an intruder or a trap that the retired action was aimed at.
    void ReleaseActionTarget(const TActionPtr& action);
    // A trap is claimed (no hover look, no second errand) while an errand to it
    // waits uncancelled or the servant is rung for it; `leaving` no longer counts.
    void UpdateTrapClaims(const TActionPtr& leaving = TActionPtr());
    // A refusal for full hands: the tray and the trash flash, then the queue is cleared.
    void RefuseForFullHands();
    // The tray over the player's head.
    TClipPtr TrayClip() const;
    // What says why a visit to the room is refused: with nothing `asked`, the
    // sleeping guest's marks; the bubble shown (the wish, or what took its
    // place); or the door of a room nobody is in; with the tray when the
    // player lacks what is asked.
    std::vector<TClipPtr> RoomRefusalReasons(const boost::shared_ptr<THotelRoom>& room,
                                             const boost::shared_ptr<THotelCustomer>& guest, bool asked,
                                             bool tray) const;
    // The door of the room (its "Image"; the room's clip without one): what
    // blinks for a room nobody is in.
    TClipPtr RoomDoorClip(const boost::shared_ptr<THotelRoom>& room) const;
    // An errand that finds nothing left to do: its icon shows refused and the
    // reasons blink (the door the errand went to), and the errands behind it go on.
    void EndErrandUndone(const std::vector<TClipPtr>& reasons);
    // Every refusal a person sees: the player's "Deny" gesture (when asked),
    // the clearing sound, and the refusal's reasons blinking where they are drawn.
    void SignalRefusal(const std::vector<TClipPtr>& reasons, bool gesture);
    // Blinks a drawn clip for a moment (it fades out and back, its visibility
    // untouched); it ends in the colour it had.
    void FlashClip(const TClipPtr& clip);
    // The trash's clip, where a tray of things nobody asks for is emptied.
    TClipPtr TrashClip() const;
    // The trash blinks when something on the tray stops being asked for by any
    // shown wish (the wish changed or went).
    void NoticeUnwantedHand();
    std::set<int> mUnwantedKinds;
    struct TFlash {
        Kelm::Color rest;
        int runs = 0;
    };
    std::map<TClipPtr, TFlash> mFlashes;
    void ServeQueue(const TActionQueue& queue, const boost::shared_ptr<TCharacter>& performer, bool player);
    void DropCancelled(const TActionQueue& queue);
    TClipPtr MakeActionIcon();
    // A dropped errand's icon stays a moment, crossed out, then goes; the
    // refused errand's own (`refused`) is tinted apart and blinks, a while longer.
    void ShowRefusedIcon(const TClipPtr& icon, bool refused);
    void PlayScreenSound(const std::string& id) const;
    TActionQueue mActions;
    TActionQueue mServantActions;
    // The icon of the player's errand whose hand action is running: shown
    // crossed out when that hand action refuses.
    TClipPtr mArrivedIcon;
    int mIconCounter = 0;
    bool mIconWarned = false;
    // What lay under the errand icons when they were last laid out (an icon
    // that found no free place stands over it): the frame's check lays them
    // out again only when something else comes under one.
    std::vector<std::vector<THotelIconBox> > mIconCover;
    // Input: what the last press took, and the drag.
    bool RoomRefuses(const boost::shared_ptr<THotelRoom>& room, const boost::shared_ptr<THotelCustomer>& guest) const;
    void SignalRooms(bool openEvenIfOpen);
    void CalmRooms();
    void PutDraggedClipBack(const boost::shared_ptr<THotelCustomer>& guest);
    void ReturnDraggedCustomer();
    void HighlightAt(int x, int y, bool luggage);
    bool HoldsAllPieces(const boost::shared_ptr<TLuggage>& luggage) const;
    void DropDraggedCustomer(int x, int y);
    // The clip name of a guest of the list's entry `index`, unique among the guests present.
    std::string GuestClipName(int index) const;
    // A guest dropped on a room that does not take it: the room shows why.
    void ShowDropRefused(const boost::shared_ptr<THotelRoom>& room);
    void AcceptDrop(const boost::shared_ptr<THotelCustomer>& guest, const boost::shared_ptr<THotelRoom>& room);
    // The intruders' and traps' part of a press and a release.
    void ClearPressedIntruders();
    bool PressIntruderOrTrap(int x, int y);
    bool ReleaseIntruderOrTrap(int x, int y);
    boost::shared_ptr<TLuggage> mTargetLuggage;
    boost::shared_ptr<THotelCustomer> mTargetCustomer;
    boost::shared_ptr<TVisualRequest> mPressedRequest;
    boost::shared_ptr<THotelCustomer> mDraggedCustomer;
    Kelm::KelmVector2 mDragStart;
    Kelm::KelmVector2 mDragOffset;
    TClipPtr mDraggedParent;
    // Anchor buttons and the endless health row.
    void CreateAnchorButtons(const boost::shared_ptr<Kelm::Scene>& scene, int walkMask);
    void RemoveAnchorButtons();
    std::map<std::wstring, boost::shared_ptr<TButton> > mAnchorButtons;
    boost::shared_ptr<TPatience> mHealth;

    // ---- Guests (HotelGuests.cpp) ----
    // The guest's cat leaves the intruders (and, for a lost guest, the player's hands).
    void ForgetCat(const boost::shared_ptr<THotelCustomer>& guest, bool fromHands);
    // After the guests' frame: the automatic drop, and gone guests leave.
    void UpdateGuests(float dt);
    // Entries whose reception the level lacks are dropped, one line each.
    void CheckCustomerSchedule();
    boost::shared_ptr<TLuggageStore> mLuggageStore;
    std::vector<std::pair<boost::weak_ptr<THotelCustomer>, boost::weak_ptr<TVisualRequest> > > mAnnoyances;
    bool mbAutoPlace = false;
    bool mbStoreWarned = false;
    std::map<THotelCustomer*, float> mDeskTimes;

    // ---- HUD and panels (HotelHud.cpp, HotelPanels.cpp) ----
    // The steps after a panel was opened: run at once when its layout is there,
    // else once when it has loaded, on that same panel.
    void FillBriefing(const boost::shared_ptr<TMenuBase>& panel);
    void FillLevelEnd(const boost::shared_ptr<TMenuBase>& panel);
    // Opens the row over the level and hands the panel to fill (now or after its load).
    void OpenPanel(int row, void (THotelImpl::*fill)(const boost::shared_ptr<TMenuBase>&));
    void RemoveScreenParticles();
    int GetLevelPoints() const;
    std::wstring LevelStageText() const;
    // Set once the level's end was decided: a panel filled again writes nothing.
    bool mLevelEndDecided = false;

    // Intruders, traps and the servant (HotelIntruders.cpp).
    void SetupServantAndIntruders(const TClipPtr& characters, int walkMask);
    void UpdateServant(float dt);
    void UpdateIntruders(float dt);
    void UpdateServantQueue();
    void RemoveFinishedTraps();
    std::vector<boost::shared_ptr<THotelIntruder> > mIntruders;
    std::vector<boost::shared_ptr<THotelTrap> > mTraps;
    boost::shared_ptr<THotelIgor> mIgor;
    // The trap or intruder the last left press took.
    boost::shared_ptr<THotelTrap> mTargetTrap;
    boost::shared_ptr<THotelIntruder> mTargetIntruder;

    // ---- The playing frame's own work kept between frames ----
    // Draws the lower characters later; found once, the keys' room kept.
    void SortCharacters();
    TClipPtr mCharactersClip;
    std::vector<float> mDepthKeys;
    // The HUD texts this level last wrote, by object (HotelHud.cpp).
    void SetHudText(const TClipPtr& clip, const std::string& text);
    std::vector<std::pair<boost::weak_ptr<Kelm::Clip>, std::string> > mHudTexts;
};
