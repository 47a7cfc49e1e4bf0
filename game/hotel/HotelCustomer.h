#pragma once
// The hotel's guest: it waits at the desk, is taken to a room, walks there
// through the lift and the doors, steps out to ask for one thing at a time
// while its patience runs down, and leaves in joy or in sorrow. Its kind
// ("Tag") adds behaviour: devils, grannies and Vantro requests annoy the
// floor, a Frankenstein blocks the corridor, an invisible guest flashes a
// neighbour, sleepwalkers roam their floor, a yeti asks to be combed.
//
// Sections: making and set-up; states and the frame; the walk, the room and
// leaving (HotelCustomer.cpp); requests and patience (HotelCustomerRequests.cpp);
// specials and annoyances (HotelCustomerSpecials.cpp).
#include <deque>
#include <list>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/hotel/HotelIntruder.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Customer.h"

class THotelCatIntruder;
class THotelImpl;
class THotelRoom;
class THotelTrap;
class TLuggage;
class TLuggageSlot;
class TRequest;
class TVisualRequest;
class TItem;

namespace EGuestState {
enum TYPE { RECEPTION = 0, WALKING = 1, IN_ROOM = 2, REQUEST = 3, OUTSIDE = 4, SERVING = 5, SPECIAL = 6,
            UNHAPPY = 7, HAPPY = 8 };
}

// It answers the granny and the traps (TIntruderVictim).
class THotelCustomer : public TCustomer, public TIntruderVictim {
public:
    typedef boost::shared_ptr<TVisualRequest> TRequestPtr;
    typedef boost::shared_ptr<THotelCustomer> TPtr;

