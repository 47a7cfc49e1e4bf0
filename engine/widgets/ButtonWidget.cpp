/*
 * Draws a button, either from images or as a bevelled box, and passes its mouse events to a
 * listener under the button's id. The mouse handlers set the over flag and ask for a repaint, and
 * Draw picks the look from that flag and the down, over, disabled and inverted states. Hit tests
 * go through an optional shape transform, then the hit rectangle, then an optional alpha mask.
 */
#include "engine/widgets/ButtonWidget.h"

#include <cmath>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GuiGraphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/widgets/ButtonHitMask.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/core/Services.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

namespace {

// Draw and the mouse handlers address these colours by index, so the order must not change.
const int kDefaultColors[6][3] = {
    {0, 0, 0},        // label
    {0, 0, 0},        // label while over or pressed
    {0, 0, 0},        // bevel, dark edge
    {255, 255, 255},  // bevel, light edge
    {132, 132, 132},  // bevel, inner edge
    {212, 212, 212},  // background of the image-less button
};

// Null for an empty id or without a resource manager. The callers rely on that: drawing skips a
// null image, and the hit mask becomes empty.
Image* FindImage(const std::string& id) {
    if (id.empty()) return nullptr;
    boost::shared_ptr<ResourceManager> rm = GetResourceManager();
    return rm ? rm->GetImagePtr(id) : nullptr;
}

// The transform's rotation (radians) and scale, as row-vector matrices apply
// them: first the rotation, then the scale.
KelmMatrix3 RotationAndScale(float radians, float sx, float sy) {
    KelmMatrix3 m;
    const float c = std::cos(radians), s = std::sin(radians);
    // For row vectors: a quarter turn has c = 0 and s = 1 and takes (1, 0) to (0, 1).
    m.m00 = c;
    m.m01 = s;
    m.m10 = -s;
    m.m11 = c;
    // The cells above are written directly, so the recorded angle has to be set along with them.
    m.mRotRad = radians;
    m.Scale(sx, sy);
    return m;
}

void FillRect(Graphics* g, const Color& color, float x, float y, float w, float h) {
    g->SetColor(color);
    g->FillRectViaTransform(x, y, w, h);
}

}  // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : mId(id), mListener(listener) {
    mHasAlpha = true;
    SetColors(kDefaultColors, 6);
}

ButtonWidget::~ButtonWidget() = default;

void ButtonWidget::UpdateStep() {
    Widget::UpdateStep();
    if (mIsDown && mIsOver && mListener != nullptr) mListener->ButtonDownTick(mId);
}

bool ButtonWidget::IsButtonDown() { return mIsDown && mIsOver && !mDisabled; }

void ButtonWidget::SetFont(Font* font) {
    // Null is ignored, so a font once set can be replaced here but not removed.
    if (font != nullptr) mFont = font;
}

void ButtonWidget::ResizeButton(int x, int y, int width, int height) {
    Widget::Resize(static_cast<float>(x), static_cast<float>(y), width, height);
    // In the button's own coordinates; each resize puts it back to the whole button.
    mHitRect = TRect<int>(0, 0, width, height);
}

// ---- Drawing ----

void ButtonWidget::DrawLabel(Graphics* g, int colorIndex, float x, float y) {
    g->SetColor(GetColor(colorIndex));
    g->DrawString(mLabel, x, y, Graphics::kAlignLeft, nullptr);
}

