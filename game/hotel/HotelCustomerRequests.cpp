// The guest's requests and patience: making a request and wiring it to the
// guest, the next request, and what activation, showing, expiry, handling and
// dismissal do.
#include <cstdio>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelItem.h"
#include "game/hotel/HotelRequest.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Application.h"
#include "game/model/Config.h"
#include "game/model/GameBase.h"
#include "game/model/HotelKinds.h"
#include "game/model/Item.h"
#include "game/model/Patience.h"
#include "game/model/Request.h"
#include "game/model/Tutorial.h"
#include "game/model/UpgradeConfig.h"

int HotelRequestKind(const boost::shared_ptr<TRequest>& request) {
    const boost::shared_ptr<TItem> item = request ? request->GetItem() : boost::shared_ptr<TItem>();
    return item ? item->GetKind() : -1;
}

boost::shared_ptr<TVisualRequest> MakeHotelRequest(const boost::shared_ptr<THotelCustomer>& guest, int kind, float time,
                                                   const boost::shared_ptr<TItem>& item) {
    const boost::shared_ptr<IGame> game = guest ? guest->GetGame() : boost::shared_ptr<IGame>();
    // The request also carries a record of its kind, which the hand's code reads.
    const boost::shared_ptr<TRequestConfig> config(new TRequestConfig);
    config->kind = kind;
    config->time = time;
    const boost::shared_ptr<THotelRequest> request(new THotelRequest);
    const boost::shared_ptr<TItem> own = item ? item : boost::shared_ptr<TItem>(THotelItem::Create(kind, game, request));
    request->TVisualRequest::Init(request, game, guest, config, time);
    request->SetItem(own);
    return request;
}

namespace {

int KindOf(const boost::shared_ptr<TRequest>& request) { return HotelRequestKind(request); }

}  // namespace

// ---- Making and wiring requests ----

void THotelCustomer::AddRequest(int kind, float time) { SetCurrentRequest(CreateRequest(kind, time)); }

void THotelCustomer::AddUrgentRequest(int kind, float time) {
    // The desk request of a guest stepping into its room is not brought back:
    // in the room nothing serves it and the guest would wait until it left unhappy.
    if (mRequest && KindOf(mRequest) == 11) {
        DismissSilently(mRequest);
    } else if (mRequest) {
        TRequestConfig again;
        again.kind = KindOf(mRequest);
        again.time = time + 0.01f;
        again.chance = 1.0f;
        mPendingRequests.push_front(again);
        mbNoFloorNotice = false;
        DismissSilently(mRequest);
    }
    AddRequest(kind, time);
}

void THotelCustomer::DismissSilently(const TRequestPtr& request) {
    if (!request || request->IsOver()) return;
    const bool was = mbDismissing;
    mbDismissing = true;
    request->Dismiss();
    mbDismissing = was;
}

THotelCustomer::TRequestPtr THotelCustomer::CreateRequest(int kind, float time) {
    const TPtr self = LockGuest();
    // A Luggage request stands for the next piece, a Cat request for the pet.
    const boost::shared_ptr<TItem> item = kind == 0 && mLuggage ? mLuggage->FirstOpen()
                                          : kind == 15              ? CatItem()
                                                                    : boost::shared_ptr<TItem>();
    const TRequestPtr request = MakeHotelRequest(self, kind, time, item);
    const boost::weak_ptr<THotelCustomer> weak = self;
    typedef void (THotelCustomer::*THandler)(const boost::shared_ptr<TRequest>&);
    const auto bind = [weak](THandler handler) {
        return TRequest::TEvent([weak, handler](const boost::shared_ptr<TRequest>& r) {
            if (const TPtr guest = weak.lock()) ((*guest).*handler)(r);
        });
    };
    request->SetOnActivated(bind(&THotelCustomer::OnRequestActivated));
    request->SetOnShown(bind(&THotelCustomer::OnRequestShown));
    request->SetOnHidden(bind(&THotelCustomer::OnRequestHidden));
    request->SetOnExpired(bind(&THotelCustomer::OnPatienceExpired));
    request->SetOnHandled(bind(&THotelCustomer::OnRequestHandled));
    request->SetOnDismissed(bind(&THotelCustomer::OnRequestDismissed));
    request->SetOnProgress([weak](const boost::shared_ptr<TRequest>& r, float step) {
        if (const TPtr guest = weak.lock()) guest->OnRequestProgress(r, step);
    });
    request->SetShowOnActivation(true);
    request->SetHideOnFinish(true);
    request->SetPatience(GetPatienceTime(kind));
    // An open request that is replaced goes quietly.
    if (mRequest && mRequest != request && !mRequest->IsOver()) DismissSilently(mRequest);
    mRequest = request;
    UpdateRequestSpeed();
    return request;
}

