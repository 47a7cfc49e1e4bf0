// The cursor manager: which pointer shows for each situation (the decision of
// every frame), image cursors with their alpha rule and hot spot, the built-in
// hands, the special indices, and the engine-drawn cursor with its animation.
// SDL's offscreen display offers no cursors, so the SDL calls are stood in for
// and the test sees what the manager asks of SDL.
#include "engine/platform/sdl/SdlCursorManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/graphics/Graphics.h"
#include "tests/support/PixelImage.h"
#include "tests/support/ShellFakes.h"

namespace Kelm {
namespace {

using namespace test;

// Cursors are named handles; the test reads what was made, applied and freed.
class FakeSdlCursors : public SdlCursorManager {
public:
    // What one NewColorCursor call was asked for. The width and height arguments are not kept.
    struct ColorCursor {
        std::vector<uint32_t> argb;
        int hotX, hotY;
    };

    // Cursors are freed here and not left to the base destructor: by then virtual calls no longer
    // reach this class's FreeCursor, and mNames, which the handles point into, is gone.
    ~FakeSdlCursors() override {
        for (int i = 0; i < kCursorCount; ++i) DestroyImageCursors(i);
        DestroyCursors();
    }

    // Valid only for handles made by Handle, which are really addresses of strings in mNames. A
    // null handle reads as "none", the same text that applied starts with.
    static std::string Name(SDL_Cursor* c) { return c ? *reinterpret_cast<std::string*>(c) : "none"; }

    std::string applied = "none";
    bool shown = true;
    std::vector<ColorCursor> made;
    std::vector<std::string> freed;
    bool offersCursors = true;

protected:
    // The handle is the address of the stored string. A deque keeps its elements in place on
    // push_back, so older handles stay good; a vector could move them.
    SDL_Cursor* Handle(const std::string& name) {
        mNames.push_back(name);
        return reinterpret_cast<SDL_Cursor*>(&mNames.back());
    }
    // Names count up from 1 in the order of creation, over all indices: an image and its alternate
    // set on a fresh manager become "image1" and "image2". A refused cursor is neither recorded
    // nor counted.
    SDL_Cursor* NewColorCursor(const std::vector<uint32_t>& argb, int, int, int hotX, int hotY) override {
        if (!offersCursors) return nullptr;
        made.push_back(ColorCursor{argb, hotX, hotY});
        return Handle("image" + std::to_string(made.size()));
    }
    // The hot spot's x tells the two hands apart: 11 for the pointing hand, 15 for the open one.
    SDL_Cursor* NewMonochromeCursor(const BuiltInCursorBits& bits) override {
        return Handle(bits.mHotX == 11 ? "pointing hand" : "open hand");
    }
    // The number is SDL's own system cursor id, so "system 0" is the arrow, "system 1" the text
    // beam and "system 8" the north-south arrows.
    SDL_Cursor* NewSystemCursor(int id) override { return Handle("system " + std::to_string(id)); }
    // The string stays in mNames after the free, so a freed handle can still be named.
    void FreeCursor(SDL_Cursor* c) override {
        if (c != nullptr) freed.push_back(Name(c));
    }
    void ApplyCursor(SDL_Cursor* c) override { applied = Name(c); }
    void ShowPointer(bool on) override { shown = on; }
    bool IsPointerShown() override { return shown; }
    bool IsVideoRunning() override { return true; }

private:
    std::deque<std::string> mNames;
};

class WindowInput : public InputManager {
public:
    void SetInside(bool inside) { SetMouseInWindow(inside); }
};

// Lets a test switch updates off, one of the conditions under which AdvanceCursor shows the arrow
// in place of the index's own cursor.
class FocusApp : public FakeApp {
public:
    bool IsUpdateEnabled() override { return updateEnabled; }
    bool updateEnabled = true;
};

// A complete setting for one manager. Members are initialized before the constructor body runs, so
// renderer and zoom, though declared after scoped, already exist when they are handed to the
// system.
struct CursorScene {
    CursorScene() : cursors(new FakeSdlCursors), input(new WindowInput), app(new FocusApp) {
        scoped.system.mCursorManager = cursors;
        scoped.system.mInputManager = input;
        scoped.system.mRenderer = renderer;
        scoped.system.mZoomManager = zoom;
        SetScreenManager(app);
        input->SetInside(true);
        // The built-in hands can be made only between CreateCursors and DestroyCursors, so this
        // has to come before a test picks one.
        cursors->CreateCursors();
    }
    // The screen manager is set apart from the scoped system, so it has to be cleared separately
    // or the next test would still find this scene's app.
    ~CursorScene() { SetScreenManager(boost::shared_ptr<ScreenManager>()); }

