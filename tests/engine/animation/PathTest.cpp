// Paths and the path walker: circle arcs, Bezier segments, a walker chaining
// paths on a clip, start conditions, end notifications, and paths whose
// duration is 0, negative or not a number.
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Path.h"
#include "engine/scene/Clip.h"

using namespace Kelm;

namespace {

const float kTol = 1e-3f;

void ExpectNear(const KelmVector2& actual, float x, float y, float tol = kTol) {
    EXPECT_NEAR(actual.x, x, tol);
    EXPECT_NEAR(actual.y, y, tol);
}

// The walker's queue with an end notification counting per path.
boost::shared_ptr<Path> Counted(Path* path, int& calls) {
    path->SetEndNotification([&calls]() {
        ++calls;
        return true;
    });
    return boost::shared_ptr<Path>(path);
}

}  // namespace

TEST(CirclePath, ArcsStartAtTheirStartAndEndAcrossTheCircle) {
    struct Case {
        float radius, start, sweep, speed;
        float centreX, centreY, midX, midY, endX, endY;
    } cases[] = {
        {10, 0, 180, 40, 10, 0, 10, 10, 20, 0},
        {20, 180, 180, 80, -20, 0, -20, -20, -40, 0},
        // The sweep's sign does not change the direction.
        {20, 180, -180, 80, -20, 0, -20, -20, -40, 0},
        // A negative speed runs the other way round.
        {10, 0, 180, -40, 10, 0, 10, -10, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        CirclePath path(c.radius, c.start, c.sweep, c.speed);
        const float d = path.GetDuration();
        EXPECT_NEAR(d, kPi / 4.0f, 1e-5f);
        ExpectNear(path.mCentre, c.centreX, c.centreY);
        ExpectNear(path.PointAt(0.0f), 0.0f, 0.0f);
        ExpectNear(path.PointAt(d / 2.0f), c.midX, c.midY);
        ExpectNear(path.PointAt(d), c.endX, c.endY);
    }
}

TEST(BezierPath, EveryThirdPointAfterTheFirstCompletesASegment) {
    const struct {
        int points, segments;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {10, 3}};
    for (const auto& c : cases) {
        cBezierPath path;
        for (int i = 0; i < c.points; ++i) {
            const float p[2] = {static_cast<float>(i), 0.0f};
            path.AddPoint(p);
        }
        EXPECT_EQ(path.GetSegmentCount(), c.segments) << c.points << " points";
        EXPECT_EQ(path.mSegments.size(), static_cast<size_t>(c.segments));
    }
    // No complete segment: the origin of the path's own coordinates.
    cBezierPath empty;
    ExpectNear(empty.PointAt(0.5f), 0.0f, 0.0f);
}

TEST(BezierPath, PointsFollowTheCurveAndStopJustBeforeItsEnd) {
    const float pts[7][2] = {{0, 0}, {30, 90}, {60, -30}, {90, 0}, {120, 30}, {150, 60}, {180, 0}};
    // The cubic through four control points at parameter s.
    auto curve = [&](int first, float s) {
        const float a = (1 - s) * (1 - s) * (1 - s), b = 3 * s * (1 - s) * (1 - s), c = 3 * s * s * (1 - s),
                    d = s * s * s;
        return KelmVector2(a * pts[first][0] + b * pts[first + 1][0] + c * pts[first + 2][0] + d * pts[first + 3][0],
                           a * pts[first][1] + b * pts[first + 1][1] + c * pts[first + 2][1] + d * pts[first + 3][1]);
    };

    cBezierPath one;
    for (int i = 0; i < 4; ++i) one.AddPoint(pts[i]);
    one.mDuration = 2.0f;
    const KelmVector2 half = curve(0, 0.5f);
    ExpectNear(one.PointAt(1.0f), half.x, half.y);
    ExpectNear(one.PointAt(0.0f), 0.0f, 0.0f);
    // Past the end and at u = 0.999 alike; the last control point is never reached.
    const KelmVector2 late = one.PointAt(1.998f);
    EXPECT_EQ(one.PointAt(5.0f), late);
    EXPECT_NE(late, KelmVector2(90.0f, 0.0f));
    // Before the start: the first point.
    ExpectNear(one.PointAt(-3.0f), 0.0f, 0.0f);

    // Two segments share the duration equally, whatever their lengths.
    cBezierPath two;
    for (const auto& p : pts) two.AddPoint(p);
    two.mOrigin = KelmVector2(5.0f, -5.0f);
    const KelmVector2 q1 = curve(0, 0.5f), q2 = curve(3, 0.5f);
    ExpectNear(two.PointAt(0.25f), q1.x + 5.0f, q1.y - 5.0f);
    ExpectNear(two.PointAt(0.75f), q2.x + 5.0f, q2.y - 5.0f);

    // Clone as a clip content copies the curve (the other paths give none).
    std::unique_ptr<TClipContent> copy(two.Clone());
    ASSERT_TRUE(copy);
    ExpectNear(static_cast<cBezierPath&>(*copy).PointAt(0.75f), q2.x + 5.0f, q2.y - 5.0f);
    EXPECT_EQ(CirclePath(10, 0, 180, 40).Clone(), nullptr);
}

TEST(PathWalker, ChainsPathsCarryingLeftOverTimeWithinOneUpdate) {
    const Clip::Ptr clip = Clip::Create("walker");
    clip->SetPosition(100.0f, 50.0f);
    int firstEnds = 0, secondEnds = 0;
    PathWalker walker(clip);
    walker.mPaths.push_back(Counted(new CirclePath(10, 0, 180, 40), firstEnds));
    walker.mPaths.push_back(Counted(new CirclePath(20, 180, 180, 80), secondEnds));
    EXPECT_NEAR(walker.GetTotalDuration(), kPi / 2.0f, 1e-5f);

    walker.mUpdate(1.0f);
    // The first circle's end point plus the second circle at the carried-over time.
    const KelmVector2 second = CirclePath(20, 180, 180, 80).PointAt(1.0f - kPi / 4.0f);
    ExpectNear(clip->GetTranslation(), 100.0f + 20.0f + second.x, 50.0f + second.y);
    EXPECT_EQ(firstEnds, 1);
    EXPECT_EQ(secondEnds, 0);
    ASSERT_EQ(walker.mPaths.size(), 1u);

    walker.mUpdate(1.0f);
    ExpectNear(clip->GetTranslation(), 100.0f + 20.0f - 40.0f, 50.0f);
    EXPECT_EQ(firstEnds, 1);
    EXPECT_EQ(secondEnds, 1);
    EXPECT_TRUE(walker.mPaths.empty());
    walker.mUpdate(1.0f);  // an empty queue does nothing
    ExpectNear(clip->GetTranslation(), 80.0f, 50.0f);
}

TEST(PathWalker, StartConditionHoldsThePathWithoutCountingTheTime) {
    const Clip::Ptr clip = Clip::Create("walker");
    bool open = false;
    boost::shared_ptr<Path> line(new LinePath(KelmVector2(10.0f, 0.0f), 100.0f));
    line->SetStartCondition([&open]() { return open; });
    const boost::shared_ptr<PathWalker> walker(new PathWalker(clip));
    walker->mPaths.push_back(line);
    TCommandManager commands;
    StartPathWalker(walker, commands, 0.0f);

    for (int i = 0; i < 3; ++i) commands.Update(0.5f);
    EXPECT_EQ(clip->GetTranslation(), KelmVector2(0.0f, 0.0f));
    open = true;
    commands.Update(0.5f);
    ExpectNear(clip->GetTranslation(), 5.0f, 0.0f);
    // Once started the condition is not asked again.
    open = false;
    commands.Update(0.5f);
    ExpectNear(clip->GetTranslation(), 10.0f, 0.0f);
}

TEST(PathWalker, TimePassesAndPathsCompleteWhenTheTargetIsGone) {
    Clip::Ptr clip = Clip::Create("walker");
    int ends = 0;
    PathWalker walker(clip);
    walker.mPaths.push_back(Counted(new LinePath(KelmVector2(10.0f, 0.0f), 10.0f), ends));
    clip.reset();
    walker.mUpdate(0.6f);
    EXPECT_EQ(ends, 0);
    walker.mUpdate(0.6f);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(walker.mPaths.empty());
}

TEST(PathWalker, LoopingQueueCyclesAndLastsForEver) {
    const Clip::Ptr clip = Clip::Create("walker");
    int ends = 0;
    PathWalker walker(clip);
    walker.mLoop = true;
    walker.mPaths.push_back(Counted(new LinePath(KelmVector2(10.0f, 0.0f), 10.0f), ends));
    walker.mPaths.push_back(Counted(new LinePath(KelmVector2(-10.0f, 0.0f), 10.0f), ends));
    EXPECT_EQ(walker.GetTotalDuration(), 3.4028235e38f);
    for (int i = 0; i < 5; ++i) walker.mUpdate(0.5f);
    EXPECT_EQ(ends, 2);
    ExpectNear(clip->GetTranslation(), 5.0f, 0.0f);
    EXPECT_EQ(walker.mPaths.size(), 2u);
}

// A path that cannot take time must neither hang the update nor put a NaN into
// the clip; a line with a length and no velocity never completes.
TEST(PathWalker, DegeneratePathsCompleteAtOnceWithoutNaN) {
    auto bezier = [](float duration) {
        cBezierPath* b = new cBezierPath;
        const float pts[4][2] = {{0, 0}, {10, 10}, {20, 10}, {30, 0}};
        for (const auto& p : pts) b->AddPoint(p);
        b->mDuration = duration;
        return b;
    };
    const std::vector<Path*> paths = {
        new LinePath(KelmVector2(0.0f, 0.0f), 0.0f),  // 0 / 0
        new CirclePath(0.0f, 0.0f, 180.0f, 40.0f),     // radius 0
        new CirclePath(0.0f, 0.0f, 0.0f, 0.0f),        // nothing at all
        new CirclePath(10.0f, 0.0f, 0.0f, 0.0f),       // no sweep, no speed
        bezier(0.0f),
        bezier(-1.0f),
        bezier(std::numeric_limits<float>::quiet_NaN()),
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        const Clip::Ptr clip = Clip::Create("walker");
        int ends = 0;
        PathWalker walker(clip);
        walker.mPaths.push_back(Counted(paths[i], ends));
        walker.mPaths.push_back(Counted(new LinePath(KelmVector2(10.0f, 0.0f), 100.0f), ends));
        walker.mUpdate(0.5f);
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(std::isfinite(clip->GetTranslation().x));
        EXPECT_TRUE(std::isfinite(clip->GetTranslation().y));
        EXPECT_TRUE(std::isfinite(clip->GetWorldMatrix().m20));
    }

    // Length but no velocity: waits for ever, without moving.
    const Clip::Ptr clip = Clip::Create("walker");
    int ends = 0;
    PathWalker stuck(clip);
    stuck.mPaths.push_back(Counted(new LinePath(KelmVector2(0.0f, 0.0f), 10.0f), ends));
    for (int i = 0; i < 10; ++i) stuck.mUpdate(100.0f);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(clip->GetTranslation(), KelmVector2(0.0f, 0.0f));
}

TEST(PathWalker, LoopOfInstantPathsMakesOnePassPerUpdate) {
    const Clip::Ptr clip = Clip::Create("walker");
    int ends = 0;
    PathWalker walker(clip);
    walker.mLoop = true;
    for (int i = 0; i < 3; ++i) walker.mPaths.push_back(Counted(new LinePath(), ends));
    walker.mUpdate(0.1f);
    EXPECT_EQ(ends, 3);
    walker.mUpdate(0.1f);
    EXPECT_EQ(ends, 6);
    EXPECT_EQ(walker.mPaths.size(), 3u);
}

TEST(PathWalker, StartedCommandRunsForTheWalkersDuration) {
    const Clip::Ptr clip = Clip::Create("spiral");
    const boost::shared_ptr<PathWalker> walker(new PathWalker(clip));
    walker->AppendCirclePath(CirclePath(10, 0, 180, 40)).AppendCirclePath(CirclePath(20, 180, 180, 80));
    TCommandManager commands;
    const boost::shared_ptr<TCommand> command = StartPathWalker(walker, commands, 0.25f);
    EXPECT_NEAR(command->GetDuration(), kPi / 2.0f, 1e-5f);
    for (int i = 0; i < 200 && commands.GetCommandCount() > 0; ++i) commands.Update(0.02f);
    EXPECT_EQ(commands.GetCommandCount(), 0);
    ExpectNear(clip->GetTranslation(), -20.0f, 0.0f);
}
