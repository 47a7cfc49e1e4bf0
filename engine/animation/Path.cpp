#include "engine/animation/Path.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <boost/bind/bind.hpp>

#include "engine/scene/Clip.h"
#include "engine/scene/Transform.h"

namespace Kelm {

namespace {

cMatrix4x4 MakeBezierBasis() {
    static const float rows[4][4] = {{-1, 3, -3, 1}, {3, -6, 3, 0}, {-3, 3, 0, 0}, {1, 0, 0, 0}};
    cMatrix4x4 basis;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) basis.m[r][c] = rows[r][c];
    return basis;
}

// A path whose duration is not a positive number (0, negative, NaN) completes
// at once; a NaN would otherwise reach the target's matrix.
float UsableDuration(float d) { return d > 0.0f ? d : 0.0f; }

}  // namespace

const cMatrix4x4 gBezierBasis = MakeBezierBasis();

float LinePath::GetDuration() {
    // No length: done at once, also for zero velocity (0 / 0).
    if (mLength == 0.0f) return 0.0f;
    const float speed = std::sqrt(mVelocity.x * mVelocity.x + mVelocity.y * mVelocity.y);
    return mLength / speed;  // infinite for zero velocity: never completes
}

CirclePath::CirclePath(float radius, float startDegrees, float sweepDegrees, float speed)
    : mRadius(radius),
      mSweep(sweepDegrees * 3.1415927f / 180.0f),
      mAngularSpeed(radius != 0.0f ? speed / radius : 0.0f) {
    const float s = startDegrees * 0.017453292f;
    mCentre = KelmVector2(radius * std::cos(s), -radius * std::sin(s));
    mPhase = s - 3.1415927f;
}

KelmVector2 CirclePath::PointAt(float t) {
    if (mRadius == 0.0f) return mCentre;
    const float a = mAngularSpeed * t + mPhase;
    return KelmVector2(mCentre.x + mRadius * std::cos(a), mCentre.y - mRadius * std::sin(a));
}

float CirclePath::GetDuration() {
    // A point circle or no sweep has nothing to travel.
    if (mRadius == 0.0f || mSweep == 0.0f) return 0.0f;
    return std::fabs(mSweep / mAngularSpeed);  // infinite for zero speed
}

void cBezierPath::AddPoint(const float* p) {
    mPoints.push_back(KelmVector3(p[0], p[1], 0.0f));
    const int complete = (static_cast<int>(mPoints.size()) - 1) / 3;
    if (complete <= mSegmentCount) return;
    cMatrix4x4 g;
    for (int row = 0; row < 4; ++row) {
        const KelmVector3& q = mPoints[3 * mSegmentCount + row];
        g.m[row][0] = q.x;
        g.m[row][1] = q.y;
        g.m[row][2] = q.z;
    }
    mSegments.push_back(gBezierBasis.Multiply(g));
    mSegmentCount = complete;
}

KelmVector2 cBezierPath::PointAt(float t) {
    // Without a usable duration the curve is passed at once: its end.
    float u = mDuration > 0.0f ? t / mDuration : 0.999f;
    if (!(u >= 0.0f)) u = 0.0f;
    u = std::min(u, 0.999f);
    if (mSegmentCount < 1) return KelmVector2(0.0f, 0.0f);
    const float b = static_cast<float>(mSegmentCount) * u;
    const int i = static_cast<int>(b);
    const float f = b - static_cast<float>(i);
    const KelmVector3 q = mSegments[i].TransformPoint(KelmVector3(f * f * f, f * f, f));
    return KelmVector2(mOrigin.x + q.x, mOrigin.y + q.y);
}

PathWalker::PathWalker(const boost::shared_ptr<Clip>& clip) {
    if (clip) mTarget = clip->GetTransform();
}

PathWalker& PathWalker::AppendCirclePath(const CirclePath& path) {
    mPaths.push_back(boost::shared_ptr<Path>(new CirclePath(path)));
    return *this;
}

float PathWalker::GetTotalDuration() {
    if (mLoop) return FLT_MAX;
    float total = 0.0f;
    for (const boost::shared_ptr<Path>& p : mPaths) total += p->GetDuration();
    return total;
}

void PathWalker::mUpdate(float dt) {
    // A queue of paths that all complete at once would otherwise cycle for
    // ever when looping: one pass over the queue per update.
    size_t completionsLeft = mPaths.size();
    while (!mPaths.empty()) {
        const boost::shared_ptr<Path> current = mPaths.front();
        if (mStartPending) {
            const Path::Condition condition = current->GetStartCondition();
            if (condition && !condition()) return;
            mStartPending = false;
        }
        const float d = UsableDuration(current->GetDuration());
        if (d > mTime) {
            mTime += dt;
            if (const boost::shared_ptr<TTransform> target = mTarget.lock()) {
                const KelmVector2 q = current->PointAt(std::min(mTime, d)) + mStartPoint;
                const KelmVector2 delta = q - mCurrentPoint;
                mCurrentPoint = q;
                target->TranslateVec(delta);
            }
        }
        if (!(d <= mTime)) return;

        if (const Path::Condition notify = current->GetEndNotification()) notify();
        mStartPending = true;
        mTime -= d;
        mCurrentPoint = mCurrentPoint + current->PointAt(d);
        mStartPoint = mCurrentPoint;
        // The notification may have changed the queue.
        if (!mPaths.empty() && mPaths.front() == current) mPaths.erase(mPaths.begin());
        if (mLoop) mPaths.push_back(current);
        // The next path starts in this frame with the carried-over time.
        dt = 0.0f;
        if (--completionsLeft == 0) return;
    }
}

boost::shared_ptr<TCommand> StartPathWalker(const boost::shared_ptr<PathWalker>& walker, TCommandManager& commands,
                                            float delay) {
    if (!walker) return boost::shared_ptr<TCommand>();
    walker->mStartPending = true;
    using boost::placeholders::_1;
    return commands.AddCommandDt(boost::bind(&PathWalker::mUpdate, walker, _1), walker->GetTotalDuration(), delay);
}

}  // namespace Kelm
