/*
 * Maps between window pixels, the logical plane that the view looks at, and the drawn screen.
 * SetZoom and SetCenter choose the view, between mWhole at zoom 0 and mZoomed at zoom 1. Recompute
 * then derives the letterbox, the clipped source and destination, and the matrices, which the
 * conversions and the drawing rely on. A change of zoom or centre therefore needs a Recompute
 * before conversions agree with it, as StepPan does. The window size must be set before a layout,
 * since SetLayout divides by its height.
 */
#include "engine/widgets/ZoomManager.h"

#include <algorithm>

#include "engine/core/StringUtils.h"

namespace Kelm {

namespace {
constexpr double kClipTolerance = 0.001;

DRect Fit(const DRect& r, float aspect, bool extend) {
    DRect out = r;
    FitRectToAspect(out.x, out.y, out.width, out.height, aspect, extend);
    return out;
}
}  // namespace

void IZoomManager::Reset() {
    SetLayout(GetLogicalRect());
    Recompute();
}

void IZoomManager::SetLogicalSize(int width, int height) {
    mLogicalWidth = width;
    mLogicalHeight = height;
    mPanLeft = 0;
    mPanTop = 0;
    mPanRight = static_cast<float>(width);
    mPanBottom = static_cast<float>(height);
}

void IZoomManager::SetWindowSize(int width, int height, bool keepAspect) {
    mWindowWidth = width;
    mWindowHeight = height;
    mKeepAspect = keepAspect;
    // The work is put off to Recompute, which then runs SetLayout again and so puts the zoom back
    // to 0 and the centre to the middle.
    mLayoutDirty = true;
}

void IZoomManager::SetLayout(const ZoomLayout& layout) {
    mLayout = layout;
    const float a = static_cast<float>(mWindowWidth) / static_cast<float>(mWindowHeight);
    // With mKeepAspect both ends of the zoom are the same rectangle, so zooming leaves the size of
    // the view unchanged.
    if (mKeepAspect) {
        mWhole = Fit(layout.mWhole, a, true);
        mZoomed = mWhole;
    } else {
        mWhole = Fit(layout.mWhole, a, false);
        mZoomed = Fit(layout.mZoomed, a, false);
    }
    mView = mWhole;
    // Panning is limited by the layout as given, not by the rectangle fitted to the window's
    // aspect.
    const DRect& w = layout.mWhole;
    mPanLeft = static_cast<float>(w.x);
    mPanTop = static_cast<float>(w.y);
    mPanRight = static_cast<float>(w.x + w.width);
    mPanBottom = static_cast<float>(w.y + w.height);
    SetZoom(0);
    SetCenter(static_cast<float>(w.x + w.width * 0.5), static_cast<float>(w.y + w.height * 0.5));
}

// Blends the size linearly and places it around the centre. From a width of 1024 to one of 512,
// zoom 0.5 gives 768; with the centre at 512 the view starts at 128.
void IZoomManager::InterpolateView() {
    mView.width = mWhole.width + mZoom * (mZoomed.width - mWhole.width);
    mView.height = mWhole.height + mZoom * (mZoomed.height - mWhole.height);
    mView.x = mCenterX - mView.width / 2;
    mView.y = mCenterY - mView.height / 2;
}

void IZoomManager::SetZoom(double t) {
    mZoom = std::clamp(t, 0.0, 1.0);
    InterpolateView();
    // A new view size changes how far the centre may go, so the old centre is clamped again.
    SetCenter(mCenterX, mCenterY);
}

// Keeps the view inside the pan limits. For limits 0 to 1024 and a view 768 wide, the centre may
// lie between 384 and 640, so a request for 100 gives 384. A view as wide as the limits or wider
// is centred at 512. The view's own x and y follow at the next InterpolateView.
void IZoomManager::SetCenter(float x, float y) {
    auto clampAxis = [](float v, double extent, float lo, float hi) {
        const float half = static_cast<float>(extent / 2);
        if (hi - lo > extent) return std::clamp(v, lo + half, hi - half);
        return (lo + hi) / 2;
    };
    mCenterX = clampAxis(x, mView.width, mPanLeft, mPanRight);
    mCenterY = clampAxis(y, mView.height, mPanTop, mPanBottom);
}

// The order matters: the letterbox needs the shape of the view, clipping needs the letterbox, and
// the matrices need the clipped destination. The flag is cleared after both of its uses.
void IZoomManager::Recompute() {
    if (mLayoutDirty) SetLayout(mLayout);
    InterpolateView();
    if (mLayoutDirty) ComputeLetterbox();
    mLayoutDirty = false;
    ClipView();
    mOutput = mDest;
    ComputeMatrices();
}

// Centres the largest box with the view's aspect in the window. A 1024 x 768 view in a 1920 x 1080
// window gets a box 1440 wide with bars of 240 at each side. The tolerance avoids hairline bars
// from rounding.
void IZoomManager::ComputeLetterbox() {
    const double a = mView.width / mView.height;
    const double w = mWindowWidth, h = mWindowHeight;
    double boxW = w, boxH = h;
    if (a + kClipTolerance < w / h) boxW = h * a;
    else if (w / h < a - kClipTolerance) boxH = w / a;
    mLetterbox = DRect((w - boxW) / 2, (h - boxH) / 2, boxW, boxH);
}

// Cuts off what the view shows beyond the logical area, and the matching strip of the destination.
// Overhangs are measured on mView, so both sides can be cut independently. At one pixel per unit,
// a view from -100 to 1124 over a width of 1024 loses 100 on the right and 100 on the left, and
// its destination moves right by 100.
void IZoomManager::ClipView() {
    mSource = mView;
    mDest = mLetterbox;
    mClipped = false;
    const double lw = mLogicalWidth, lh = mLogicalHeight;
    const double kx = mLetterbox.width / mView.width;
    const double ky = mLetterbox.height / mView.height;
    if (mView.x + mView.width > lw + kClipTolerance) {
        const double o = mView.x + mView.width - lw;
        mSource.width -= o;
        mDest.width -= o * kx;
        mClipped = true;
    }
    if (mView.x < -kClipTolerance) {
        mSource.x = 0;
        // mView.x is negative here, so adding it shrinks the width.
        mSource.width += mView.x;
        const double k = -mView.x * kx;
        mDest.x += k;
        mDest.width -= k;
        mClipped = true;
    }
    if (mView.y + mView.height > lh + kClipTolerance) {
        const double o = mView.y + mView.height - lh;
        mSource.height -= o;
        mDest.height -= o * ky;
        mClipped = true;
    }
    if (mView.y < -kClipTolerance) {
        mSource.y = 0;
        mSource.height += mView.y;
        const double k = -mView.y * ky;
        mDest.y += k;
        mDest.height -= k;
        mClipped = true;
    }
}

void IZoomManager::ComputeMatrices() {
    mViewMatrix.LoadIdentity();
    mInverseViewMatrix.LoadIdentity();
    mTransform.LoadIdentity();
    // Without mUseMatrices the three matrices stay identity.
    if (!mUseMatrices) return;
    mTransform.Scale(static_cast<float>(mDest.width / mLogicalWidth), static_cast<float>(mDest.height / mLogicalHeight));
    mTransform.Translate(static_cast<float>(mDest.x), static_cast<float>(mDest.y));
    mViewMatrix.Scale(static_cast<float>(mView.width / mLogicalWidth), static_cast<float>(mView.height / mLogicalHeight));
    mViewMatrix.Translate(static_cast<float>(mView.x), static_cast<float>(mView.y));
    mInverseViewMatrix = mViewMatrix;
    mInverseViewMatrix.Invert();
}

// Goes from letterbox to view. With a box at 240, 1440 wide, and a view from 0 to 1024, window x
// 960 gives 512. Points in the bars aren't clamped: x 0 gives about -171.
KelmVector2 IZoomManager::WindowToLogical(float x, float y) const {
    return KelmVector2(static_cast<float>((x - mLetterbox.x) / mLetterbox.width * mView.width) + static_cast<float>(mView.x),
                       static_cast<float>((y - mLetterbox.y) / mLetterbox.height * mView.height) +
                           static_cast<float>(mView.y));
}

KelmVector2 IZoomManager::LogicalToWindow(float x, float y) const {
    return KelmVector2(
        static_cast<float>((x - mView.x) / static_cast<float>(mView.width) * mLetterbox.width + mLetterbox.x),
        static_cast<float>((y - mView.y) / static_cast<float>(mView.height) * mLetterbox.height + mLetterbox.y));
}

// Measures against the clipped destination and ignores zoom. With the view at 256 to 768 and the
// box above, window x 240 is screen 0 but logical 256.
KelmVector2 IZoomManager::WindowToScreen(float x, float y) const {
    return KelmVector2(static_cast<float>((x - mDest.x) / mDest.width * mLogicalWidth),
                       static_cast<float>((y - mDest.y) / mDest.height * mLogicalHeight));
}

KelmVector2 IZoomManager::LogicalToScreen(float x, float y) const {
    const KelmVector2 p = LogicalToWindow(x, y);
    return WindowToScreen(p.x, p.y);
}

void IZoomManager::SetMouseFromWindow(float x, float y) {
    mMouseWindow = KelmVector2(x, y);
    mMouseRaw = mMouseWindow;
    mMouseLogical = WindowToLogical(x, y);
    mMouseScreen = WindowToScreen(x, y);
}

void IZoomManager::SetMouseFromLogical(float x, float y) {
    mMouseLogical = KelmVector2(x, y);
    mMouseWindow = LogicalToWindow(x, y);
    mMouseRaw = mMouseWindow;
    mMouseScreen = WindowToScreen(mMouseWindow.x, mMouseWindow.y);
}

// Takes a screen position through the window to the logical point shown there, undoing
// WindowToScreen on the way.
KelmVector2 IZoomManager::RemapPosition(const KelmVector2& p) const {
    const double wx = p.x / static_cast<double>(mLogicalWidth) * mDest.width + mDest.x;
    const double wy = p.y / static_cast<double>(mLogicalHeight) * mDest.height + mDest.y;
    return WindowToLogical(static_cast<float>(wx), static_cast<float>(wy));
}

void IZoomManager::StartPan(float x, float y, float duration) {
    mPanStartX = mCenterX;
    mPanStartY = mCenterY;
    mPanStartZoom = static_cast<float>(mZoom);
    // Start and target zoom are equal, so a pan moves the centre alone. A pan begun during another
    // starts from the current centre.
    mPanTargetZoom = mPanStartZoom;
    mPanTargetX = x;
    mPanTargetY = y;
    mPanDuration = duration;
    mPanElapsed = 0;
    mPanActive = true;
}

void IZoomManager::Update(float dt) {
    if (mPanActive) StepPan(dt);
}

void IZoomManager::StepPan(float dt) {
    mPanElapsed += dt;
    // Testing the end first makes the last step land on the target without rounding, and keeps a
    // duration of 0 from reaching the division below.
    if (mPanDuration <= mPanElapsed) {
        SetZoom(mPanTargetZoom);
        SetCenter(mPanTargetX, mPanTargetY);
        Recompute();
        mPanActive = false;
        mPanStartX = mPanStartY = mPanTargetX = mPanTargetY = 0;
        mPanStartZoom = mPanTargetZoom = mPanDuration = mPanElapsed = 0;
        return;
    }
    const float f = mPanElapsed / mPanDuration;
    // Zoom goes first because SetCenter clamps by the view size. After a quarter of the duration,
    // a pan from 400 to 800 asks for 500.
    SetZoom(mPanStartZoom + (mPanTargetZoom - mPanStartZoom) * f);
    SetCenter(mPanStartX + f * (mPanTargetX - mPanStartX), mPanStartY + f * (mPanTargetY - mPanStartY));
    Recompute();
}

void ZoomManager::Reset() {
    // Set before the base Reset, whose Recompute builds the matrices.
    mUseMatrices = true;
    IZoomManager::Reset();
}

void ZoomManager::GetLogicalSize(int& width, int& height) const {
    width = 1024;
    height = 768;
}

ZoomLayout ZoomManager::GetLogicalRect() {
    ZoomLayout layout;
    // This size must agree with GetLogicalSize. Both rectangles are equal, so zoom has no effect
    // on the view size.
    layout.mZoomed = DRect(0, 0, 1024, 768);
    layout.mWhole = layout.mZoomed;
    return layout;
}

}  // namespace Kelm
