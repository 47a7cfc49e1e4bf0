/*
 * Animates a progress bar that chases the application's loading progress, then removes its own
 * screen. Update does all the timing: it moves the shown share, waits for both the done flag and a
 * full bar, and holds the full bar briefly. Draw only reads the results, mTime for the spinner and
 * mShownProgress for the bar and the percentage.
 */
#include "engine/demo/StandInLoadingScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInWidgets.h"

using namespace Kelm;

namespace {

// The bar's frame, and the bar inside it.
const float kFrameWidth = 264.0f, kFrameHeight = 24.0f;
// The inset fits the bar into the frame on both sides: 264 - 2 * 4 = 256 wide and 24 - 2 * 4 = 16
// high.
const float kBarInset = 4.0f, kBarWidth = 256.0f, kBarHeight = 16.0f;

// The spinner's cel for the time, drawn twice its size centred on (x, y).
void DrawSpinner(Graphics* g, float seconds, float x, float y) {
    Image* image = FindImage(kImageLoadingSpinner);
    if (image == nullptr) return;
    const ImageRecord* record = image->GetResourceRecord();
    // At least one column, because the count divides the cel number below.
    const int columns = record != nullptr && record->mCols > 0 ? record->mCols : 1;
    const int cel = image->GetCelAtTime(static_cast<int>(seconds * 1000.0f));
    const float w = image->GetCelWidth(), h = image->GetCelHeight();
    KelmMatrix3 place;
    // Scaled before it is moved, so that the doubling does not apply to the position as well.
    place.Scale(2.0f, 2.0f);
    place.Translate(x, y);
    g->SetColor(255, 255, 255);
    // Cels are counted row by row: with 4 columns, cel 5 is cut from column 1, row 1.
    g->DrawImageTransformedRect(image, place,
                                TRect<float>(static_cast<float>(cel % columns) * w,
                                             static_cast<float>(cel / columns) * h, w, h),
                                0.0f, 0.0f);
}

}  // namespace

StandInLoadingScreen::StandInLoadingScreen() = default;

void StandInLoadingScreen::Update(float step) {
    mTime += step;
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    const float loaded = mLoadingDone ? 1.0f : (app ? app->GetLoadingProgress() : 0.0f);
    // With a step of 0.1 the bar gains at most 0.16, so 0.2 becomes 0.36, or 0.3 if only that much
    // is loaded. A full bar takes at least 0.625 seconds.
    mShownProgress = std::min(loaded, mShownProgress + kFillPerSecond * step);
    // Progress of 1 alone is not enough; SetLoadingDone must have been called too.
    if (!mLoadingDone || mShownProgress < 1.0f) return;
    mFullTime += step;
    // With steps of 0.1 the screen goes on the third full update, at 0.3. The flag keeps later
    // updates from asking for the removal again.
    if (mFullTime >= kFullBarSeconds && !mLeaving && app) {
        mLeaving = true;
        app->RemoveScreen(this);
    }
}

void StandInLoadingScreen::Draw(Graphics* g) {
    Widget::Draw(g);
    const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
    g->SetColor(18, 22, 40);
    g->FillRectViaTransform(0.0f, 0.0f, w, h);

    const float centre = w * 0.5f, barTop = h * 0.5f;
    DrawSpinner(g, mTime, centre, barTop - 90.0f);
    DrawText(g, StandInText(kTextLoading), centre, barTop - 24.0f, Graphics::kAlignCenter, Color(255, 255, 255));

    const float left = centre - kFrameWidth * 0.5f;
    DrawImageStretched(g, kImageLoadingFrame, left, barTop, kFrameWidth, kFrameHeight);
    if (Image* bar = FindImage(kImageLoadingBar)) {
        // The bar's picture is cut off at the share shown, not squeezed.
        g->PushState();
        // Whole pixels only: a share of 0.5 shows 128 of the 256. The saved state is restored
        // afterwards, so the texts below are not clipped.
        g->ClipRect(left + kBarInset, barTop + kBarInset, std::floor(kBarWidth * mShownProgress), kBarHeight);
        g->SetColor(255, 255, 255);
        g->DrawImageScaled(bar, left + kBarInset, barTop + kBarInset, kBarWidth, kBarHeight);
        g->PopState();
    }
    // Rounded to the nearest, so 0.996 already reads 100% while the bar is still just short of
    // full.
    const int percent = static_cast<int>(std::lround(mShownProgress * 100.0f));
    DrawText(g, std::to_wstring(percent) + L"%", centre, barTop + kFrameHeight + 26.0f, Graphics::kAlignCenter,
             Color(200, 210, 255));
    DrawText(g, StandInText(kTextLoadingTip), centre, h - 80.0f, Graphics::kAlignCenter, Color(255, 240, 200));
}
