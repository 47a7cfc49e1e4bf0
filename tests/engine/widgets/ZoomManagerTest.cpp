#include "engine/widgets/ZoomManager.h"

#include <gtest/gtest.h>

#include "engine/scene/Clip.h"

namespace Kelm {
namespace {

// The main loop's set-up for one screen mode.
void SetScreenMode(ZoomManager& z, int w, int h, bool fullScreen) {
    z.Reset();
    z.SetLogicalSize(1024, 768);
    z.SetCenter(512, 384);
    z.SetZoom(0);
    z.SetWindowSize(w, h, fullScreen);
    z.Recompute();
}

// A zoomed rectangle of half the screen's size, fully zoomed in.
void ZoomInOnHalf(ZoomManager& z) {
    ZoomLayout layout;
    layout.mWhole = DRect(0, 0, 1024, 768);
    layout.mZoomed = DRect(0, 0, 512, 384);
    z.SetLayout(layout);
    z.SetZoom(1);
}

void ExpectRect(const DRect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.x, x, 0.01);
    EXPECT_NEAR(r.y, y, 0.01);
    EXPECT_NEAR(r.width, w, 0.01);
    EXPECT_NEAR(r.height, h, 0.01);
}

TEST(ZoomManager, ScreenModeTable) {
    struct Row {
        int w, h;
        bool fullScreen;
        DRect whole, source, dest;
    } rows[] = {
        {1024, 768, false, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        {1280, 1024, true, {0, -25.6, 1024, 819.2}, {0, 0, 1024, 768}, {0, 32, 1280, 960}},
        {1920, 1080, true, {-170.67, 0, 1365.33, 768}, {0, 0, 1024, 768}, {240, 0, 1440, 1080}},
        {1280, 720, true, {-170.67, 0, 1365.33, 768}, {0, 0, 1024, 768}, {160, 0, 960, 720}},
        // Within 0.01 of 4:3 the view is not refitted, but the letterbox step still
        // makes 3-pixel bars (its tolerance is 0.001).
        {1030, 768, true, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {3, 0, 1024, 768}},
        {800, 600, true, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {0, 0, 800, 600}},
        {1001, 999, true, {0, -126.98, 1024, 1021.95}, {0, 0, 1024, 768}, {0, 124.12, 1001, 750.75}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        ZoomManager z;
        SetScreenMode(z, r.w, r.h, r.fullScreen);
        ExpectRect(z.GetWholeViewRect(), r.whole.x, r.whole.y, r.whole.width, r.whole.height);
        ExpectRect(z.GetSourceRect(), r.source.x, r.source.y, r.source.width, r.source.height);
        ExpectRect(z.GetDestRect(), r.dest.x, r.dest.y, r.dest.width, r.dest.height);
        EXPECT_EQ(z.GetOutputRect(), z.GetDestRect());
        // The middle of the destination is always the middle of the logical screen.
        const KelmVector2 mid = z.WindowToLogical(static_cast<float>(r.w) / 2, static_cast<float>(r.h) / 2);
        EXPECT_NEAR(mid.x, 512, 0.01);
        EXPECT_NEAR(mid.y, 384, 0.01);
    }
}

TEST(ZoomManager, MouseMapping) {
    ZoomManager windowed;
    SetScreenMode(windowed, 1024, 768, false);
    windowed.SetMouseFromWindow(100, 200);
    EXPECT_EQ(windowed.GetLogicalMousePosition(), KelmVector2(100, 200));
    EXPECT_EQ(windowed.GetScreenMousePosition(), KelmVector2(100, 200));

    ZoomManager full;
    SetScreenMode(full, 1280, 1024, true);
    full.SetMouseFromWindow(0, 32);
    EXPECT_NEAR(full.GetLogicalMousePosition().x, 0, 1e-4);
    EXPECT_NEAR(full.GetLogicalMousePosition().y, 0, 1e-4);
    full.SetMouseFromWindow(640, 16);  // on the bar above the picture
    EXPECT_LT(full.GetLogicalMousePosition().y, 0);
    full.SetMouseFromLogical(1024, 768);
    EXPECT_NEAR(full.GetWindowMousePosition().x, 1280, 1e-3);
    EXPECT_NEAR(full.GetWindowMousePosition().y, 992, 1e-3);
    EXPECT_EQ(full.GetRawMousePosition(), full.GetWindowMousePosition());
    const KelmVector2 s = full.LogicalToScreen(300, 400);
    EXPECT_NEAR(s.x, 300, 1e-3);
    EXPECT_NEAR(s.y, 400, 1e-3);
}

TEST(ZoomManager, ZoomCenterAndPan) {
    ZoomManager z;
    SetScreenMode(z, 1024, 768, false);
    z.SetZoom(1.5);
    EXPECT_EQ(z.GetZoom(), 1.0);
    z.SetZoom(-2);
    EXPECT_EQ(z.GetZoom(), 0.0);
    // The view fills the pan bounds: the centre stays in their middle.
    z.SetCenter(10, 700);
    EXPECT_EQ(z.GetCenter(), KelmVector2(512, 384));

    // A half-size zoomed rectangle lets the centre move, clamped to the bounds.
    ZoomInOnHalf(z);
    z.SetCenter(0, 0);
    EXPECT_EQ(z.GetCenter(), KelmVector2(256, 192));
    z.SetCenter(600, 300);
    EXPECT_EQ(z.GetCenter(), KelmVector2(600, 300));

    z.StartPan(700, 500, 0);  // duration 0: reached at the first update
    z.Update(0.016f);
    EXPECT_FALSE(z.IsPanning());
    EXPECT_EQ(z.GetCenter(), KelmVector2(700, 500));

    z.StartPan(300, 200, 1.0f);
    z.Update(0.5f);
    EXPECT_TRUE(z.IsPanning());
    EXPECT_NEAR(z.GetCenter().x, 500, 1e-3);
    EXPECT_NEAR(z.GetCenter().y, 350, 1e-3);
    z.Update(0.5f);
    EXPECT_FALSE(z.IsPanning());
    EXPECT_EQ(z.GetCenter(), KelmVector2(300, 200));

    // A window size change resets the zoom at the next recompute.
    z.SetWindowSize(1024, 768, false);
    z.Recompute();
    EXPECT_EQ(z.GetZoom(), 0.0);
}

TEST(ZoomManager, ViewMatricesMapScreenToView) {
    ZoomManager z;
    SetScreenMode(z, 1920, 1080, true);
    KelmVector2 p;
    z.GetViewMatrix().TransformPoint(p, KelmVector2(0, 0));
    EXPECT_NEAR(p.x, -170.67, 0.01);
    KelmVector2 back;
    z.GetInverseViewMatrix().TransformPoint(back, p);
    EXPECT_NEAR(back.x, 0, 1e-3);
}

TEST(ZoomManager, TheTransformMapsTheLogicalScreenIntoItsWindowRectangle) {
    ZoomManager z;
    SetScreenMode(z, 1920, 1080, true);
    EXPECT_NEAR(z.GetTransform().mScaleX, 1.40625f, 1e-5f);  // 1440 of the window for 1024
    KelmVector2 corner;
    z.GetTransform().TransformPoint(corner, KelmVector2(1024, 768));
    EXPECT_NEAR(corner.x, 1680, 0.01);
    EXPECT_NEAR(corner.y, 1080, 0.01);
    SetScreenMode(z, 1024, 768, false);
    EXPECT_EQ(z.GetTransform().mScaleX, 1.0f);
}

TEST(ZoomManager, ClipPositionsBetweenScreenAndZoomedView) {
    // Zoomed in on the half-size view (344, 108, 512, 384) in a 1024 x 768 window:
    // a screen point lands at half its distance from the view's corner.
    ZoomManager z;
    SetScreenMode(z, 1024, 768, false);
    ZoomInOnHalf(z);
    z.SetCenter(600, 300);
    z.Recompute();

    const Clip::Ptr item = Clip::Create("item");
    Clip& clip = *item;
    clip.SetTranslation(100, 50);
    z.RemapClipPosition(clip);
    EXPECT_NEAR(clip.GetTranslation().x, 394, 1e-3);
    EXPECT_NEAR(clip.GetTranslation().y, 133, 1e-3);
    z.UnmapClipPosition(clip);
    EXPECT_NEAR(clip.GetTranslation().x, 100, 1e-3);
    EXPECT_NEAR(clip.GetTranslation().y, 50, 1e-3);
    const KelmVector2 back = z.UnmapPoint(394, 133);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 50, 1e-3);

    clip.SetTranslation(600, 300);  // the view's centre: the screen's
    z.RemapClipPositionToScreen(clip);
    EXPECT_NEAR(clip.GetTranslation().x, 512, 1e-3);
    EXPECT_NEAR(clip.GetTranslation().y, 384, 1e-3);
}

}  // namespace
}  // namespace Kelm