void THotelCustomer::SetCurrentRequest(const TRequestPtr& request) {
    if (mRequest && request != mRequest && !mRequest->IsOver()) DismissSilently(mRequest);
    mRequest = request;
    if (HotelRequestKind(request) == 15) SendCatOut();
    if (request)
        if (const boost::shared_ptr<THotelImpl> hotel = GetHotel())
            hotel->RecordRequest(GetClip() ? GetClip()->GetName() : std::string(), request);
}

void THotelCustomer::ShowNextRequest() {
    if (mbDismissing) return;
    if (mPendingRequests.empty()) {
        SetState(mPatience && mPatience->GetLevel() > 0 ? EGuestState::HAPPY : EGuestState::UNHAPPY);
        return;
    }
    std::string action;
    const bool stepShown = IsTutorialStepShown(&action);
    if (stepShown && action != "ShowRequest") return;
    // Suitcases handed over early leave their requests with nothing to ask for,
    // and so does a trap request put back behind another urgent one once the
    // trap is gone: nothing could clear it, and the guest would wait there
    // until it left unhappy.
    while (!mPendingRequests.empty() &&
           ((mPendingRequests.front().kind == 0 && mLuggage && mLuggage->CountOpen() == 0) ||
            (mPendingRequests.front().kind == 12 && mTraps.empty())))
        mPendingRequests.pop_front();
    if (mPendingRequests.empty()) {
        SetState(mPatience && mPatience->GetLevel() > 0 ? EGuestState::HAPPY : EGuestState::UNHAPPY);
        return;
    }
    const TRequestConfig next = mPendingRequests.front();
    mPendingRequests.pop_front();
    AddRequest(next.kind, next.time);
    if (stepShown) {
        const boost::shared_ptr<IGame> game = GetGame();
        if (const boost::shared_ptr<TTutorial> tutorial = game ? game->GetTutorial() : boost::shared_ptr<TTutorial>())
            tutorial->HideAndNextStep(TTutorial::TCompletion());
    }
}

float THotelCustomer::GetPatienceTime(int kind) {
    if (kind == 19) return 0.0f;
    const float base = mHotelConfig ? mHotelConfig->patience : 30.0f;
    float bonus = 0.0f;
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TConfig> config = game ? game->GetConfig() : boost::shared_ptr<TConfig>();
    if (config) {
        const boost::shared_ptr<TGameBase> screen = game->GetOwner();
        const boost::shared_ptr<TApplication> app = screen ? screen->GetOwnerApplication() : boost::shared_ptr<TApplication>();
        if (const boost::shared_ptr<TLevelConfig> level = config->GetCurrentLevelConfig())
            bonus += level->GetPatienceModifier(app);
        const boost::shared_ptr<THotelRoom> room = GetRoom();
        const std::vector<TNodePtr> nodes =
            FindNodesById((room && room->GetClip() ? room->GetClip()->GetName() : std::string()) + "Def");
        const std::string floorOfRoom = nodes.empty() ? std::string() : nodes.front()->id.substr(0, 7);
        for (const auto& entry : config->upgradeConfigs) {
            const boost::shared_ptr<TUpgrade> step = entry.second ? entry.second->GetCurrentUpgrade() : boost::shared_ptr<TUpgrade>();
            const boost::shared_ptr<TValueSet> values = step ? step->GetValueSet() : boost::shared_ptr<TValueSet>();
            if (!values) continue;
            if (kind == 11) {
                if (values->values.size() >= 2) bonus += values->values[1];
            } else if (values->values.size() >= 3 &&
                       (nodes.empty() || entry.first.substr(0, 7) == floorOfRoom)) {
                bonus += values->values[2];
            }
        }
    }
    const float extra = bonus * base / 100.0f;
    const int percent = base != 0.0f ? static_cast<int>(100.0f * extra / base) : 0;
    if (extra > 0.0f) logCharacterEvent(0, "+%.2fs patience bonus (%d%%)", extra, percent);
    else if (extra < 0.0f) logCharacterEvent(0, "-%.2fs patience bonus (%d%%)", -extra, percent);
    else logCharacterEvent(0, "No patience bonus");
    return base + extra;
}