void ButtonWidget::Draw(Graphics* g) {
    if (mHidden) return;
    Widget::Draw(g);
    // The comparison works as an exclusive or: an inverted button looks pressed at rest and raised
    // while it is held.
    const bool pressed = (mIsDown && mIsOver && !mDisabled) != mInverted;
    const float w = static_cast<float>(mWidth), h = static_cast<float>(mHeight);

    float lx = 0.0f, ly = 0.0f;
    if (mFont != nullptr) {
        // On a button 100 wide, a label of 40 starts at 30 when centred and at 60 when aligned
        // right. Without a font it stays at 0, 0.
        const float labelWidth = mFont->StringWidth(mLabel);
        if (mLabelAlignment == kLabelCentered)
            lx = (w - labelWidth) * 0.5f;
        else if (mLabelAlignment == kLabelRight)
            lx = w - labelWidth;
        const float ascent = mFont->GetAscent();
        // A height of 30 and an ascent of 12 give (30 + 12 - 2 - 1) * 0.5 = 19.5.
        ly = (h + ascent - ascent / 6.0f - 1.0f) * 0.5f;
    }
    g->SetFont(mFont);
    const int labelColor = mOverFlag ? 1 : 0;

    // The disabled image does not count here: a button with no other image is drawn as a box.
    if (mNormalImage.empty() && mOverImage.empty() && mDownImage.empty()) {
        if (!mNoFrame) {
            FillRect(g, GetColor(5), 0, 0, w, h);
            // Swapping the light and dark edges is what makes the box look sunken.
            const Color& topLeft = GetColor(pressed ? 2 : 3);
            const Color& bottomRight = GetColor(pressed ? 3 : 2);
            // The top and left edges stop one pixel short, leaving the shared corners to the
            // bottom and right edges.
            FillRect(g, topLeft, 0, 0, w - 1, 1);
            FillRect(g, topLeft, 0, 0, 1, h - 1);
            FillRect(g, bottomRight, 0, h - 1, w, 1);
            FillRect(g, bottomRight, w - 1, 0, 1, h);
            if (pressed) {
                // The inner edge lies beside the dark one, so it moves to the top left when
                // pressed.
                FillRect(g, GetColor(4), 1, 1, w - 3, 1);
                FillRect(g, GetColor(4), 1, 1, 1, h - 3);
            } else {
                FillRect(g, GetColor(4), 1, h - 2, w - 2, 1);
                FillRect(g, GetColor(4), w - 2, 1, 1, h - 2);
            }
        }
        if (pressed)
            DrawLabel(g, labelColor, lx + 1.0f, ly + 1.0f);
        else
            DrawLabel(g, labelColor, lx, ly);
        return;
    }

    // The first image that is set wins, in the order disabled, over, normal. mIsDown counts as
    // over, so a button held while the mouse has moved off keeps its over image.
    if (!pressed) {
        if (mDisabled && IsImageSet(mDisabledImage, mDisabledRect))
            DrawButtonImage(g, mDisabledImage, mDisabledRect, 0, 0);
        else if ((mOverFlag || mIsDown) && IsImageSet(mOverImage, mOverRect))
            DrawButtonImage(g, mOverImage, mOverRect, 0, 0);
        else if (IsImageSet(mNormalImage, mNormalRect))
            DrawButtonImage(g, mNormalImage, mNormalRect, 0, 0);
        DrawLabel(g, labelColor, lx, ly);
        return;
    }
    // A real down image is drawn in place. The over or normal image standing in for it is shifted
    // by one pixel, so that the press still shows.
    if (IsImageSet(mDownImage, mDownRect))
        DrawButtonImage(g, mDownImage, mDownRect, 0, 0);
    else if (IsImageSet(mOverImage, mOverRect))
        DrawButtonImage(g, mOverImage, mOverRect, 1, 1);
    else
        DrawButtonImage(g, mNormalImage, mNormalRect, 1, 1);
    DrawLabel(g, 1, lx + 1.0f, ly + 1.0f);
}

void ButtonWidget::DrawButtonImage(Graphics* g, const std::string& imageId, const TRect<int>& source, int dx,
                                   int dy) {
    Image* image = FindImage(imageId);
    // Checked before the translation is touched, so leaving here needs no restoring.
    if (image == nullptr || g == nullptr) return;
    const float savedX = g->GetTranslationX(), savedY = g->GetTranslationY();
    // The button's position goes in through the matrix below; a translation left on g would come
    // on top of it.
    g->SetTranslation(0.0f, 0.0f);
    // The image goes to the button's own position: its parent's coordinates,
    // taken as the screen's.
    KelmMatrix3 place = RotationAndScale(mTransform.mRotRad, mTransform.mScaleX, mTransform.mScaleY);
    // The matrix is given the image's middle: for a 40 x 20 image on a button at (100, 50), with
    // no shift, that is (120, 60).
    place.Translate(mX + static_cast<float>(dx) + image->GetWidth() * 0.5f,
                    mY + static_cast<float>(dy) + image->GetHeight() * 0.5f);
    Graphics* target = mUseZoom ? GuiGraphics::GetInstance(*g) : g;
    // White is not undone afterwards; DrawLabel sets its own colour before the text.
    target->SetColor(255, 255, 255, 255);
    target->SetDrawMode(Graphics::kDrawNormal);
    target->SetStateFlag(true);
    target->SetBlending(true);
    target->SetFiltering(mSmoothImages);
    target->SetPixelSnapping(place.HasNoScaleOrRotation());
    target->SetWrapMode(1);
    // A source of zero width stands for the whole image.
    if (source.width != 0)
        target->DrawImageTransformedRect(image, place,
                                         TRect<float>(static_cast<float>(source.x), static_cast<float>(source.y),
                                                      static_cast<float>(source.width),
                                                      static_cast<float>(source.height)),
                                         0.0f, 0.0f);
    else
        target->DrawImageTransformed(image, place, 0.0f, 0.0f);
    g->SetTranslation(savedX, savedY);
}

// ---- State and mouse ----

void ButtonWidget::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    if (IsImageSet(mDisabledImage, mDisabledRect)) SetDirty();
}

void ButtonWidget::MouseEnter() {
    mOverFlag = true;
    // A repaint is asked for only when the mouse can change the look: a held button, an over image
    // or a second label colour. MouseLeave uses the same test.
    if (mIsDown || IsImageSet(mOverImage, mOverRect) || GetColor(0) != GetColor(1)) SetDirty();
    if (mListener != nullptr) mListener->ButtonMouseEnter(mId);
}

