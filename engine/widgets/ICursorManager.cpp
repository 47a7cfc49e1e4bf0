/*
 * Holds the cursor state that does not depend on a platform and draws image cursors with the
 * engine. Each frame AdvanceCursor first lets the platform's UpdateCursor act and then moves the
 * animation clock; DrawCursor later places the current image at the mouse. Both switches must be
 * on and the current index must have a primary image, otherwise nothing is drawn.
 */
#include "engine/widgets/ICursorManager.h"

#include "engine/graphics/DrawRecords.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/widgets/IZoomManager.h"
#include "engine/core/Services.h"

namespace Kelm {

// SetCursor here stores an index unchecked, so the range test has to come before the array access.
bool ICursorManager::DrawsCursorImage() {
    return mCustomCursors && mCursorsEnabled && IsValidIndex(mCurrentCursor) &&
           mImages[mCurrentCursor].mPrimary != nullptr;
}

void ICursorManager::SetCursorsEnabled(bool enabled) {
    mCursorsEnabled = enabled;
    // Setting the same index again lets a platform's SetCursor apply the new choice at once.
    SetCursor(mCurrentCursor);
}

bool ICursorManager::SetCursorImage(int index, Image* image, Image* alternate) {
    if (!IsValidIndex(index)) throw 0;
    mImages[index].mPrimary = image;
    mImages[index].mAlternate = alternate;
    return true;
}

// One clock serves every index, and SetCursor here does not restart it.
void ICursorManager::AdvanceCursor(float step) {
    UpdateCursor();
    mAnimationTime += step;
}

TRect<int> ICursorManager::GetCursorCelRect(Image* image) {
    const int w = static_cast<int>(image->GetCelWidth());
    const int h = static_cast<int>(image->GetCelHeight());
    const TRect<int> whole(0, 0, w, h);
    const int fullWidth = static_cast<int>(image->GetWidth());
    const int fullHeight = static_cast<int>(image->GetHeight());
    // Sizes below 1 must leave here, because the grid is found by dividing by them. An image that
    // is a single cel needs no grid either.
    if (w < 1 || h < 1 || (fullWidth == w && fullHeight == h)) return whole;
    const int columns = fullWidth / w;
    const int rows = fullHeight / h;
    // A cel larger than its image: there is no grid to step through.
    if (columns < 1 || rows < 1) return whole;
    // The manifest's delays are milliseconds.
    int cel = image->GetCelAtTime(static_cast<int>(mAnimationTime * 1000.0f));
    if (cel < 0) cel = 0;
    // With 4 columns and 2 rows of 32 x 32 cels, cel 6 lies at (64, 32). Rows wrap, so cel 9 gives
    // (32, 0) and the rectangle stays inside the grid.
    return TRect<int>(w * (cel % columns), h * ((cel / columns) % rows), w, h);
}

void ICursorManager::DrawCursor(Graphics* g) {
    // Passing this test also guarantees a valid index and a non-null image for the next line.
    if (g == nullptr || !DrawsCursorImage()) return;
    Image* image = mImages[mCurrentCursor].mPrimary;
    g->SetColor(255, 255, 255, 255);
    g->SetDrawMode(Graphics::kDrawNormal);
    g->SetStateFlag(false);
    g->SetBlending(true);
    g->SetFiltering(false);
    g->SetPixelSnapping(false);
    g->SetWrapMode(1);

    KelmVector2 mouse;
    if (boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) mouse = zoom->GetWindowMousePosition();
    // The hot spot's attributes cross over: HotSpotY moves the image sideways and
    // HotSpotX up and down, as in the system cursors made from images. The draw
    // centres the cel on the origin.
    const Matrix3x3 place = MakeTranslationMatrix3x3(mouse.x - static_cast<float>(image->GetHotSpotY()),
                                                     mouse.y - static_cast<float>(image->GetHotSpotX()));
    const TRect<int> cel = GetCursorCelRect(image);
    DrawParams params;
    // The target size equals the source size, so one cel is drawn unscaled.
    params.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kSourceInPixels;
    params.mWidth = static_cast<float>(cel.width);
    params.mHeight = static_cast<float>(cel.height);
    params.mSrcX = static_cast<float>(cel.x);
    params.mSrcY = static_cast<float>(cel.y);
    params.mSrcWidth = static_cast<float>(cel.width);
    params.mSrcHeight = static_cast<float>(cel.height);
    g->DrawImageMatrix(image, place, params);
}

}  // namespace Kelm