    // Empty when set-up fails (the guest's destruction has run then).
    static TPtr Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                       const boost::shared_ptr<THotelCustomerConfig>& config);
    ~THotelCustomer() override;
    virtual bool Setup(const TPtr& self, const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                       const boost::shared_ptr<THotelCustomerConfig>& config);

    // ---- States and the frame ----
    void SetState(int state);
    int GetState() const override { return miState; }
    void Update(float dt) override;
    float GetSpeed() const override;
    void ShowAnimation(const TClipPtr& clip) override;
    void HideAnimation(const TClipPtr& clip) override;
    // The child named after the mood when the clip has one.
    TClipPtr ResolveAnimation(const TClipPtr& clip) override;
    // Shows the action of the state table.
    void SetAnimationForState(int state);
    void SetHovered(bool hovered);
    bool IsHovered() const { return mbHovered; }
    bool IsExited() const { return mbExited; }
    // "Normal", "Irritated", "Angry" or "Sleepwalk".
    std::string GetMood() const;

    // ---- Place, room and walk ----
    // A reception place: logged, stored, stood on.
    void SetRoom(const boost::shared_ptr<TReceptionSlot>& place) override;
    boost::shared_ptr<TReceptionSlot> GetPlace() const { return TCustomer::GetRoom(); }
    void AssignRoom(const boost::shared_ptr<THotelRoom>& room);
    boost::shared_ptr<THotelRoom> GetRoom() const { return mRoom.lock(); }
    void MoveToRoom() override;
    void ExitRoom() override;
    void BuildHitMap();
    // Plays the clip's animated images once, then the function; without one the
    // function runs after 1.5 s.
    void PlayClipOnce(const TClipPtr& clip, const TAction& done);
    void PauseClipAtStart(const TClipPtr& clip);
    // Whatever the guest was doing at its door, it gives up its room.
    void ReleaseRoom();

    // ---- Luggage ----
    const boost::shared_ptr<TLuggage>& GetLuggage() const { return mLuggage; }
    void SetLuggageStore(const boost::shared_ptr<TLuggageSlot>& place) { mLuggageStore = place; }
    boost::shared_ptr<TLuggageSlot> GetLuggageStore() const { return mLuggageStore.lock(); }
    int GetOccupancy() const;
    // The entry of the level's guest list the guest came from.
    const boost::shared_ptr<THotelCustomerConfig>& GetHotelConfig() const { return mHotelConfig; }

    // ---- Requests and patience ----
    const TRequestPtr& GetRequest() const { return mRequest; }
    const std::deque<TRequestConfig>& GetPendingRequests() const { return mPendingRequests; }
    void AddRequest(int kind, float time);
    void AddUrgentRequest(int kind, float time);
    TRequestPtr CreateRequest(int kind, float time);
    void SetCurrentRequest(const TRequestPtr& request);
    void ShowNextRequest();
    float GetPatienceTime(int kind);
    void UpdateRequestSpeed();
    bool IsSleeping() const { return mbSleeping; }

    // ---- Specials and annoyances ----
    bool IsDisturbable() const;
    void NoticeAnnoyer(const TRequestPtr& request);
    void AddTrap(const boost::shared_ptr<THotelTrap>& trap) override;
    void RemoveTrap(const boost::shared_ptr<THotelTrap>& trap) override;
    void OnGrannyArrived() override;
    void OnGrannyLeft() override;
    void NotifyPassBy(const TPtr& guest);
    void Comb(const TAction& done);
    void CatchSleepwalker();
    const TRequestPtr& GetAnnoyRequest() const { return mAnnoyRequest; }
    int GetSpecialCount() const { return miSpecialCount; }
    int GetRepeatCount() const { return miRepeatCount; }
    const TPtr& GetPartner() const { return mPartner; }
    bool IsDevil() const { return mbDevil; }
    bool IsWerewolf() const { return mbWerewolf; }
    bool IsInvisible() const { return mbInvisible; }
    bool IsDracula() const { return mbDracula; }
    bool IsHeadless() const { return mbHeadless; }
    bool IsScientist() const { return mbScientist; }
    bool IsZombie() const { return mbZombie; }
    bool IsVampire() const { return mbVampire; }
    bool IsFrankenstein() const { return mbFrankenstein; }
    bool IsWizard() const { return mbWizard; }
    bool IsFlashing() const { return mbFlashing; }

    // One "%s(%2d): %s" debug line at the level (0 events, 3 failures).
    void logCharacterEvent(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // ---- The pet (HotelCustomerPet.cpp) ----
    // Empty unless the record names a "CatTemplate".
    const boost::shared_ptr<THotelCatIntruder>& GetCat() const { return mCat; }
    // The cat leaves the level with its owner; the link is emptied.
    void ReleaseCat();

private:
    TPtr LockGuest() const;
    boost::shared_ptr<THotelImpl> GetHotel() const;
    void PlaySound(const std::string& id) const;
    // The level's nodes (its active groups) whose id is the text.
    std::vector<boost::shared_ptr<Kelm::TGraphNode> > FindNodesById(const std::string& id) const;
    // The walk and the room.
    void OpenDoors(const TAction& then);
    void CloseDoors(const TAction& then);
    void MoveDoors(bool open, const TAction& then);
    void EnterRoom(const TAction& then);
    void LeaveRoom(const TAction& then);
    void ServedStep();
    void AfterJoy();
    void WalkOut();
    void LeaveFinalLaundry();
    // The guest no longer sleeps: its room's sleep marks go.
    void StopSleeping();
    bool IsTutorialStepShown(std::string* action) const;
    bool IsTutorialRunning() const;
    bool IsTutorialFinished() const;
    bool NodeFilter(const boost::shared_ptr<TCharacter>& who, const TNodePtr& from, const TNodePtr& reached,
                    const TNodePtr& next);
    // Requests.
    void OnRequestActivated(const boost::shared_ptr<TRequest>& request);
    void OnRequestShown(const boost::shared_ptr<TRequest>& request);
    void OnRequestHidden(const boost::shared_ptr<TRequest>& request);
    void OnPatienceExpired(const boost::shared_ptr<TRequest>& request);
    void OnRequestHandled(const boost::shared_ptr<TRequest>& request);
    void OnRequestDismissed(const boost::shared_ptr<TRequest>& request);
    void OnRequestProgress(const boost::shared_ptr<TRequest>& request, float step);
    void OnRequestOver(const boost::shared_ptr<TRequest>& request, bool handled);
    void AnnounceRequest(const TRequestPtr& request);
    void DismissSilently(const TRequestPtr& request);
    void ShowIndicator(bool shown);
    // Specials.
    bool IsAnnoying(const boost::shared_ptr<TRequest>& request) const;
    void NoticeFloor(const TRequestPtr& request, bool started);
    std::vector<TPtr> GuestsOnMyFloor() const;
    void StartAnnoyance(int kind);
    void OnAnnoyanceOver(const boost::shared_ptr<TRequest>& request);
    void ForgetEndedAnnoyers();
    bool TryFlash(const TRequestPtr& request);
    void FlashArrived(const TPtr& victim);
    void ReturnFromFlash();
    bool StartSleepwalk(const TRequestPtr& request);
    void SleepwalkStep();
    void ShowSleepwalk();
    void RemovePending(int kind, bool all);

    int miState = 0;
    boost::weak_ptr<THotelRoom> mRoom;
    std::deque<TRequestConfig> mPendingRequests;
    boost::shared_ptr<TLuggage> mLuggage;
    boost::weak_ptr<TLuggageSlot> mLuggageStore;
    TClipPtr mParticle;
    std::list<boost::shared_ptr<THotelTrap> > mTraps;
    TRequestPtr mRequest;
    std::vector<boost::weak_ptr<TVisualRequest> > mAnnoyers;
    bool mbExited = false;
    bool mbHovered = false;
    bool mbDismissing = false;
    bool mbNoFloorNotice = false;
    bool mbAnnoyRequestShown = false;
    TRequestPtr mAnnoyRequest;
    bool mbDevil = false;
    bool mbWerewolf = false;
    bool mbInvisible = false;
    bool mbDracula = false;
    bool mbHeadless = false;
    bool mbFlashing = false;
    bool mbScientist = false;
    bool mbZombie = false;
    bool mbVampire = false;
    bool mbFrankenstein = false;
    bool mbWizard = false;
    int miRepeatCount = 5;
    TPtr mTarget;
    TPtr mPartner;
    int miSpecialCount = 0;
    bool mbSleeping = false;
    boost::shared_ptr<THotelCustomerConfig> mHotelConfig;
    std::vector<boost::shared_ptr<Kelm::TGraphNode> > mSleepwalkNodes;

    // ---- The pet (HotelCustomerPet.cpp) ----
    // A copy of "_library." + the template under "Characters" named after the
    // guest + "Cat", on the record "Cat"; false when it cannot be made.
    bool SetupCat(const boost::shared_ptr<IGame>& game, const TClipPtr& clip, const THotelCustomerConfig& config);
    // A Cat request: a cat still held shows, takes the guest's room node as its
    // own and wanders off.
    void SendCatOut();
    boost::shared_ptr<TItem> CatItem() const;
    boost::shared_ptr<THotelCatIntruder> mCat;

    // The luggage's pieces on the room's plates: handed over for the walk, taken back on leaving.
    void HandLuggageToRoom(const boost::shared_ptr<THotelRoom>& room, bool hand);
};

// The hotel kind of a request (its item's; -1 without one).
int HotelRequestKind(const boost::shared_ptr<TRequest>& request);
// A hotel request of the kind for the guest, waiting the time; with an item
// given (a piece of luggage) the request stands for that item.
boost::shared_ptr<TVisualRequest> MakeHotelRequest(const boost::shared_ptr<THotelCustomer>& guest, int kind, float time,
                                                   const boost::shared_ptr<TItem>& item);
