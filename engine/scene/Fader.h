#pragma once
// Faders: one value kept between a lower and an upper limit inside [0, 1],
// drawn as an image whose opacity follows it, and shared with image, text and
// rectangle contents, which scale their alpha by it. TFaderSin follows a
// product of sine waves; TFaderInf ramps up, holds, ramps down, holds, for a
// number of half-cycles or for ever. cFaderControler2 moves a value at a rate.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/ClipContent.h"
#include "engine/scene/ContentColors.h"

namespace Kelm {

class Image;

class TFader : public TUpdatable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TFader& object, const unsigned int version);
    // The fields alone, which the ramping and sine faders write a second time.
    template <class Archive>
    friend void SerializeFaderFields(Archive& ar, TFader& object);
public:
    TFader() = default;
    // The image of that id, drawn at its own size.
    explicit TFader(const std::string& imageId);

    TClipContent* Clone() override { return new TFader(*this); }
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void SetColor(const Color& tint) override { mColors.SetTint(tint); }

    // Renders with scale x rotation (degrees) x translation when the value is not 0.
    virtual void Draw(Graphics* g, int x, int y, double angle, float scale);
    // Limited to the upper limit, then raised to the lower one.
    virtual void SetValue(float x);
    virtual void SetSize(int width, int height) {
        mWidth = width;
        mHeight = height;
    }

    void AddValue(float d) { SetValue(mValue + d); }
    float GetValue() const { return mValue; }
    // Clamped to [0, 1]; the value is not limited again.
    void SetUpperLimit(float limit);
    void SetLowerLimit(float limit);
    float GetUpperLimit() const { return mUpperLimit; }
    float GetLowerLimit() const { return mLowerLimit; }
    void SetBaseColor(const Color& c) { mColors.SetBase(c); }
    const Color& GetDrawnColor() const { return mColors.drawn; }
    void SetAdditive(bool on) { mAdditive = on; }
    bool IsAdditive() const { return mAdditive; }
    void SetFiltering(bool on) { mFiltering = on; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    const std::string& GetImageId() const { return mImageId; }

protected:
    boost::weak_ptr<Image> mImage;
    std::string mImageId;
    float mValue = 0.0f;
    float mUpperLimit = 1.0f;
    float mLowerLimit = 0.0f;
    int mWidth = 0;
    int mHeight = 0;
    ContentColors mColors;
    bool mAdditive = false;
    bool mFiltering = true;
};

class TFaderSin : public TFader {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TFaderSin& object, const unsigned int version);
public:
    struct sSinParams {
        float frequency;  // radians per second
        float phase;      // radians
        float amplitude;
    };

    TFaderSin() { mAdditive = true; }
    explicit TFaderSin(const std::string& imageId) : TFader(imageId) { mAdditive = true; }

    TClipContent* Clone() override { return new TFaderSin(*this); }
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void Update(float dt) override;

    // Indices above 3 are ignored.
    void SetParams(const sSinParams& params, unsigned index);
    const sSinParams& GetParams(unsigned index) const { return mParams[index & 3]; }
    void SetRunning(bool on) { mRunning = on; }
    bool IsRunning() const { return mRunning; }

private:
    float mTime = 0.0f;
    bool mRunning = true;
    sSinParams mParams[4] = {{1, 0, 1}, {0, 0, 2}, {0, 0, 0}, {0, 0, 0}};
};

class TFaderInf : public TFader {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TFaderInf& object, const unsigned int version);
public:
    TFaderInf() = default;
    explicit TFaderInf(const std::string& imageId) : TFader(imageId) {}

    TClipContent* Clone() override { return new TFaderInf(*this); }
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void Draw(Graphics* g, int x, int y, double angle, float scale) override;
    void Update(float dt) override;

    // At least 0.001.
    void SetRiseTime(float t);
    void SetFallTime(float t);
    void SetRising(bool on) { mRising = on; }
    void SetLoopForever(bool on) { mLoopForever = on; }
    void SetRepeatCount(int n) { mRepeatCount = n; }
    void SetStarted(bool on) { mStarted = on; }
    void SetHalted(bool on) { mHalted = on; }
    // Jumps to t seconds into the cycle measured from the current direction's
    // start; starts and resumes.
    void SetTime(float t);
    // Ends after the current half-cycle (and one more when needed) at the upper
    // limit (endRising) or the lower one.
    void FinishAtEnd(bool endRising);
    // Ends the current half-cycle now, turning without a jump of the value.
    void FinishNow(bool endRising);

    float GetRiseTime() const { return mRiseTime; }
    float GetFallTime() const { return mFallTime; }
    float GetElapsed() const { return mElapsed; }
    bool IsRising() const { return mRising; }
    bool IsHalted() const { return mHalted; }
    bool IsStarted() const { return mStarted; }
    bool IsLoopForever() const { return mLoopForever; }
    int GetRepeatCount() const { return mRepeatCount; }

    float holdLow = 0.0f;
    float holdHigh = 0.0f;
    boost::function<void()> onComplete;

private:
    // The half-cycle ended: halt (calling back once) or turn.
    void EndHalfCycle(float length, bool nowRising);

    float mRiseTime = 1.0f;
    float mFallTime = 1.0f;
    float mElapsed = 0.0f;
    bool mStarted = true;
    bool mHalted = false;
    bool mRising = true;
    bool mLoopForever = true;
    int mRepeatCount = 0;
};

class cFaderControler2 {
public:
    cFaderControler2() = default;
    cFaderControler2(float rate, const boost::weak_ptr<TFader>& fader) : mRate(rate), mFader(fader) {}
    virtual ~cFaderControler2() = default;

    // value += rate x dt while the fader lives.
    void mUpdate(float dt);

    float mRate = 0.0f;
    boost::weak_ptr<TFader> mFader;
};

}  // namespace Kelm