void THotelCustomer::UpdateRequestSpeed() {
    if (!mRequest) return;
    const int kind = KindOf(mRequest);
    const bool indicator = mPatience && mPatience->GetContainer() && mPatience->GetContainer()->IsVisible();
    const bool fast = kind == 16 || kind == 17 || (mAnnoyRequest && !mAnnoyRequest->IsOver()) || (kind == 18 && indicator);
    const float speed = fast ? 2.0f : 1.0f;
    const float old = mRequest->GetSpeed();
    if (speed - old > 0.01f || old - speed > 0.01f) {
        logCharacterEvent(0, "Settiing multipler to %.2f", speed);
        mRequest->SetSpeed(speed);
    }
}

// ---- What a request's events do ----

void THotelCustomer::OnRequestActivated(const boost::shared_ptr<TRequest>& r) {
    const TRequestPtr request = boost::dynamic_pointer_cast<TVisualRequest>(r);
    const int kind = KindOf(r);
    if (kind == 18) {
        if (const boost::shared_ptr<THotelRoom> room = GetRoom()) {
            const boost::weak_ptr<THotelCustomer> weak = LockGuest();
            room->StartProgress(5.0f, [weak]() {
                const TPtr guest = weak.lock();
                if (!guest) return;
                guest->ShowIndicator(true);
                guest->PlaySound("SOUND_QX_EVENT_NEW_REQUEST");
                guest->UpdateRequestSpeed();
            });
        }
    } else if (kind == 24) {
        if (!StartSleepwalk(request)) return;
    } else if (kind == 19) {
        int listeners = 0;
        for (const TPtr& other : GuestsOnMyFloor())
            if (!other->IsWerewolf() && other->IsDisturbable()) ++listeners;
        if (listeners > 0) {
            PlaySound("SOUND_QX_ACTION_VANTRO");
        } else {
            logCharacterEvent(2, "Cannot howl - no interesting listeners on the same floor.");
            mbNoFloorNotice = true;
            if (request) request->Dismiss();
            mbNoFloorNotice = false;
            return;
        }
    }
    if (mbInvisible && kind != 9 && kind != 10 && TryFlash(request)) return;
    if (IsAnnoying(r)) NoticeFloor(request, true);
}

void THotelCustomer::OnRequestShown(const boost::shared_ptr<TRequest>& r) {
    const TRequestPtr request = boost::dynamic_pointer_cast<TVisualRequest>(r);
    const int kind = KindOf(r);
    if (kind == 13 || kind == 14) {
        // The guest stays in; the mess or the pool shows in the room, and so do
        // the guest's hearts, since the chore's patience runs there.
        if (const boost::shared_ptr<THotelRoom> room = GetRoom()) room->ShowChore(true, request);
        ShowIndicator(true);
        return;
    }
    if (kind == 18) {
        AnnounceRequest(request);
        return;
    }
    if (kind == 24) {
        ShowSleepwalk();
        return;
    }
    // A guest that comes out to ask is awake: the sleep marks would otherwise
    // stand beside its bubble, and a person could not tell whether the room
    // takes a delivery (it does).
    if ((miState == EGuestState::IN_ROOM || miState == EGuestState::OUTSIDE) && mbSleeping) StopSleeping();
    const boost::weak_ptr<THotelCustomer> weak = LockGuest();
    switch (miState) {
    case EGuestState::IN_ROOM:
        LeaveRoom([weak, request]() {
            const TPtr guest = weak.lock();
            if (!guest || request != guest->mRequest || request->IsOver()) return;
            guest->AnnounceRequest(request);
            guest->SetState(EGuestState::REQUEST);
        });
        break;
    case EGuestState::OUTSIDE:
        AnnounceRequest(request);
        SetState(EGuestState::REQUEST);
        break;
    case EGuestState::UNHAPPY:
    case EGuestState::HAPPY:
        AnnounceRequest(request);
        break;
    default:
        break;
    }
}

void THotelCustomer::AnnounceRequest(const TRequestPtr& request) {
    PlaySound("SOUND_QX_EVENT_NEW_REQUEST");
    const int kind = KindOf(request);
    // The singer's song shows its note in her bubble: the neighbours' bubbles
    // complain of it, and hers is the one a click on her room ends.
    if (const boost::shared_ptr<THotelRoom> room = GetRoom()) room->ShowRequest(kind != 9, request);
}