    ScopedSystem scoped;
    boost::shared_ptr<FakeSdlCursors> cursors;
    boost::shared_ptr<WindowInput> input;
    boost::shared_ptr<FocusApp> app;
    boost::shared_ptr<RecordingRenderer> renderer{new RecordingRenderer};
    boost::shared_ptr<FakeZoom> zoom{new FakeZoom};
    // 32 x 32 still fits a system cursor; the 48 x 48 image below does not, which leaves its
    // drawing to the engine.
    PixelImage small{32, 32};
    PixelImage large{48, 48};
};

TEST(CursorDecision, WhatShowsEachFrame) {
    enum Picture { kNone, kSmall, kLarge };
    struct Case {
        const char* what;
        int index;
        Picture picture, alternate;
        bool enabled, customAllowed, inWindow, updateEnabled;
        // The name of the cursor last applied; "none" means a null cursor or no call at all.
        std::string applied;
        // These two are independent: outside the picture a large image still reports engineDraws
        // while the system arrow is shown.
        bool shown, engineDraws;
    } cases[] = {
        {"a small image is a system cursor", 0, kSmall, kNone, true, true, true, true, "image1", true, false},
        {"a large image is drawn by the engine", 0, kLarge, kNone, true, true, true, true, "none", false, true},
        {"outside the picture: the arrow", 0, kLarge, kNone, true, true, false, true, "system 0", true, true},
        {"while updates are off: the arrow", 0, kSmall, kNone, true, true, true, false, "system 0", true, false},
        {"cursors disabled: the arrow from the table", 0, kSmall, kNone, false, true, true, true, "system 0", true,
         false},
        {"cursors disabled, large image: not drawn", 0, kLarge, kNone, false, true, true, true, "system 0", true,
         false},
        {"cursors disabled: the alternate image", 0, kSmall, kSmall, false, true, true, true, "image2", true, false},
        {"custom cursors off: nothing shown or drawn", 0, kLarge, kNone, true, false, true, true, "none", false,
         false},
        {"index 1 without an image: the pointing hand", 1, kNone, kNone, true, true, true, true, "pointing hand",
         true, false},
        {"index 2: the open hand", 2, kNone, kNone, true, true, true, true, "open hand", true, false},
        {"index 3: the text cursor", 3, kNone, kNone, true, true, true, true, "system 1", true, false},
        {"index 4: no entry", 4, kNone, kNone, true, true, true, true, "system 10", true, false},
        {"index 7: north-south", 7, kNone, kNone, true, true, true, true, "system 8", true, false},
        {"index 10: wait", 10, kNone, kNone, true, true, true, true, "system 2", true, false},
        {"index 11: no pointer at all", 11, kNone, kNone, true, true, true, true, "none", false, false},
        {"index 12: the help cursor's stand-in", 12, kNone, kNone, true, true, true, true, "system 0", true, false},
    };
    for (const Case& c : cases) {
        // A new scene for each row restarts the image names at "image1" and carries no index or
        // flag over from the row before.
        CursorScene scene;
        FakeSdlCursors& m = *scene.cursors;
        auto picture = [&scene](Picture p) -> Image* {
            return p == kSmall ? static_cast<Image*>(&scene.small) : p == kLarge ? &scene.large : nullptr;
        };
        m.SetCursorImage(c.index, picture(c.picture), picture(c.alternate));
        m.SetCursor(c.index);
        m.SetCursorsEnabled(c.enabled);
        m.SetCustomCursors(c.customAllowed);
        scene.input->SetInside(c.inWindow);
        scene.app->updateEnabled = c.updateEnabled;
        // Puts the fake back to a visible pointer, so that a hidden one cannot be left over from
        // the setters above.
        m.shown = true;
        m.AdvanceCursor(0.016f);
        EXPECT_EQ(m.applied, c.applied) << c.what;
        EXPECT_EQ(m.IsCursorShown(), c.shown) << c.what;
        EXPECT_EQ(m.DrawsCursorImage(), c.engineDraws) << c.what;
        // Falling back to the arrow or hiding the pointer does not change the chosen index.
        EXPECT_EQ(m.GetCursor(), c.index) << c.what;
    }
}

TEST(CursorImages, AlphaOf61AndAboveIsOpaque) {
    const uint32_t image[4] = {0x3C102030u, 0x3D102030u, 0xFF405060u, 0x00FFFFFFu};  // alpha 60, 61, 255, 0
    std::vector<uint32_t> out;
    // The 2 x 2 image lands in the top left corner of a 32 x 32 cursor stored row by row, so its
    // second row starts at out[32].
    ASSERT_TRUE(MakeCursorPixels(image, 2, 2, 32, 32, out));
    ASSERT_EQ(out.size(), 32u * 32u);
    // Below the threshold the whole pixel becomes 0, colour included; from 61 up the colour is
    // kept and alpha is raised to 255.
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 0xFF102030u);
    EXPECT_EQ(out[32], 0xFF405060u);
    EXPECT_EQ(out[33], 0u);
    EXPECT_EQ(out[2], 0u) << "outside the image the cursor is transparent";
    EXPECT_FALSE(MakeCursorPixels(image, 33, 1, 32, 32, out)) << "wider than the system cursor";
    // An empty image is refused as well, not turned into a fully transparent cursor.
    EXPECT_FALSE(MakeCursorPixels(image, 0, 1, 32, 32, out));
}

TEST(CursorImages, HotSpotCrossesTheAttributesAndHalvesTheCel) {
    struct Case {
        float celWidth, celHeight;
        int hotSpotX, hotSpotY;
        int expectX, expectY;
    } cases[] = {
        {32, 32, 0, 0, 16, 16},
        {32, 32, 3, 5, 21, 19},   // HotSpotY moves sideways, HotSpotX up and down
        {31.9f, 17, -2, 1, 16, 6},  // the cel size is truncated, then halved
    };
    // The expected x is half the truncated cel width plus HotSpotY, y half the truncated height
    // plus HotSpotX. For the last row: 31 / 2 + 1 = 16 and 17 / 2 - 2 = 6.
    for (const Case& c : cases) {
        CursorScene scene;
        scene.small.SetCels(c.celWidth, c.celHeight, c.hotSpotX, c.hotSpotY);
        scene.cursors->SetCursorImage(0, &scene.small);
        ASSERT_EQ(scene.cursors->made.size(), 1u);
        EXPECT_EQ(scene.cursors->made[0].hotX, c.expectX);
        EXPECT_EQ(scene.cursors->made[0].hotY, c.expectY);
    }
}

TEST(CursorImages, ReplacingAndClearingImages) {
    CursorScene scene;
    FakeSdlCursors& m = *scene.cursors;
    // Makes image1 for the index itself and image2 as its alternate.
    m.SetCursorImage(4, &scene.small, &scene.small);
    EXPECT_TRUE(m.HasImageCursor(4));
    EXPECT_TRUE(m.HasAlternateCursor(4));
    // New images free the index's old cursors first.
    m.SetCursorImage(4, &scene.small);
    // The image's own cursor is freed before the alternate.
    EXPECT_EQ(m.freed, (std::vector<std::string>{"image1", "image2"}));
    EXPECT_FALSE(m.HasAlternateCursor(4));
    // No images: only the references go; the cursor made earlier stays.
    m.SetCursorImage(4, nullptr, nullptr);
    EXPECT_EQ(m.GetCursorImage(4), nullptr);
    EXPECT_TRUE(m.HasImageCursor(4));
    // An image without pixels makes no cursor.
    PixelImage unloaded(16, 16);
    unloaded.Unload();
    m.SetCursorImage(5, &unloaded);
    EXPECT_FALSE(m.HasImageCursor(5));

    // An index outside the table is reported by throwing an int, for a number too high as well as
    // for a negative one.
    EXPECT_THROW(m.SetCursorImage(20, &scene.small), int);
    EXPECT_THROW(m.SetCursorImage(-1, &scene.small), int);
}

TEST(CursorImages, DisplayWithoutCursorsLetsTheEngineDraw) {
    CursorScene scene;
    FakeSdlCursors& m = *scene.cursors;
    // Has to be set before SetCursorImage, because the cursor is made there and not in
    // AdvanceCursor.
    m.offersCursors = false;
    m.SetCursorImage(0, &scene.small);
    m.AdvanceCursor(0.0f);
    EXPECT_FALSE(m.IsCursorShown());
    EXPECT_TRUE(m.DrawsCursorImage());
}

// Reads single pixels of both hands: '.' is transparent, '#' has mask and data set (black in SDL),
// 'o' has only the mask set (white).
TEST(CursorBuiltIns, BitmapsAndHotSpots) {
    struct Pixel {
        int which, x, y;
        char look;  // '.', '#' or 'o'
    } pixels[] = {
        {0, 11, 3, '.'}, {0, 11, 4, '#'}, {0, 11, 5, 'o'}, {0, 10, 5, '#'}, {0, 20, 25, '#'},
        {0, 21, 25, '.'}, {0, 15, 26, '.'}, {1, 15, 4, '#'}, {1, 16, 5, 'o'}, {1, 13, 25, '#'},
        {1, 22, 25, '.'}, {1, 0, 0, '.'},
    };
    for (const Pixel& p : pixels) {
        const BuiltInCursorBits bits = MakeBuiltInCursorBits(p.which);
        // Each row of 32 pixels takes 4 bytes, with the leftmost pixel in the highest bit. Pixel
        // (11, 4) is in byte 4 * 4 + 1 = 17 under bit 0x80 >> 3 = 0x10.
        const int byte = p.y * 4 + p.x / 8;
        const uint8_t bit = static_cast<uint8_t>(0x80u >> (p.x % 8));
        const bool mask = (bits.mMask[byte] & bit) != 0, data = (bits.mData[byte] & bit) != 0;
        const char look = !mask ? '.' : (data ? '#' : 'o');
        EXPECT_EQ(look, p.look) << p.which << " at " << p.x << "," << p.y;
    }
    EXPECT_EQ(MakeBuiltInCursorBits(0).mHotX, 11);
    EXPECT_EQ(MakeBuiltInCursorBits(0).mHotY, 4);
    EXPECT_EQ(MakeBuiltInCursorBits(1).mHotX, 15);
    EXPECT_EQ(MakeBuiltInCursorBits(1).mHotY, 10);
}

TEST(CursorBuiltIns, MadeOnceBetweenCreateAndDestroy) {
    CursorScene scene;
    FakeSdlCursors& m = *scene.cursors;
    // Cursor 1 is asked for twice but appears once in the freed list below: the second request
    // reuses the first handle.
    m.SetSystemCursor(1);
    m.SetSystemCursor(0);
    m.SetSystemCursor(1);
    EXPECT_EQ(m.applied, "pointing hand");
    m.DestroyCursors();
    EXPECT_EQ(m.freed, (std::vector<std::string>{"pointing hand", "system 0"}));
    // After shutdown's DestroyCursors the hands are no longer made.
    m.SetSystemCursor(2);
    EXPECT_EQ(m.applied, "pointing hand") << "nothing new applied";
}

// ---- The engine-drawn cursor ----

TEST(CursorDrawing, CelOfAnAnimatedSheetOverTime) {
    // The sheet's record as the manifest gives it: 4 x 2 cels of 16 x 16, a loop
    // with the next cel every 100 ms.
    PixelImage sheet(64, 32);
    sheet.SetCels(16, 16);
    sheet.record.mRows = 2;
    sheet.record.mCols = 4;
    sheet.record.mAnim.mKind = ImageAnimInfo::kLoop;
    sheet.record.mAnim.mFrameDelay = 100;
    // Computed for all 8 cels once the delay is set; the copy given to the single image below
    // therefore carries the same finished timing.
    sheet.record.mAnim.Compute(8, 0, 0, 0);
    PixelImage single(16, 16);
    single.SetCels(16, 16);
    single.record.mAnim = sheet.record.mAnim;
    struct Case {
        float time;
        TRect<int> sheetCel;
    } cases[] = {
        {0.0f, {0, 0, 16, 16}},    {0.105f, {16, 0, 16, 16}}, {0.305f, {48, 0, 16, 16}},
        {0.405f, {0, 16, 16, 16}}, {0.705f, {48, 16, 16, 16}}, {0.805f, {0, 0, 16, 16}},
    };
    for (const Case& c : cases) {
        // A fresh manager starts its clock at 0, so one advance puts the animation exactly at the
        // row's time. The base class is enough here, as no SDL cursor is made.
        ICursorManager m;
        m.AdvanceCursor(c.time);
        EXPECT_EQ(m.GetAnimationTime(), c.time);
        // The cel number is the time in steps of 100 ms, wrapped at 8 and laid out 4 to a row:
        // 0.405 s gives cel 4, the first of the second row, and 0.805 s is back at cel 0. The
        // times lie 5 ms past a step, clear of rounding at the boundary.
        EXPECT_EQ(m.GetCursorCelRect(&sheet), c.sheetCel) << c.time;
        EXPECT_EQ(m.GetCursorCelRect(&single), TRect<int>(0, 0, 16, 16)) << "one cel is drawn whole at " << c.time;
    }
}

TEST(CursorDrawing, ImageAtTheMouseMovedByTheCrossedHotSpot) {
    CursorScene scene;
    // HotSpotX 2 moves the image up and HotSpotY 6 moves it left: from the mouse at (100, 50) it
    // is drawn at (100 - 6, 50 - 2) = (94, 48).
    scene.large.SetCels(48, 48, 2, 6);
    FakeSdlCursors& m = *scene.cursors;
    m.SetCursorImage(0, &scene.large);
    m.SetCursor(0);
    scene.zoom->SetMouseFromWindow(100.0f, 50.0f);
    Graphics g;
    m.DrawCursor(&g);
    ASSERT_EQ(scene.renderer->Calls("DrawImageTransformed"),
              std::vector<std::string>{"DrawImageTransformed at=94,48 flags=0xb"});
    const DrawParams& p = scene.renderer->params.back();
    EXPECT_EQ(p.mWidth, 48.0f);
    EXPECT_EQ(p.mHeight, 48.0f);
    EXPECT_EQ(p.mSrcWidth, 48.0f);
    EXPECT_FALSE(g.GetFiltering());
    EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 255));

    // A system cursor made from the image: nothing to draw.
    scene.renderer->Clear();
    // Replacing the image of the current index takes effect on the next DrawCursor, with no
    // AdvanceCursor in between.
    m.SetCursorImage(0, &scene.small);
    m.DrawCursor(&g);
    EXPECT_TRUE(scene.renderer->Calls("DrawImageTransformed").empty());
}

}  // namespace
}  // namespace Kelm
