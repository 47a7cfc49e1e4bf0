// Timed commands and their manager.
#include "engine/scene/Command.h"

#include <gtest/gtest.h>

#include <vector>

namespace Kelm {
namespace {

struct Calls {
    std::vector<float> elapsed;
    int updates = 0;
    int ends = 0;
};

TEST(TCommand, DelayDurationAndElapsedTime) {
    struct Row {
        const char* what;
        float delay, duration;
        std::vector<float> steps;
        std::vector<float> elapsed;  // what onElapsed is told
        int ends;
        int leftAfter;               // commands still in the manager
    } rows[] = {
        {"delay ends inside the step", 0.5f, 1.0f, {0.7f}, {0.2f}, 0, 1},
        {"duration ends inside the step", 0.0f, 0.1f, {0.25f}, {0.1f}, 1, 0},
        {"waits out its delay", 1.0f, 1.0f, {0.25f, 0.25f}, {}, 0, 1},
        {"zero and zero run once", 0.0f, 0.0f, {0.1f, 0.1f}, {0.0f}, 1, 0},
    };
    for (const Row& r : rows) {
        TCommandManager manager;
        Calls calls;
        const TCommandManager::CommandPtr command = manager.AddCommandDt(
            [&calls](float dt) { calls.elapsed.push_back(dt); }, r.duration, r.delay);
        command->AddEndCallback([&calls]() { ++calls.ends; });
        for (float dt : r.steps) manager.Update(dt);
        ASSERT_EQ(calls.elapsed.size(), r.elapsed.size()) << r.what;
        for (size_t i = 0; i < r.elapsed.size(); ++i) EXPECT_NEAR(calls.elapsed[i], r.elapsed[i], 1e-6f) << r.what;
        EXPECT_EQ(calls.ends, r.ends) << r.what;
        EXPECT_EQ(manager.GetCommandCount(), r.leftAfter) << r.what;
    }
}

TEST(TCommandManager, RemovalsAndAdditionsDuringThePass) {
    TCommandManager manager;
    Calls calls;
    TCommandManager::CommandPtr self, other;
    int otherRuns = 0, lateRuns = 0;
    self = manager.AddNamedCommand(
        "self",
        [&]() {
            ++calls.updates;
            manager.RemoveCommand(self);
            manager.RemoveCommand(other);
            manager.AddCommand([&lateRuns]() { ++lateRuns; }, 0.0f, 0.0f);
            self.reset();  // the manager holds it while it runs
        },
        5.0f, 0.0f);
    self->AddEndCallback([&calls]() { ++calls.ends; });
    EXPECT_EQ(self->GetName(), "self");
    other = manager.AddCommand([&otherRuns]() { ++otherRuns; }, 5.0f, 0.0f);
    manager.Update(0.1f);
    // The removals wait for the end of the pass; the added command waits for
    // the next pass.
    EXPECT_EQ(calls.updates, 1);
    EXPECT_EQ(otherRuns, 1);
    EXPECT_EQ(lateRuns, 0);
    EXPECT_EQ(manager.GetCommandCount(), 1);
    manager.Update(0.1f);
    EXPECT_EQ(lateRuns, 1);
    EXPECT_EQ(manager.GetCommandCount(), 0);

    // A command removed in its last update still runs its end callbacks.
    TCommandManager::CommandPtr last;
    last = manager.AddCommand([&]() { manager.RemoveCommand(last); }, 0.0f, 0.0f);
    last->AddEndCallback([&calls]() { ++calls.ends; });
    manager.Update(0.1f);
    EXPECT_EQ(calls.ends, 1);

    // Inactive commands never run and go at the next pass.
    manager.AddCommand([&otherRuns]() { ++otherRuns; }, 1.0f, 0.0f)->SetActive(false);
    manager.Update(0.1f);
    EXPECT_EQ(otherRuns, 1);
    EXPECT_EQ(manager.GetCommandCount(), 0);

    manager.AddCommand([]() {}, 1.0f, 0.0f);
    manager.AddCommand([]() {}, 1.0f, 0.0f);
    manager.RemoveAllCommands();
    manager.Update(0.0f);
    EXPECT_EQ(manager.GetCommandCount(), 0);
}

TEST(TCommandUpdateCounter, SkipsUpdatesBeforeItStarts) {
    TCommandManager manager;
    int runs = 0;
    boost::shared_ptr<TCommandUpdateCounter> counter(
        new TCommandUpdateCounter(TCommand::Callback([&runs]() { ++runs; }), 0.0f, 0.0f));
    counter->SetSkipCount(2);
    manager.AddCommand(counter);
    manager.Update(0.1f);
    manager.Update(0.1f);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(manager.GetCommandCount(), 1);
    manager.Update(0.1f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(manager.GetCommandCount(), 0);
}

TEST(TCommandWithStops, AlternatesRunAndPausePeriods) {
    std::vector<float> elapsed;
    TCommandWithStops command(TCommand::ElapsedCallback([&elapsed](float dt) { elapsed.push_back(dt); }), 10.0f,
                              0.125f);
    command.SetPeriods(0.5f, 0.25f);
    // The delay's overshoot (0.125) already counts against the first run period.
    const float steps[] = {0.25f, 0.125f, 0.125f, 0.125f, 0.125f, 0.25f, 0.25f, 0.125f};
    for (float dt : steps) command.Update(dt);
    // Run (0.125 after the delay, then 0.125 x 3 ending the period); pause (one
    // silent step, then the 0.25 step ends it and the next run starts with the
    // 0.125 left over); run on.
    const std::vector<float> expected = {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.25f, 0.125f};
    EXPECT_EQ(elapsed, expected);
}

// A run period that ends inside a frame: only the part of the step inside the
// period runs, and the rest is taken off the following pause, which so ends
// that much sooner.
TEST(TCommandWithStops, ARunPeriodEndingInsideAFrameShortensTheFollowingPause) {
    struct Case {
        const char* what;
        std::vector<float> steps;
        std::vector<float> elapsed;
    } cases[] = {
        // Run 0.5: 0.375, then 0.125 of the 0.25 step; the 0.125 over leaves 0.375 of
        // the pause, so the second 0.25 pause step ends it with 0.125 to run.
        {"a quarter over", {0.375f, 0.25f, 0.25f, 0.25f}, {0.375f, 0.125f, 0.125f}},
        // 0.25 over: the pause has 0.25 left, ended by the next step at once.
        {"half over", {0.25f, 0.5f, 0.375f}, {0.25f, 0.25f, 0.125f}},
    };
    for (const Case& c : cases) {
        std::vector<float> elapsed;
        TCommandWithStops command(TCommand::ElapsedCallback([&elapsed](float dt) { elapsed.push_back(dt); }),
                                  10.0f, 0.0f);
        command.SetPeriods(0.5f, 0.5f);
        for (float dt : c.steps) command.Update(dt);
        EXPECT_EQ(elapsed, c.elapsed) << c.what;
    }
}

}  // namespace
}  // namespace Kelm
