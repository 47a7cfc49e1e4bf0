#pragma once
// The logic of one hotel level: it finds its objects in the level scene, owns
// the game objects that live on them and runs the level's states (briefing,
// play, waiting under another screen, level end, upgrade shop). The model
// objects reach it through IGame and hold it weakly.
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Geometry.h"
#include "game/hotel/HotelDoor.h"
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
class TGameBase;
class TGameProfile;
class THotelConfig;
class TReception;
class TRoomConfig;
class THotelIgor;
class THotelIntruder;
class THotelGrannyIntruder;
class THotelTrap;

namespace EHotelState {
enum TYPE { NONE = 0, BRIEFING = 1, PLAYING = 2, WAITING = 3, LEVEL_END = 4, SHOP = 5 };
}

// The player of a hotel level; what it carries comes with the hand actions.
class THotelPlayer : public TPlayerCharacter {
public:
    int GetUnbankedPoints() const { return mUnbankedPoints; }
    void SetUnbankedPoints(int points) { mUnbankedPoints = points; }
    bool HoldsKind(int /*kind*/) const { return false; }
    bool HasKind(int kind) const { return HoldsKind(kind); }

private:
    int mUnbankedPoints = 0;
};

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
    void Retry() override {}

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
    void SpawnCustomers() {}
    void UpdateHud() {}
    bool CanBuyAnyUpgrade() const { return false; }
    void BankPoints(int /*points*/) {}
    void StopActions(bool /*silent*/) {}
    void ShowBriefing();
    void ShowLevelEnd();
    void OnMouseMove(int /*x*/, int /*y*/) {}
    void OnClick(int /*x*/, int /*y*/) {}
    void OnMouseUp(int /*x*/, int /*y*/, int /*button*/) {}

    // The first node of the level's graph with that id; empty when none.
    boost::shared_ptr<Kelm::TGraphNode> FindNode(const std::string& id) const;
    boost::shared_ptr<Kelm::TGraphNode> FindNodeById(const std::string& id) const { return FindNode(id); }
    // The first node with that name.
    boost::shared_ptr<Kelm::TGraphNode> FindNodeByName(const std::string& name) const;

    // A guest that has arrived: updated every playing frame, in arrival order.
    void AddCustomer(const boost::shared_ptr<TCharacter>& customer) { mCustomers.push_back(customer); }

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
    // The frame-delay counter of the briefing, level-end and shop states.
    static int& FrameDelay();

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
    void AnnounceGoal(const boost::shared_ptr<TGameBase>& screen);
    void ApplyUpgrades();
    void ShowRootChild(const std::string& name, bool visible);
    void EnterShop();
    void LeaveShop();

    EHotelState::TYPE mState = EHotelState::NONE;
    boost::weak_ptr<TGameBase> mScreen;
    float mTimeLeft = 0.0f;
    float mTimePlayed = 0.0f;
    std::map<int, boost::shared_ptr<THotelRoom> > mRooms;
    std::vector<boost::shared_ptr<THotelElevator> > mElevators;
    std::list<boost::shared_ptr<TCustomerInfo> > mCustomerSchedule;
    std::vector<boost::shared_ptr<TCharacter> > mCustomers;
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
    int mCustomersServed = 0;
    int mCustomersLost = 0;
    int mStarsCollected = 0;
    int mLostPoints = 0;
    int mBestCombo = 0;
    int mBankedPoints = 0;
    int mTotalPoints = 0;
    int mStartTotalPoints = 0;
    int mLevel = 0;
    int mStage = 0;

    // Intruders, traps and the servant (HotelIntruders.cpp).
    void SetupServantAndIntruders(const TClipPtr& characters, int walkMask);
    void UpdateServant(float dt);
    void UpdateIntruders(float dt);
    void UpdateServantQueue();
    void RemoveFinishedTraps();
    void PlaceServantAtHome();
    std::vector<boost::shared_ptr<THotelIntruder> > mIntruders;
    std::vector<boost::shared_ptr<THotelTrap> > mTraps;
    boost::shared_ptr<THotelIgor> mIgor;
};
