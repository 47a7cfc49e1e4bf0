// Requests: the delay and its activation, ticks and work time under a time
// scale, the final states, and the shown flag of visual requests.
#include "game/model/Request.h"

#include <gtest/gtest.h>

#include <string>

#include "game/model/Character.h"

namespace {

// A request with every event written into a log.
struct Logged {
    // The handlers set in the constructor capture this, so a Logged must stay where it was built;
    // a copy's request would still write into the first one's log.
    boost::shared_ptr<TVisualRequest> request{new TVisualRequest};
    std::string log;
    float ticked = 0.0f;

    explicit Logged(float delay, float workTime = 0.0f) {
        // Init runs before any handler is set. Even with no delay the activation event waits for
        // the first Update, so the log misses nothing.
        request->Init(request, boost::weak_ptr<void>(), boost::weak_ptr<TRequestSource>(),
                      boost::shared_ptr<TRequestConfig>(), delay);
        // Makes a handler that appends one letter and checks that the event carries this very
        // request. The log then shows which events came and in what order.
        const auto note = [this](const char* what) {
            return [this, what](const TRequest::TPtr& r) {
                EXPECT_EQ(r, request);
                log += what;
            };
        };
        request->SetOnActivated(note("A"));
        request->SetOnWorkDone(note("W"));
        request->SetOnReopened(note("R"));
        request->SetOnCompleted(note("C"));
        request->SetOnAbandoned(note("X"));
        request->SetOnShown(note("+"));
        request->SetOnHidden(note("-"));
        request->SetOnTick([this](const TRequest::TPtr&, float step) {
            log += "t";
            // The step is summed as the request hands it over, so with a speed other than 1 this
            // total is scaled time, not frame time.
            ticked += step;
        });
        if (workTime > 0.0f) request->SetWorkTime(workTime);
    }
};

TEST(Request, DelayActivatesInTheFrameItRunsOutWithoutATick) {
    Logged r(2.0f);
    EXPECT_EQ(r.request->GetState(), TRequest::kPending);
    // 2.0 - 1.5 leaves 0.5, and the next step takes exactly that. These values are exact in
    // binary, so the zero is met without rounding.
    r.request->Update(1.5f);
    EXPECT_EQ(r.log, "");
    r.request->Update(0.5f);  // exactly 0 left counts as run out for a positive delay
    EXPECT_EQ(r.log, "A");
    EXPECT_EQ(r.request->GetState(), TRequest::kActive);
    EXPECT_EQ(r.request->GetDelayLeft(), 0.0f);
    r.request->Update(0.25f);
    r.request->Update(0.25f);
    EXPECT_EQ(r.log, "Att");

    Logged now(0.0f);
    // With no delay the state reads active at once, though the activation event has not been sent
    // yet.
    EXPECT_EQ(now.request->GetState(), TRequest::kActive);
    EXPECT_EQ(now.request->GetDelay(), 0.0f);
    now.request->Update(0.1f);
    EXPECT_EQ(now.log, "A");  // activation, no tick in that frame
    now.request->Update(0.1f);
    EXPECT_EQ(now.log, "At");
}

TEST(Request, TimeScaleDoublesTicksAndFinishesTheWorkEarly) {
    Logged r(0.0f, 3.0f);
    r.request->SetSpeed(2.0f);
    EXPECT_EQ(r.request->GetSpeed(), 2.0f);
    r.request->Update(0.1f);  // activation
    // Each 0.5 step counts as 1.0 at speed 2, so three of them use up the work time of 3. The
    // activating frame takes nothing from it, and the last tick is sent before the work-done
    // event.
    for (int i = 0; i < 3; ++i) r.request->Update(0.5f);
    EXPECT_FLOAT_EQ(r.ticked, 3.0f);
    EXPECT_EQ(r.request->GetState(), TRequest::kWorkDone);
    EXPECT_EQ(r.log, "AtttW");
    EXPECT_EQ(r.request->GetRounds(), 1);
    EXPECT_EQ(r.request->GetRemainingPatience(), 0.0f);
}

TEST(Request, WorkDoneReopensAndFinalStatesIgnoreEverything) {
    Logged r(0.0f, 3.0f);
    r.request->FinishWork();  // not active yet: still counts as active (no delay)
    EXPECT_EQ(r.request->GetRounds(), 1);
    r.request->FinishWork();
    EXPECT_EQ(r.request->GetRounds(), 1);  // the second does nothing in state 2
    r.request->AddWorkTime(-1.0f);
    EXPECT_EQ(r.request->GetWorkTime(), 3.0f);
    // Restart sends the reopened event and fills the work left up to the full 3 again.
    r.request->Restart();
    EXPECT_EQ(r.request->GetState(), TRequest::kActive);
    EXPECT_EQ(r.request->GetWorkLeft(), 3.0f);
    r.request->AddWorkTime(1.0f);
    EXPECT_EQ(r.request->GetWorkTime(), 4.0f);
    EXPECT_EQ(r.request->GetWorkLeft(), 4.0f);
    r.request->Handle();
    EXPECT_TRUE(r.request->IsFinished());
    // The log is W, R and C by now: Handle completed the request, and no A came because Update was
    // never called before the end.
    const std::string before = r.log;
    r.request->Complete();
    r.request->Abandon();
    r.request->Reopen();
    r.request->Update(10.0f);
    EXPECT_EQ(r.log, before);
    EXPECT_EQ(before, "WRC");
    // The work time can still be set after the end; a negative value becomes 0.
    r.request->SetWorkTime(-2.0f);
    EXPECT_EQ(r.request->GetWorkTime(), 0.0f);
}

TEST(VisualRequest, ShownOnActivationHiddenWhenOverNeverShownWhenEndedEarly) {
    Logged shown(1.0f);
    shown.request->SetShowOnActivation(true);
    shown.request->SetHideOnFinish(true);
    shown.request->Update(1.0f);
    EXPECT_TRUE(shown.request->IsShown());
    EXPECT_EQ(shown.log, "A+");
    shown.request->SetShown(true);  // no change, no event
    // Dismiss hides the request first and then reports it abandoned, hence "-" before "X".
    shown.request->Dismiss();
    EXPECT_FALSE(shown.request->IsShown());
    EXPECT_EQ(shown.log, "A+-X");

    Logged early(2.0f);
    early.request->SetShowWhenActivated(true);
    // Completed with the delay still running, it never activates, so neither a shown nor a hidden
    // event follows.
    early.request->Complete();
    early.request->Update(5.0f);
    EXPECT_FALSE(early.request->IsShown());
    EXPECT_EQ(early.log, "C");
}

TEST(Request, CarriesItsSourceAndAnEmptyItemAndGoneSelfGivesEmptyPointers) {
    const boost::shared_ptr<TCharacter> source(new TCharacter);
    TRequest* raw = new TRequest;
    boost::shared_ptr<TRequest> request(raw);
    request->Init(boost::weak_ptr<TRequest>(), boost::weak_ptr<void>(), source, boost::shared_ptr<TRequestConfig>(), 0);
    EXPECT_EQ(request->GetSource(), source);
    EXPECT_FALSE(request->GetItem());
    // Starts out filled, so the empty pointer checked below can only come from the handler having
    // run.
    TRequest::TPtr seen = request;
    request->SetOnActivated([&seen](const TRequest::TPtr& r) { seen = r; });
    request->Update(0.1f);
    EXPECT_FALSE(seen);  // the request was given no self reference
}

}  // namespace
