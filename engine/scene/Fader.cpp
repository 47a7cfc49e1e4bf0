/*
 * Keeps an opacity value between two limits and draws an image with it. The sine and ramping
 * faders compute a new value in Update and hand it to SetValue, which applies the limits; Render
 * then turns the value into alpha. The ramping fader is a small state machine: elapsed time grows
 * within a half-cycle, and EndHalfCycle either turns the direction or halts. SetTime and the two
 * finishing methods work by rewriting that same state, so the next Update simply carries on from
 * it.
 */
#include "engine/scene/Fader.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/scene/SceneResources.h"

namespace Kelm {

namespace {

int ClampByte(float x) {
    if (x <= 0.0f) return 0;
    if (x >= 255.0f) return 255;
    return static_cast<int>(x);
}

}  // namespace

// ---- TFader ----

TFader::TFader(const std::string& imageId) : mImageId(imageId) {
    const boost::shared_ptr<Image> image = FindSceneImage(imageId);
    mImage = image;
    if (image) {
        mWidth = static_cast<int>(image->GetWidth());
        mHeight = static_cast<int>(image->GetHeight());
    }
}

// The lower limit is applied last and wins if the limits cross: with upper 0.3 and lower 0.6,
// every value becomes 0.6.
void TFader::SetValue(float x) {
    if (x > mUpperLimit) x = mUpperLimit;
    if (x < mLowerLimit) x = mLowerLimit;
    mValue = x;
}

void TFader::SetUpperLimit(float limit) { mUpperLimit = std::min(1.0f, std::max(0.0f, limit)); }

void TFader::SetLowerLimit(float limit) { mLowerLimit = std::min(1.0f, std::max(0.0f, limit)); }

void TFader::Render(Graphics* g, const KelmMatrix3& m) {
    boost::shared_ptr<Image> image = mImage.lock();
    if (!image) {
        // The weak reference is empty if the image was released or not found earlier, so it is
        // looked up again by id.
        image = FindSceneImage(mImageId);
        mImage = image;
    }
    if (!image || g == nullptr || mValue <= 0.01f) return;
    const float imageWidth = image->GetWidth();
    const float imageHeight = image->GetHeight();
    if (imageWidth <= 0.0f || imageHeight <= 0.0f) return;
    KelmMatrix3 size;
    // Stretches the image to the fader's size: a width of 200 over an image 100 wide gives a scale
    // of 2.
    size.Scale(static_cast<float>(mWidth) / imageWidth, static_cast<float>(mHeight) / imageHeight);
    Color c = mColors.drawn;
    // Plain opaque white keeps its full alpha from 0.99 up; any other colour is scaled at every
    // value below 1.
    if (mValue < 1.0f && (c != Color(255, 255, 255, 255) || mValue < 0.99f))
        c.mAlpha = ClampByte(mValue * static_cast<float>(c.mAlpha));
    g->SetColor(c);
    g->SetDrawMode(mAdditive ? 1 : 0);
    g->SetBlending(true);
    g->SetFiltering(mFiltering);
    g->SetPixelSnapping(false);
    g->SetWrapMode(1);
    KelmMatrix3 combined;
    size.Multiply(combined, m);
    g->DrawImageTransformedRect(image.get(), combined, TRect<float>(0.0f, 0.0f, imageWidth, imageHeight), 0.0f, 0.0f);
}

void TFader::Draw(Graphics* g, int x, int y, double angle, float scale) {
    if (mValue == 0.0f) return;
    KelmMatrix3 s, r, t, sr, m;
    s.SetScaleMatrix(scale, scale);
    r.SetRotationDegrees(static_cast<float>(angle));
    t.SetTranslationMatrix(static_cast<float>(x), static_cast<float>(y));
    s.Multiply(sr, r);
    sr.Multiply(m, t);
    // Render is virtual, so a derived fader's own condition for drawing applies here as well.
    Render(g, m);
}

// ---- TFaderSin ----

void TFaderSin::SetParams(const sSinParams& params, unsigned index) {
    if (index < 4) mParams[index] = params;
}

void TFaderSin::Render(Graphics* g, const KelmMatrix3& m) {
    if (mRunning) TFader::Render(g, m);
}

void TFaderSin::Update(float dt) {
    if (!mRunning) return;
    mTime += dt;
    float s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = mParams[i].amplitude * (std::sin(mParams[i].frequency * mTime + mParams[i].phase) + 1.0f) * 0.5f;
    // Each wave lies between 0 and its amplitude. With the default parameters s[1] is 2 x (0 + 1)
    // x 0.5 = 1 and the second product is 0, so the result is the first wave alone, starting at
    // 0.5.
    const float a = std::min(1.0f, std::max(0.0f, s[0] * s[1] + s[2] * s[3]));
    SetValue(mLowerLimit + a * (mUpperLimit - mLowerLimit));
}

// ---- TFaderInf ----

void TFaderInf::SetRiseTime(float t) { mRiseTime = std::max(t, 0.001f); }

// The minimum keeps the time usable as a divisor in Update and SetTime.
void TFaderInf::SetFallTime(float t) { mFallTime = std::max(t, 0.001f); }

void TFaderInf::Render(Graphics* g, const KelmMatrix3& m) {
    if (mStarted) TFader::Render(g, m);
}

void TFaderInf::Draw(Graphics* g, int x, int y, double angle, float scale) {
    if (mStarted) TFader::Draw(g, x, y, angle, scale);
}

// Without endless looping, a repeat count of n allows n turns: with 1, the first end turns the
// fader and the second halts it.
void TFaderInf::EndHalfCycle(float length, bool nowRising) {
    if (!mLoopForever && mRepeatCount == 0) {
        // Set before the callback, so that a SetTime inside it can resume the fader.
        mHalted = true;
        if (onComplete) {
            // Cleared before the call: the callback may set a new one.
            boost::function<void()> callback;
            callback.swap(onComplete);
            callback();
        }
        return;
    }
    // Keeps the overshoot, so that the cycle does not drift with the frame length.
    mElapsed -= length;
    mRising = nowRising;
    if (mRepeatCount != 0) --mRepeatCount;
}

void TFaderInf::Update(float dt) {
    if (!mStarted || mHalted) return;
    const float range = mUpperLimit - mLowerLimit;
    mElapsed += dt;
    if (mRising) {
        // Holding needs no state of its own: past the rise time the result exceeds the upper limit
        // and SetValue cuts it back until the hold is over.
        SetValue(mLowerLimit + range * mElapsed / mRiseTime);
        if (mElapsed > mRiseTime + holdHigh) EndHalfCycle(mRiseTime + holdHigh, false);
    } else {
        SetValue(mUpperLimit - range * mElapsed / mFallTime);
        if (mElapsed > mFallTime + holdLow) EndHalfCycle(mFallTime + holdLow, true);
    }
}

void TFaderInf::SetTime(float t) {
    float period = holdHigh + mRiseTime + holdLow + mFallTime;
    if (period == 0.0f) period = 0.0001f;
    // Whole cycles are removed. While rising, with rise 1, high hold 0.5, fall 1 and no low hold,
    // t = 4.25 leaves 1.75; that is 0.25 into the fall, a value of 0.75 for limits 0 and 1.
    const float r = t - period * std::trunc(t / period);
    if (mRising) {
        if (r > mRiseTime + holdHigh) {
            mRising = false;
            mElapsed = r - (mRiseTime + holdHigh);
        } else {
            mElapsed = r;
        }
    } else {
        if (r > mFallTime + holdLow) {
            mRising = true;
            mElapsed = r - (mFallTime + holdLow);
        } else {
            mElapsed = r;
        }
    }
    mStarted = true;
    mHalted = false;
    const float range = mUpperLimit - mLowerLimit;
    SetValue(mRising ? mLowerLimit + range * mElapsed / mRiseTime : mUpperLimit - range * mElapsed / mFallTime);
}

void TFaderInf::FinishAtEnd(bool endRising) {
    if (!mStarted || mHalted) return;
    mLoopForever = false;
    // The last half-cycle must run in the wanted direction, so one more turn is allowed if the
    // current one runs the other way.
    mRepeatCount = mRising != endRising ? 1 : 0;
}

void TFaderInf::FinishNow(bool endRising) {
    if (!mStarted || mHalted) return;
    mLoopForever = false;
    mRepeatCount = 0;
    // Already heading for the wanted end, so the current half-cycle just runs out.
    if (mRising == endRising) return;
    const float range = mUpperLimit - mLowerLimit;
    // Equal limits: the value sits at both ends; turn from the start.
    float d = range != 0.0f ? (mValue - mLowerLimit) / range : 0.0f;
    d = std::min(1.0f, std::max(0.0f, d));
    if (mRising) {
        mRising = false;
        // Enters the fall at the point that has the current value: at 0.25 of the range with a
        // fall time of 2, elapsed becomes 1.5, and 1 - 1.5 / 2 is 0.25 again.
        mElapsed = (1.0f - d) * mFallTime;
    } else {
        mRising = true;
        mElapsed = d * mRiseTime;
    }
}

// ---- cFaderControler2 ----

void cFaderControler2::mUpdate(float dt) {
    // Goes through SetValue, so the fader's limits still hold.
    if (const boost::shared_ptr<TFader> fader = mFader.lock()) fader->SetValue(fader->GetValue() + mRate * dt);
}

}  // namespace Kelm
