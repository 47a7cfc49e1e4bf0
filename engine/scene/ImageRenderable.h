#pragma once
// The clip content that draws one cel of an image resource: animated through
// the image's cels by time, scrolled inside its cel, tinted and faded. The
// image is held weakly and reloaded by id when its group was unloaded.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Rect.h"
#include "engine/scene/ClipContent.h"
#include "engine/scene/ContentColors.h"
#include "engine/scene/KeyFrameTargets.h"
#include "engine/core/KelmMatrix3.h"

namespace Kelm {

class Image;
class TFader;

class TImageExRenderable : public TUpdatable, public TKeyFrameImage {
public:
    // The image of the empty id (none), no id stored.
    TImageExRenderable();
    explicit TImageExRenderable(const boost::weak_ptr<Image>& image);
    explicit TImageExRenderable(const std::string& imageId);
    TImageExRenderable(const TImageExRenderable&) = default;

    TClipContent* Clone() override { return new TImageExRenderable(*this); }
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void SetColor(const Color& tint) override { mColors.SetTint(tint); }
    // Advances the timer and the panning.
    void Update(float dt) override;

    // Stores the image and resets the whole playing state; the id stays.
    void SetImage(const boost::weak_ptr<Image>& image);
    // Another image by id; the playing state stays.
    void ChangeImage(const std::string& imageId) override;
    boost::shared_ptr<Image> GetImage();
    // One cel's size, 0 without an image.
    int GetWidth() override;
    int GetHeight() override;
    std::string GetImageId() const { return mImageId; }

    void Play(short startFrame);
    void PlayFromStart() { Play(0); }
    void Rewind();
    void Stop() { mAnimating = false; }
    void Pause() { mPaused = true; }
    void Resume() { mPaused = false; }
    void SetBaseColor(const Color& c) { mColors.SetBase(c); }
    // The tint scales the base colour; the name game code uses.
    void SetTint(const Color& c) { SetColor(c); }
    void SetDrawMode(int mode) { mDrawMode = mode; }
    void SetUseAlpha(bool on) { mUseAlpha = on; }
    void SetFiltering(bool on) { mFiltering = on; }
    void mSetVisible(bool on) { mVisible = on; }
    void SetHasBaseColor(bool on) { mHasBaseColor = on; }
    void SetReversed(bool on) { mReversed = on; }

    // More than one cel (row or column): the image can animate.
    bool IsAnimated() const { return mColumns > 1 || mRows > 1; }
    short GetColumns() const { return mColumns; }
    short GetRows() const { return mRows; }
    const Color& GetTint() const { return mColors.tint; }
    int GetDrawMode() const { return mDrawMode; }
    bool IsAnimating() const { return mAnimating; }
    bool IsPaused() const { return mPaused; }
    bool IsVisible() const { return mVisible; }
    short GetCurrentFrame() const { return mCurrentFrame; }
    short GetFrameCount() const { return mFrameCount; }
    float GetTimer() const { return mTimer; }
    float GetUOffset() const { return mUOffset; }
    float GetVOffset() const { return mVOffset; }
    const Color& GetDrawnColor() const { return mColors.drawn; }
    const TRect<float>& GetSourceRect() const { return mSource; }

    float uSpeed = 0.0f;  // pixels per second
    float vSpeed = 0.0f;
    boost::shared_ptr<TFader> fader;
    boost::function<void()> onAnimationEnd;

private:
    // Rows, columns, cel size, frame count and source rectangle from the image.
    void ReadCelGrid(const boost::shared_ptr<Image>& image);
    boost::shared_ptr<Image> LockImage();

    short mCurrentFrame = 0;
    bool mHasBaseColor = false;
    bool mAnimating = false;
    bool mVisible = true;
    bool mReversed = false;
    boost::weak_ptr<Image> mImage;
    TRect<float> mSource;
    float mTimer = 0.0f;
    short mColumns = 1;
    short mRows = 1;
    float mCelWidth = 1.0f;
    float mCelHeight = 1.0f;
    short mStartFrame = 0;
    short mFrameCount = 1;
    float mUOffset = 0.0f;
    float mVOffset = 0.0f;
    bool mPaused = false;
    bool mFiltering = true;
    bool mUseAlpha = true;
    KelmMatrix3 mLastMatrix;
    int mStillDraws = 100000;
    int mDrawMode = 0;
    ContentColors mColors;
    std::string mImageId;
};

}  // namespace Kelm