void THotelCustomer::OnRequestHidden(const boost::shared_ptr<TRequest>& r) {
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    if (!room) return;
    room->RemoveRequest(r);
    const int kind = KindOf(r);
    if (kind == 13 || kind == 14) room->ShowChore(false, r);
}

void THotelCustomer::OnPatienceExpired(const boost::shared_ptr<TRequest>& r) {
    if (!r) return;
    r->Restart();
    const int kind = KindOf(r);
    // A chore shows in the room with its guest inside: if its patience did not
    // run there, a chore nobody rings the servant for would keep the guest, and
    // the day's end, waiting for ever.
    const bool counts = miState == EGuestState::RECEPTION || miState == EGuestState::REQUEST ||
                        (miState == EGuestState::WALKING && mPartner) || kind == 18 || kind == 13 || kind == 14 ||
                        IsTutorialStepShown(nullptr);
    if (!counts) return;
    int level = mPatience ? mPatience->GetLevel() : 0;
    if (!IsTutorialRunning() && mPatience) {
        --level;
        mPatience->SetLevel(level);
    }
    if (level > 0) {
        const float penalty = mHotelConfig ? mHotelConfig->patiencePenalty : 30.0f;
        float length = GetPatienceTime(kind) - static_cast<float>(mPatience->GetSlotCount() - level) * penalty;
        if (length <= 0.0f) {
            logCharacterEvent(0,
                              "Base customer patience is too low or patience penalty is to high. Resulting patience "
                              "is %.2f, setting to one second.",
                              length);
            length = 1.0f;
        }
        r->SetPatience(length);
        SetAnimationForState(miState);
    } else {
        SetState(EGuestState::UNHAPPY);
    }
}

void THotelCustomer::OnRequestHandled(const boost::shared_ptr<TRequest>& r) { OnRequestOver(r, true); }

void THotelCustomer::OnRequestDismissed(const boost::shared_ptr<TRequest>& r) { OnRequestOver(r, false); }

void THotelCustomer::OnRequestOver(const boost::shared_ptr<TRequest>& r, bool handled) {
    const TRequestPtr request = boost::dynamic_pointer_cast<TVisualRequest>(r);
    const int kind = KindOf(r);
    if (miState == EGuestState::REQUEST || (handled && miState == EGuestState::SERVING)) SetState(EGuestState::OUTSIDE);
    if (handled) PlaySound("SOUND_QX_ACTION_REQUEST_HANDLED");
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    if (kind == 18 && room) StopSleeping();
    if (mTarget) {
        mTarget->ReturnFromFlash();
        mTarget.reset();
    }
    if (handled && kind != 11 && mPatience && mPatience->GetLevel() < 5) mPatience->SetLevel(mPatience->GetLevel() + 1);
    mbAnnoyRequestShown = false;
    miSpecialCount = 0;
    if (mAnnoyRequest) {
        const TRequestPtr annoyance = mAnnoyRequest;
        annoyance->Dismiss();
    }
    if (IsAnnoying(r)) NoticeFloor(request, false);
    if (request == mRequest) mRequest.reset();
    if ((kind == 9 || kind == 10) && (miState == EGuestState::HAPPY || miState == EGuestState::UNHAPPY)) {
        // The final laundry: the room is free; the guest goes once its joy is over.
        const bool joyful = miState == EGuestState::HAPPY && GetAction() == 8;
        ReleaseRoom();
        if (!joyful) ExitRoom();
        return;
    }
    // A guest on its way out takes its timed service along: a wake-up call's
    // bar stood over the room until its laundry was fetched.
    if (miState == EGuestState::HAPPY || miState == EGuestState::UNHAPPY) {
        if (room) room->ResetProgress();
        return;
    }
    ShowNextRequest();
    if (miState == EGuestState::OUTSIDE) {
        EnterRoom(TAction());
    } else {
        if (miState != EGuestState::HAPPY && miState != EGuestState::UNHAPPY) ShowIndicator(false);
        if (room) room->ResetProgress();
    }
}

void THotelCustomer::OnRequestProgress(const boost::shared_ptr<TRequest>& r, float /*step*/) {
    if (!r) return;
    if (IsTutorialStepShown(nullptr)) r->SetPatience(r->GetPatience());
    if (mPatience) mPatience->ShowHalfIcon(r->GetRemainingPatience() < r->GetPatience() / 2.0f);
}
