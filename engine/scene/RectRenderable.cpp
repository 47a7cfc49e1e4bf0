/*
 * Draws a tinted, fading rectangle and a framed box built on top of it. Both go through Fill,
 * which decides whether to draw and sets the colour state, and then issue the rectangle
 * themselves. The frame places its border strips and corners around the content's origin and
 * applies the content's matrix last.
 */
#include "engine/scene/RectRenderable.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Fader.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/scene/SceneResources.h"

namespace Kelm {

// Prepares colour, draw mode and blending without drawing; a false result means the caller must
// draw nothing.
bool TRectRenderable::Fill(Graphics* g) {
    if (!mVisible || g == nullptr) return false;
    if (fader && fader->GetValue() < 0.05f) return false;
    Color c = MultiplyColors(mBase, mTint);
    // The fader scales the combined alpha: 170 at a fader value of 0.5 gives 85.
    if (fader) c.mAlpha = static_cast<int>(static_cast<float>(c.mAlpha) * fader->GetValue());
    g->SetColor(c);
    g->SetDrawMode(0);
    g->SetBlending(true);
    return true;
}

void TRectRenderable::Render(Graphics* g, const KelmMatrix3& m) {
    if (Fill(g)) g->FillRectTransformed(m, mWidth, mHeight);
}

TFrameRenderable::TFrameRenderable(float width, float height, const std::string& borderId,
                                   const std::string& cornerId)
    : TRectRenderable(width, height),
      mBorder(FindSceneImage(borderId).get()),
      mCorner(FindSceneImage(cornerId).get()),
      mBorderId(borderId),
      mCornerId(cornerId) {}

void TFrameRenderable::Render(Graphics* g, const KelmMatrix3& m) {
    if (!Fill(g)) return;
    g->SetFiltering(true);
    g->SetPixelSnapping(false);
    g->SetWrapMode(1);
    g->FillRectTransformed(m, mWidth, mHeight);

    // White takes the place of the base colour, so the images show the tint alone.
    g->SetColor(MultiplyColors(Color(255, 255, 255, 255), mTint));
    KelmMatrix3 placed;
    // Without a border image the fill and the corners stand alone.
    const float bw = mBorder ? mBorder->GetWidth() : 0.0f;
    const float hw = bw / 2.0f;
    if (mBorder && hw > 0.0f) {
        const float bh = mBorder->GetHeight();
        // A border image 64 wide gives a strip starting at 16 and 32 wide; for a box 320 high it
        // is stretched 10 times.
        const TRect<float> source(bw / 4.0f, 0.0f, hw, bh);
        KelmMatrix3 half;
        half.Rotate(180.0f);
        KelmMatrix3 a;
        a.Scale(mHeight / hw, 1.0f);
        a.Rotate(90.0f);
        a.Translate(-mWidth / 2.0f, 0.0f);
        g->DrawImageTransformedRect(mBorder, a.Multiply(placed, m), source, 0.0f, 0.0f);
        // The half turn about the box's centre carries the strip to the opposite edge.
        a.Multiply(a, half);
        g->DrawImageTransformedRect(mBorder, a.Multiply(placed, m), source, 0.0f, 0.0f);
        KelmMatrix3 b;
        b.Scale(mWidth / hw, 1.0f);
        b.Translate(0.0f, -mHeight / 2.0f);
        g->DrawImageTransformedRect(mBorder, b.Multiply(placed, m), source, 0.0f, 0.0f);
        b.Multiply(b, half);
        g->DrawImageTransformedRect(mBorder, b.Multiply(placed, m), source, 0.0f, 0.0f);
    }
    if (mCorner == nullptr) return;
    KelmMatrix3 d;
    // The corners go round the box a quarter turn at a time: for 200 by 100 they sit at (100,
    // -50), (100, 50), (-100, 50) and (-100, -50).
    d.Translate(mWidth / 2.0f, -mHeight / 2.0f);
    g->DrawImageTransformed(mCorner, d.Multiply(placed, m), 0.0f, 0.0f);
    d.Translate(0.0f, mHeight);
    d.SetRotationAbsDegrees(-90.0f);
    g->DrawImageTransformed(mCorner, d.Multiply(placed, m), 0.0f, 0.0f);
    d.Translate(-mWidth, 0.0f);
    d.SetRotationAbsDegrees(-180.0f);
    g->DrawImageTransformed(mCorner, d.Multiply(placed, m), 0.0f, 0.0f);
    d.Translate(0.0f, -mHeight);
    d.SetRotationAbsDegrees(-270.0f);
    g->DrawImageTransformed(mCorner, d.Multiply(placed, m), 0.0f, 0.0f);
}

}  // namespace Kelm
