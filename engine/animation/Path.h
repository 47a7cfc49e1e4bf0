#pragma once
// Paths give a motion as a function of time: where something is t seconds after
// it set out, relative to where it set out, and how long the path lasts. A walker
// plays a queue of paths one after another on a transform, moving it only by the
// change of position at each update, so others may move the same transform.
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/ClipContent.h"
#include "engine/scene/Command.h"
#include "engine/core/KelmMatrix3.h"

namespace Kelm {

class Clip;
class TTransform;

class Path : public TRenderable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, Path& object, const unsigned int version);
public:
    typedef boost::function<bool()> Condition;

    Path() = default;
    Path(const Path&) = default;

    // Paths are not copied as clip contents, except the Bezier path.
    TClipContent* Clone() override { return nullptr; }

    virtual KelmVector2 PointAt(float t) = 0;
    virtual float GetDuration() = 0;
    virtual Path* ClonePath() = 0;
    // While set and false, a walker waits before starting the path.
    virtual void SetStartCondition(const Condition& condition) { mStartCondition = condition; }
    virtual Condition GetStartCondition() { return mStartCondition; }
    // Called once when a walker has completed the path; the result is ignored.
    virtual void SetEndNotification(const Condition& notification) { mEndNotification = notification; }
    virtual Condition GetEndNotification() { return mEndNotification; }

private:
    Condition mStartCondition;
    Condition mEndNotification;
};

// A straight line at constant velocity. Zero velocity with a length never
// completes; zero velocity without a length completes at once.
class LinePath : public Path {
public:
    LinePath() = default;
    LinePath(const KelmVector2& velocity, float length) : mVelocity(velocity), mLength(length) {}

    KelmVector2 PointAt(float t) override { return KelmVector2(mVelocity.x * t, mVelocity.y * t); }
    float GetDuration() override;
    Path* ClonePath() override { return new LinePath(*this); }

    KelmVector2 mVelocity;
    float mLength = 0.0f;
};

// A circular arc at constant speed, starting at the path's start point.
class CirclePath : public Path {
public:
    CirclePath() = default;
    // The centre lies at startDegrees from the start point (y down); a positive
    // speed runs counter-clockwise on screen. The sweep's sign does not matter.
    CirclePath(float radius, float startDegrees, float sweepDegrees, float speed);

    KelmVector2 PointAt(float t) override;
    float GetDuration() override;
    Path* ClonePath() override { return new CirclePath(*this); }

    float mRadius = 0.0f;
    float mSweep = 0.0f;
    float mAngularSpeed = 0.0f;
    float mPhase = 0.0f;
    KelmVector2 mCentre;
};

// The cubic Bezier basis, rows (-1, 3, -3, 1), (3, -6, 3, 0), (-3, 3, 0, 0), (1, 0, 0, 0).
extern const cMatrix4x4 gBezierBasis;

// A composite cubic Bezier curve traversed in a fixed time; every segment takes
// the same share of it. Consecutive segments share their end points.
class cBezierPath : public Path {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, cBezierPath& object, const unsigned int version);
public:
    cBezierPath() = default;

    TClipContent* Clone() override { return new cBezierPath(*this); }
    KelmVector2 PointAt(float t) override;
    float GetDuration() override { return mDuration; }
    Path* ClonePath() override { return new cBezierPath(*this); }

    // p holds x and y; every third point after the first completes a segment.
    void AddPoint(const float* p);
    int GetSegmentCount() const { return mSegmentCount; }

    std::vector<KelmVector3> mPoints;
    std::vector<cMatrix4x4> mSegments;
    // Packed ARGB; kept for the scene file, no effect on the path.
    int mColor = -1;
    float mDuration = 1.0f;
    int mSegmentCount = 0;
    KelmVector2 mOrigin;
};

class PathWalker {
public:
    explicit PathWalker(const boost::shared_ptr<Clip>& clip);
    virtual ~PathWalker() = default;

    PathWalker& AppendCirclePath(const CirclePath& path);
    // The largest float when looping.
    float GetTotalDuration();
    // Advances the current path by dt; a completed path hands its left-over time
    // to the next. At most one pass over the queue per call.
    void mUpdate(float dt);

    std::vector<boost::shared_ptr<Path>> mPaths;
    KelmVector2 mStartPoint;
    KelmVector2 mCurrentPoint;
    float mTime = 0.0f;
    boost::weak_ptr<TTransform> mTarget;
    bool mLoop = false;
    bool mStartPending = false;
};

// Runs the walker's update in a command of the list lasting its total duration.
boost::shared_ptr<TCommand> StartPathWalker(const boost::shared_ptr<PathWalker>& walker, TCommandManager& commands,
                                            float delay);

}  // namespace Kelm