void ButtonWidget::MouseLeave() {
    mOverFlag = false;
    if (mIsDown || IsImageSet(mOverImage, mOverRect) || GetColor(0) != GetColor(1)) SetDirty();
    if (mListener != nullptr) mListener->ButtonMouseLeave(mId);
}

void ButtonWidget::MouseMove(int x, int y) {
    if (mListener != nullptr) mListener->ButtonMouseMove(mId, x, y);
}

void ButtonWidget::OnMouseDown(int x, int y, int button, int clicks) {
    Widget::OnMouseDown(x, y, button, clicks);
    SetDirty();
    if (mListener != nullptr) mListener->ButtonPress(mId, button, clicks);
}

bool ButtonWidget::IsReleaseOver() const {
    // Losing the window's focus while the button is held also cancels the click.
    return mIsOver && mWidgetManager != nullptr && mWidgetManager->HasWindowFocus();
}

void ButtonWidget::OnMouseUp(int /*x*/, int /*y*/, int button, int /*clicks*/) {
    // A release elsewhere is not reported to the listener at all.
    if (!IsReleaseOver()) return;
    SetDirty();
    if (mListener != nullptr) mListener->ButtonDepress(mId, button);
}

void ButtonWidget::MouseDrag(int x, int y) {
    if (!IsReleaseOver()) return;
    SetDirty();
    if (mListener != nullptr) mListener->ButtonMouseDrag(mId, x, y);
}

// ---- Hit tests ----

void ButtonWidget::SetShapeTransform(const KelmMatrix3& transform) {
    // The transform is copied, so the caller's matrix may change or go away afterwards.
    mShapeTransform.reset(new KelmMatrix3(transform));
}

TPoint<int> ButtonWidget::MapThroughShape(int x, int y) const {
    // Works on a copy, because the button's position and size may change between calls. Both
    // callers check that a shape is set before coming here.
    KelmMatrix3 m = *mShapeTransform;
    m.Translate(mX + static_cast<float>(mWidth) / 2.0f, mY + static_cast<float>(mHeight) / 2.0f);
    // The inverse takes a point to an offset from the button's centre, and half the size then
    // makes it relative to the top left. With an identity shape and a 40 x 20 button at (100, 50),
    // the point (110, 55) becomes (-10, -5) and then (10, 5).
    m.Invert();
    KelmVector2 p;
    m.TransformPoint(p, KelmVector2(static_cast<float>(x), static_cast<float>(y)));
    return TPoint<int>(static_cast<int>(p.x + static_cast<float>(mWidth) * 0.5f),
                       static_cast<int>(p.y + static_cast<float>(mHeight) * 0.5f));
}

bool ButtonWidget::IsPointInside(int x, int y) {
    if (!mShapeTransform) return Widget::IsPointInside(x, y);
    const TPoint<int> p = MapThroughShape(x, y);
    // The left and top limits belong to the button, the right and bottom ones do not: a width of
    // 40 with insets of 5 accepts x from 5 to 34.
    return mInsetLeft <= p.x && p.x < mWidth - mInsetRight && mInsetTop <= p.y && p.y < mHeight - mInsetBottom;
}

bool ButtonWidget::IsPointVisible(int x, int y) {
    if (mShapeTransform) {
        // This test gets points relative to the button, while MapThroughShape expects the
        // coordinates mX and mY are in, so the position is added first.
        const TPoint<int> p = MapThroughShape(x + static_cast<int>(mX), y + static_cast<int>(mY));
        x = p.x;
        y = p.y;
    }
    if (x < mHitRect.x || x > mHitRect.x + mHitRect.width || y < mHitRect.y || y > mHitRect.y + mHitRect.height)
        return false;
    // The mask counts only once an image id has been recorded; filling it through GetHitMask alone
    // does not switch it on.
    if (!mHitMaskImage.empty() && mUseHitMask && mHitMask)
        return mHitMask->HitTest(static_cast<float>(x), static_cast<float>(y));
    return true;
}

const boost::shared_ptr<AlphaHitMask>& ButtonWidget::GetHitMask() {
    // Made on first use, so callers never get a null mask.
    if (!mHitMask) mHitMask.reset(new AlphaHitMask);
    return mHitMask;
}

void ButtonWidget::SetHitMaskImage(const std::string& imageId) {
    const boost::shared_ptr<AlphaHitMask>& mask = GetHitMask();
    // An image that cannot be found also leaves the mask empty, and an empty mask accepts every
    // point of the hit rectangle.
    if (imageId.empty())
        mask->Clear();
    else
        mask->BuildFromImage(FindImage(imageId));
    // Each call sets the threshold again, so a different one must be set afterwards.
    mask->SetThreshold(kHitMaskThreshold);
    mHitMaskImage = imageId;
}

void ButtonWidget::SetUseHitMask(bool use) {
    mUseHitMask = use;
    // The normal image supplies the shape only when none was named. A normal image changed later
    // does not rebuild the mask.
    if (use && mHitMaskImage.empty()) SetHitMaskImage(mNormalImage);
}

}  // namespace Kelm
