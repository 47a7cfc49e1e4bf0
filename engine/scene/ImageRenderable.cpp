/*
 * Draws one cel of an image, optionally animated, panned and faded. Setting an image reads its cel
 * grid, which Render uses to turn the current frame into a source rectangle. Update only advances
 * the animation timer and the panning offsets; the frame itself is worked out in Render, so it
 * changes only when the content is drawn. The image is held weakly and locked for each use, with a
 * new lookup by id if it has gone. Render also counts draws with an unchanged matrix, to turn
 * pixel snapping on only for content at rest.
 */
#include "engine/scene/ImageRenderable.h"

#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Fader.h"
#include "engine/scene/SceneResources.h"

namespace Kelm {

namespace {

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Its own texture (not an atlas cell) with power-of-two sides: it can repeat.
bool IsTileable(Image& image) {
    return !image.IsAtlasCell() && IsPowerOfTwo(static_cast<int>(image.GetWidth())) &&
           IsPowerOfTwo(static_cast<int>(image.GetHeight()));
}

// u - w x trunc(u / w); no panning inside an empty source.
float WrapOffset(float u, float w) {
    if (w == 0.0f) return 0.0f;
    // The sign is kept: -70 in a width of 64 gives -6.
    return u - w * std::trunc(u / w);
}

short ToShort(float x) {
    // Written as a negation so that NaN also gives 1.
    if (!(x >= 1.0f)) return 1;
    if (x >= 32767.0f) return 32767;
    return static_cast<short>(x);
}

}  // namespace

TImageExRenderable::TImageExRenderable() { SetImage(FindSceneImage(std::string())); }

TImageExRenderable::TImageExRenderable(const boost::weak_ptr<Image>& image) { SetImage(image); }

TImageExRenderable::TImageExRenderable(const std::string& imageId) : mImageId(imageId) {
    SetImage(FindSceneImage(imageId));
}

void TImageExRenderable::ReadCelGrid(const boost::shared_ptr<Image>& image) {
    mCelWidth = image->GetCelWidth();
    mCelHeight = image->GetCelHeight();
    // At least one row and one column, whatever the record says.
    mRows = mCelHeight > 0.0f ? ToShort(image->GetHeight() / mCelHeight) : 1;
    mColumns = mCelWidth > 0.0f ? ToShort(image->GetWidth() / mCelWidth) : 1;
    mFrameCount = static_cast<short>(mRows * mColumns);
    // The cast product may come out at zero or below, and Render takes a remainder by this count.
    if (mFrameCount <= 0) mFrameCount = 1;
    mSource = TRect<float>(0.0f, 0.0f, mCelWidth, mCelHeight);
}

// Resets colours, animation, panning and flags to their defaults, while ChangeImage swaps only the
// image and its grid. The fader and the end callback stay as they are.
void TImageExRenderable::SetImage(const boost::weak_ptr<Image>& image) {
    mImage = image;
    mCelWidth = mCelHeight = 1.0f;
    mColumns = mRows = mFrameCount = 1;
    mUOffset = mVOffset = uSpeed = vSpeed = 0.0f;
    mCurrentFrame = mStartFrame = 0;
    // Any count above 10 tells Render that there is no previous matrix to compare with yet.
    mStillDraws = 100000;
    mHasBaseColor = mAnimating = mPaused = mReversed = false;
    mVisible = mFiltering = mUseAlpha = true;
    mColors = ContentColors();
    mDrawMode = 0;
    if (const boost::shared_ptr<Image> alive = image.lock()) ReadCelGrid(alive);
    mTimer = 0.0f;
}

void TImageExRenderable::ChangeImage(const std::string& imageId) {
    mImageId = imageId;
    const boost::shared_ptr<Image> image = FindSceneImage(imageId);
    mImage = image;
    // If the id is not found, the old grid stays in place.
    if (image) ReadCelGrid(image);
}

boost::shared_ptr<Image> TImageExRenderable::LockImage() {
    boost::shared_ptr<Image> image = mImage.lock();
    if (!image && !mImageId.empty()) {
        image = FindSceneImage(mImageId);
        mImage = image;
    }
    return image;
}

boost::shared_ptr<Image> TImageExRenderable::GetImage() { return LockImage(); }

int TImageExRenderable::GetWidth() {
    const boost::shared_ptr<Image> image = LockImage();
    return image ? static_cast<int>(image->GetCelWidth()) : 0;
}

int TImageExRenderable::GetHeight() {
    const boost::shared_ptr<Image> image = LockImage();
    return image ? static_cast<int>(image->GetCelHeight()) : 0;
}

void TImageExRenderable::Play(short startFrame) {
    mTimer = 0.0f;
    mAnimating = true;
    mPaused = false;
    mStartFrame = mCurrentFrame = startFrame;
    // A single cel has nothing to animate, but startFrame is still stored.
    if (mColumns <= 1 && mRows <= 1) mAnimating = false;
}

void TImageExRenderable::Rewind() {
    mTimer = 0.0f;
    mCurrentFrame = mStartFrame;
}

void TImageExRenderable::Update(float dt) {
    if (mAnimating && !mPaused) mTimer += dt;
    // Tested after the timer has advanced, since an animation runs without panning too.
    if (uSpeed == 0.0f && vSpeed == 0.0f) return;
    mUOffset = WrapOffset(mUOffset + dt * uSpeed, mSource.width);
    mVOffset = WrapOffset(mVOffset + dt * vSpeed, mSource.height);
}

void TImageExRenderable::Render(Graphics* g, const KelmMatrix3& m) {
    const boost::shared_ptr<Image> image = LockImage();
    if (!image || !mVisible || g == nullptr) return;
    Color c = mColors.drawn;
    if (fader) {
        const float value = fader->GetValue();
        if (value < 0.05f) return;
        // Below 0.05 nothing is drawn and from 0.95 up the fader has no effect. Between them it
        // scales the alpha: 0.5 with an alpha of 200 gives 100.
        if (value < 0.95f) {
            if (mHasBaseColor)
                c.mAlpha = static_cast<int>(value * static_cast<float>(c.mAlpha));
            else
                c = Color(255, 255, 255, static_cast<int>(value * 255.0f));
        }
    }
    if (mTimer < 0.0f) mTimer = 0.0f;
    if (mAnimating) {
        // Manifest delays are milliseconds.
        const double ms = std::trunc(static_cast<double>(mTimer) * 1000.0);
        // Capped because converting a double beyond the int range is undefined.
        const int time = ms > 2147483647.0 ? 2147483647 : static_cast<int>(ms);
        const ImageRecord* record = image->GetResourceRecord();
        const int cel = record ? record->mAnim.GetCelAtTime(time) : 0;
        mCurrentFrame = static_cast<short>(cel + mStartFrame);
        // Called on every draw once the total time is reached, not just the first. It comes before
        // the cel is chosen, so a Play inside it already affects this draw.
        if (onAnimationEnd && record && record->mAnim.mTotalTime > 0 && record->mAnim.mTotalTime <= time &&
            !mPaused)
            onAnimationEnd();
        // Mirrors the frame within the grid: frame 2 of 8 becomes 8 - 2 - 1 = 5.
        if (mReversed) mCurrentFrame = static_cast<short>(mFrameCount - (mCurrentFrame % mFrameCount) - 1);
    }
    // Frames run along the rows: with 4 columns and 2 rows, frame 6 is column 2, row 1. A negative
    // frame leaves a negative remainder, which the additions below bring back into the grid.
    int column = mCurrentFrame % mColumns;
    int row = (mCurrentFrame / mColumns) % mRows;
    if (column < 0) column += mColumns;
    if (row < 0) row += mRows;

    // The first draw after SetImage counts as already at rest, so it is snapped at once.
    if (mStillDraws > 10) {
        mLastMatrix = m;
        mStillDraws = 10;
    }
    if (mLastMatrix.IsSameTransform(m)) {
        if (mStillDraws < 10) ++mStillDraws;
    } else {
        // Any movement turns snapping off until ten draws in a row have repeated the matrix.
        mStillDraws = 0;
    }
    mLastMatrix = m;

    g->SetColor(c);
    g->SetDrawMode(mDrawMode);
    g->SetBlending(mUseAlpha);
    g->SetFiltering(mFiltering);
    g->SetPixelSnapping(mStillDraws == 10);
    TRect<float> source;
    // An image that cannot repeat is drawn without its panning offset.
    if ((mUOffset != 0.0f || mVOffset != 0.0f) && IsTileable(*image)) {
        g->SetWrapMode(0);
        source = TRect<float>(mCelWidth * static_cast<float>(column) + mSource.x - mUOffset,
                              mCelHeight * static_cast<float>(row) + mSource.y - mVOffset, mSource.width,
                              mSource.height);
    } else {
        g->SetWrapMode(1);
        source = TRect<float>(mCelWidth * static_cast<float>(column) + mSource.x,
                              mCelHeight * static_cast<float>(row) + mSource.y, mSource.width, mSource.height);
        // A source that starts before the image's edge is not drawn in this branch.
        if (source.x < 0.0f || source.y < 0.0f) return;
    }
    // Passes half the width by which the source exceeds one cel: 18 for a source of 100 and a cel
    // of 64, and 0 when they match.
    g->DrawImageTransformedRect(image.get(), m, source, (source.width - static_cast<float>(GetWidth())) * 0.5f, 0.0f);
}

}  // namespace Kelm
