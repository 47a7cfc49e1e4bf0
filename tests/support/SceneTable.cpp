// Sections: context; the scenes; running a scene.
#include "tests/support/SceneTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageTexture.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"

namespace Kelm {
namespace test {

namespace fs = std::filesystem;
using KelmTools::Picture;

// ---- Context ----

Renderer& SceneContext::R() { return mHost.GetSceneRenderer(); }

// The name may hold subfolders, as "pics/p.png" does, so the parent folders are made before the
// file. A write that fails is only an EXPECT: the path is still returned and the scene goes on.
std::string SceneContext::Write(const std::string& name, const KelmTools::Bytes& bytes) {
    const fs::path path = fs::path(mHost.WorkFolder()) / name;
    fs::create_directories(path.parent_path());
    EXPECT_TRUE(KelmTools::WriteFileBytes(path.string(), bytes));
    return path.string();
}

// The argument loads is the result the caller expects, not a switch. With loads false the check
// wants false from a host that draws and true from one that does not. The image comes back either
// way, since the "formats" scene goes on to read the one whose file is missing.
boost::shared_ptr<Image> SceneContext::LoadFiles(const std::string& colorFile, const std::string& alphaFile,
                                                 bool loads) {
    boost::shared_ptr<Image> image = R().CreateImage();
    // The null renderer's images report success for anything.
    EXPECT_EQ(image->LoadFiles(colorFile, alphaFile), loads || !Draws()) << colorFile;
    // The draw calls and combiners of the scenes take raw pointers, so the context holds a
    // reference of its own to each image until the run ends, whatever the scene's lambda lets go
    // of.
    mKeep.push_back(image);
    return image;
}

// The name becomes the file name in the work folder, so pictures of one scene need different
// names, or the later one overwrites the earlier file. Passing through a real PNG makes the back
// end's own loader part of what is tested.
boost::shared_ptr<Image> SceneContext::Load(const std::string& name, const Picture& picture) {
    const std::string path = Write(name + ".png", KelmTools::EncodePng(picture, KelmTools::PngKind::kRgba8, false));
    return LoadFiles(path, "", true);
}

// The context keeps the target too, so a caller may hold on to the bare pointer for the length of
// the run, as "letterbox" does.
boost::shared_ptr<Image> SceneContext::Target(int width, int height) {
    boost::shared_ptr<Image> image = R().CreateImage();
    EXPECT_TRUE(image->CreateRenderTarget(width, height, 0));
    mKeep.push_back(image);
    return image;
}

// Draws one whole frame into the target: the clear colour is set before the frame begins, and the
// target is deselected after the frame has ended. Calls must not be nested, as the inner one would
// change the target in the middle of the outer frame. A failed ASSERT_TRUE leaves this function
// only, so draw is skipped and the caller continues.
void SceneContext::DrawInto(Image& target, uint32_t clear, const std::function<void()>& draw) {
    R().SetClearColor(clear);
    ASSERT_TRUE(R().SetRenderTarget(&target));
    ASSERT_TRUE(R().BeginFrame());
    draw();
    EXPECT_TRUE(R().EndFrame());
    EXPECT_TRUE(R().SetRenderTarget(nullptr));
}

// ---- The scenes ----

namespace {

// Colours expected in the target, as red, green, blue, alpha. Black has alpha 255 because the
// scenes that probe for it clear to opaque black.
const SceneColor kBlack{0, 0, 0, 255};
const SceneColor kRed{255, 0, 0, 255};
const SceneColor kGreen{0, 255, 0, 255};
const SceneColor kBlue{0, 0, 255, 255};
const SceneColor kWhite{255, 255, 255, 255};

// The flags tell the renderer which fields count; a field added here needs its flag as well.
// Scenes use this to stretch small pictures, such as 8 x 8 to 50 x 20.
DrawParams Sized(float w, float h) {
    DrawParams p;
    p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven;
    p.mWidth = w;
    p.mHeight = h;
    return p;
}

// Inside and just outside each edge of the rectangle (x, y, w, h).
void AddEdgeProbes(std::vector<SceneProbe>& probes, int x, int y, int w, int h, SceneColor inside) {
    // Probing at the middle of each side keeps the other edges out of the result. For (10, 20, 30,
    // 40) the middle is (25, 40): x = 10 and 39 must be inside, 9 and 40 black, and likewise y =
    // 20 and 59 inside, 19 and 60 black. The rectangle therefore needs black all round it.
    const int cx = x + w / 2, cy = y + h / 2;
    for (const SceneProbe& p : std::vector<SceneProbe>{{x, cy, inside, 2},
                                                       {x - 1, cy, kBlack, 2},
                                                       {x + w - 1, cy, inside, 2},
                                                       {x + w, cy, kBlack, 2},
                                                       {cx, y, inside, 2},
                                                       {cx, y - 1, kBlack, 2},
                                                       {cx, y + h - 1, inside, 2},
                                                       {cx, y + h, kBlack, 2}})
        probes.push_back(p);
}

// Builds the table in the order in which SceneNames lists it. The probes are filled in here, but
// the lambdas run only in RunScene, so they must not capture this function's locals by reference.
std::vector<Scene> MakeScenes() {
    std::vector<Scene> scenes;

    // Integer-edged rectangles cover exactly their pixels: the back-end's
    // half-pixel rule must not shift a row or a column.
    {
        Scene s{"edges", 256, 256, kOpaqueBlack, false, nullptr, nullptr, {}};
        s.draw = [](SceneContext& c) {
            c.R().FillRect(10, 20, 30, 40, 0xFFFF0000u);
            auto green = c.Load("edges-green", Picture(8, 8, 0xFF00FF00u));
            c.R().DrawImagePlain(green.get(), 100, 100, kOpaqueWhite);
            const DrawParams big = Sized(50, 20);
            c.R().DrawImage(green.get(), 150, 200, &big);
        };
        AddEdgeProbes(s.probes, 10, 20, 30, 40, kRed);
        AddEdgeProbes(s.probes, 100, 100, 8, 8, kGreen);
        AddEdgeProbes(s.probes, 150, 200, 50, 20, kGreen);
        scenes.push_back(s);
    }

    // Half-transparent pictures blend over opaque ones (source alpha, one minus it).
    {
        Scene s{"halfalpha", 256, 256, kOpaqueBlack, false, nullptr, nullptr, {}};
        s.draw = [](SceneContext& c) {
            auto red = c.Load("half-red", Picture(4, 4, 0xFFFF0000u));
            auto halfBlue = c.Load("half-blue", Picture(4, 4, 0x800000FFu));
            const DrawParams big = Sized(40, 40);
            c.R().DrawImage(red.get(), 100, 50, &big);
            c.R().DrawImage(halfBlue.get(), 120, 50, &big);
        };
        // Red covers x 100 to 139 and blue 120 to 159, so x = 130 is the overlap. Alpha 0x80 is
        // 128 of 255: red keeps 255 * 127 / 255 = 127 and blue adds 128. The target's alpha is
        // blended by the same factors, 128 * 128 / 255 + 127, which gives 191.
        s.probes = {{110, 60, kRed, 2},
                    {130, 60, {127, 0, 128, 191}, 2},  // half blue over red
                    {150, 60, {0, 0, 128, 191}, 2},    // half blue over black
                    {5, 5, kBlack, 2}};
        scenes.push_back(s);
    }

    // Without non-power-of-two textures a 100 x 60 picture sits in the top-left
    // corner of a 128 x 64 texture and is drawn with coordinates up to 100 / 128.
    {
        Scene s{"pow2", 256, 256, kOpaqueBlack, true, nullptr, nullptr, {}};
        s.draw = [](SceneContext& c) {
            Picture picture(100, 60, 0xFF00FF00u);
            // The last pixel differs from the rest, so the probe at (99, 59) shows that the
            // picture ends exactly there and its neighbours show that no texture padding is drawn.
            picture.At(99, 59) = 0xFFFF0000u;
            auto image = c.Load("pow2", picture);
            if (c.Draws()) {
                const boost::shared_ptr<ImageTexture> texture = image->GetLoadedTexture();
                EXPECT_TRUE(texture && texture->GetWidth() == 128 && texture->GetHeight() == 64);
                // Corner 2 is the one at the far end of both axes: 100 / 128 = 0.78125 and 60 / 64
                // = 0.9375.
                EXPECT_FLOAT_EQ(image->GetTexCoords().mCorners[2].x, 100.0f / 128.0f);
                EXPECT_FLOAT_EQ(image->GetTexCoords().mCorners[2].y, 60.0f / 64.0f);
            }
            c.R().DrawImagePlain(image.get(), 0, 0, kOpaqueWhite);
        };
        s.probes = {{50, 30, kGreen, 2}, {99, 59, kRed, 2}, {100, 59, kBlack, 2}, {99, 60, kBlack, 2}};
        scenes.push_back(s);
    }

    // Every image format reaches the target in the same colours: PNG with alpha,
    // JPEG with its "_" mask, TGA, GIF with a transparent colour, and the
    // checkerboard that stands in for a missing file.
    {
        // The grey background tells a transparent pixel, which leaves 128, from one drawn in
        // black.
        Scene s{"formats", 256, 256, 0xFF808080u, false, nullptr, nullptr, {}};
        s.draw = [](SceneContext& c) {
            Picture jpeg(16, 16, 0xFF00C800u), mask(16, 16, 0xFF000000u);
            // Only the right half of the mask is white. With the JPEG drawn at x = 40, the probe
            // at x = 43 falls in the hidden half and the one at x = 52 in the visible half.
            for (int y = 0; y < 16; ++y)
                for (int x = 8; x < 16; ++x) mask.At(x, y) = 0xFFFFFFFFu;
            KelmTools::GifOptions gif;
            gif.palette = {0x000000, 0xFFFF00};
            gif.transparentIndex = 0;
            std::vector<uint8_t> gifIndices(64, 1);
            for (int i = 0; i < 8; ++i) gifIndices[i] = 0;  // the first row transparent
            const std::string png = c.Write("pics/p.png", KelmTools::EncodePng(Picture(8, 8, 0x80FF0000u),
                                                                              KelmTools::PngKind::kRgba8, false));
            const std::string jpg = c.Write("pics/j.jpg", KelmTools::EncodeJpeg(jpeg, 3, 95));
            const std::string jpgMask = c.Write("pics/j_.png", KelmTools::EncodePng(mask, KelmTools::PngKind::kGray8, false));
            const std::string tga = c.Write("pics/t.tga", KelmTools::EncodeTga(Picture(8, 8, 0xFF0000FFu), {}));
            const std::string gifFile = c.Write("pics/g.gif", KelmTools::EncodeGif(8, 8, gifIndices, gif));
            // Cutting the five characters of "p.png" leaves the folder, so the last path names a
            // file that was never written. Its load is expected to fail, and the image then holds
            // the placeholder.
            const boost::shared_ptr<Image> images[] = {
                c.LoadFiles(png, "", true), c.LoadFiles(jpg, jpgMask, true), c.LoadFiles(tga, "", true),
                c.LoadFiles(gifFile, "", true), c.LoadFiles(png.substr(0, png.size() - 5) + "missing", "", false)};
            if (c.Draws()) {
                EXPECT_EQ(images[4]->GetPixelWidth(), 32);  // the placeholder
                std::vector<uint32_t> placeholder(32 * 32);
                // The placeholder's words, whatever the back-end's byte order.
                EXPECT_TRUE(images[4]->GetPixels(placeholder.data(), placeholder.size() * 4));
                EXPECT_EQ(placeholder[0], 0xFFFF0000u);
                EXPECT_EQ(placeholder[1], 0xFF0000FFu);
            }
            // The placeholder is not drawn: its two words are the same on every
            // back-end, so their colours differ with the byte order.
            for (int i = 0; i < 4; ++i) c.R().DrawImagePlain(images[i].get(), 40.0f * i, 0.0f, kOpaqueWhite);
        };
        // Picture i starts at x = 40 * i. Half red over grey gives 128 + 128 * 127 / 255, about
        // 191, in red and about 64 in the others. The JPEG probe has the wider tolerance because
        // that format is lossy.
        s.probes = {{3, 3, {191, 64, 64, 191}, 2},  // half red over grey
                    {43, 3, {128, 128, 128, 255}, 2},  // masked out
                    {52, 3, {0, 200, 0, 255}, 6},      // mask 255
                    {83, 3, kBlue, 2},
                    {123, 0, {128, 128, 128, 255}, 2},  // transparent row
                    {123, 3, {255, 255, 0, 255}, 2}};
        scenes.push_back(s);
    }

    // A clip rectangle cuts fills and images.
    {
        Scene s{"clip", 256, 256, kOpaqueBlack, false, nullptr, nullptr, {}};
        s.draw = [](SceneContext& c) {
            auto white = c.Load("clip-white", Picture(4, 4, 0xFFFFFFFFu));
            c.R().SetClipRect(10, 10, 20, 20);
            c.R().FillRect(0, 0, 100, 100, 0xFFFF0000u);
            // The image spans x 150 to 249, but only x 200 to 204 and y 10 to 14 may show. The
            // probes at (206, 12) and (160, 50) lie inside the image and outside the clip.
            c.R().SetClipRect(200, 10, 5, 5);
            const DrawParams big = Sized(100, 100);
            c.R().DrawImage(white.get(), 150, 0, &big);
            // Ends the scene without its own small rectangle still set on the renderer, which
            // belongs to the host and outlives the scene.
            c.R().ResetClipRect();
        };
        AddEdgeProbes(s.probes, 10, 10, 20, 20, kRed);
        s.probes.push_back({202, 12, kWhite, 2});
        s.probes.push_back({206, 12, kBlack, 2});
        s.probes.push_back({160, 50, kBlack, 2});
        scenes.push_back(s);
    }

    // 400 sprites: the batch is drawn and refilled after 191 of them.
    {
        Scene s{"sprites400", 256, 256, kOpaqueBlack, false, nullptr, nullptr, {}};
        s.draw = [](SceneContext& c) {
            Picture atlas(2, 1);
            atlas.At(0, 0) = 0xFFFF0000u;
            atlas.At(1, 0) = 0xFF0000FFu;
            auto image = c.Load("sprites", atlas);
            std::vector<SpriteRect> rects(400);
            for (int k = 0; k < 400; ++k) {
                SpriteRect& r = rects[k];
                // Sprites of 6 x 6 stand on a 10-pixel grid, 20 to a row, which leaves gaps of 4
                // pixels between them.
                r.mX = 8.0f + 10.0f * (k % 20), r.mY = 8.0f + 10.0f * (k / 20);
                r.mWidth = 6, r.mHeight = 6;
                // Each sprite shows one of the atlas's two pixels: even ones the red, odd ones the
                // blue. A sprite lost or repeated at the refill would thus show as a wrong colour.
                r.mU = k % 2 ? 0.5f : 0.0f, r.mV = 0.0f, r.mUWidth = 0.5f, r.mVHeight = 1.0f;
                r.mColor = kOpaqueWhite;
            }
            c.R().DrawSpriteRects(image.get(), rects.data(), 400);
            // A placed sprite of the second cell, its blue modulated away by green.
            SpriteQuad quad;
            quad.mMatrix = MakeTranslationMatrix3x3(235, 235);
            quad.mWidth = 10, quad.mHeight = 10;
            quad.mU = 0.5f, quad.mV = 0.0f, quad.mUWidth = 0.5f, quad.mVHeight = 1.0f;
            quad.mColor = 0xFF00FF00u;
            // Blue times green is black, which could not be seen on the black background, so a
            // grey patch is laid under the sprite first.
            c.R().FillRect(222, 222, 26, 26, 0xFF404040u);
            c.R().DrawSprites(image.get(), &quad, 1);
            c.R().DrawLine(0.0f, 250.5f, 100.0f, 250.5f, 0xFFFFFF00u);
        };
        // Both ends of the run and the sprites around the refill. Sprite 191 is in column 11 of
        // row 9, so its probe is at (121, 101) and must be blue; 4 pixels further right is the
        // gap, which must be black.
        for (int k : {0, 1, 189, 190, 191, 192, 380, 399}) {
            const int x = 8 + 10 * (k % 20) + 3, y = 8 + 10 * (k / 20) + 3;
            s.probes.push_back({x, y, k % 2 ? kBlue : kRed, 2});
            s.probes.push_back({x + 4, y, kBlack, 2});
        }
        s.probes.push_back({235, 235, kBlack, 2});
        s.probes.push_back({235, 224, {64, 64, 64, 255}, 2});
        s.probes.push_back({224, 235, {64, 64, 64, 255}, 2});
        s.probes.push_back({50, 250, {255, 255, 0, 255}, 2});
        scenes.push_back(s);
    }

    // A picture turned a quarter: its left half (red) ends on top.
    {
        Scene s{"quarterturn", 256, 256, kOpaqueBlack, false, nullptr, nullptr, {}};
        s.draw = [](SceneContext& c) {
            Picture picture(16, 8, 0xFF0000FFu);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) picture.At(x, y) = 0xFFFF0000u;
            auto image = c.Load("turned", picture);
            Matrix3x3 m;
            // The rotation comes before the move, so the picture turns about its own centre, and
            // that centre lands on (100, 100).
            m.MakeRotation(1.5707963f);
            m.Translate(100, 100);
            c.R().DrawImageTransformedPlain(image.get(), &m, kOpaqueWhite);
        };
        // The 16 x 8 picture now covers about x 96 to 103 and y 92 to 107. The four black probes
        // lie just beyond each side and would catch a picture that was not turned or not centred.
        s.probes = {{100, 94, kRed, 2}, {100, 106, kBlue, 2}, {94, 100, kBlack, 2}, {106, 100, kBlack, 2},
                    {100, 90, kBlack, 2}, {100, 110, kBlack, 2}};
        scenes.push_back(s);
    }

    // Combiners: the second material's stage modulates, adds or subtracts; the
    // alpha of both is multiplied; nothing of the second stage stays behind.
    {
        Scene s{"combiner", 256, 256, 0xFFFFFFFFu, false, nullptr, nullptr, {}};
        s.draw = [](SceneContext& c) {
            auto first = c.Load("comb-first", Picture(8, 8, 0xFFC86432u));    // (200, 100, 50)
            auto second = c.Load("comb-second", Picture(8, 8, 0xFF80FFFFu));  // (128, 255, 255)
            auto small = c.Load("comb-small", Picture(8, 8, 0xFF643219u));    // (100, 50, 25)
            auto halfFirst = c.Load("comb-half1", Picture(8, 8, 0x80C86432u));
            auto halfSecond = c.Load("comb-half2", Picture(8, 8, 0x80FFFFFFu));
            boost::shared_ptr<Combiner> combiner = c.R().CreateCombiner();
            combiner->SetMaterials(first.get(), second.get());
            combiner->SetOperation(kStageModulate);
            c.R().DrawCombiner(combiner.get(), 0, 0, kOpaqueWhite);
            combiner->SetMaterials(first.get(), small.get());
            combiner->SetOperation(kStageSubtract);
            c.R().DrawCombiner(combiner.get(), 40, 0, kOpaqueWhite);
            combiner->SetMaterials(halfFirst.get(), halfSecond.get());
            combiner->SetOperation(kStageModulate);
            c.R().DrawCombiner(combiner.get(), 60, 0, kOpaqueWhite);
            // Last an adding combiner: a fill after it must not be added to.
            combiner->SetMaterials(first.get(), second.get());
            combiner->SetOperation(kStageAdd);
            // The draw colour halves the first material only; the second is added in full. Green
            // is 50 + 255 and blue 25 + 255, so both stop at 255.
            c.R().DrawCombiner(combiner.get(), 20, 0, 0xFF808080u);
            c.R().FillRect(80, 0, 8, 8, 0xFF00FF00u);
        };
        // Modulating gives 200 * 128 / 255 = 100 in red. For the half-transparent pair the alphas
        // multiply to about a quarter, so red is 200 * 0.25 + 255 * 0.75, about 241.
        s.probes = {{4, 4, {100, 100, 50, 255}, 2},
                    {24, 4, {228, 255, 255, 255}, 2},  // (200 * 0.5) + 128, saturated
                    {44, 4, {100, 50, 25, 255}, 2},
                    // (200, 100, 50) at a quarter over white
                    {64, 4, {241, 216, 204, 207}, 3},
                    {84, 4, kGreen, 2}};
        scenes.push_back(s);
    }

    // The application's frame: the logical screen drawn into a 1024 x 768 target,
    // then that target scaled, unblended, into the letterbox rectangle of a
    // 256 x 256 window.
    {
        Scene s{"letterbox", 256, 256, kOpaqueBlack, false, nullptr, nullptr, {}};
        // The context keeps the target for the scene's run.
        auto back = std::make_shared<Image*>(nullptr);
        // The logical screen is drawn in prepare because draw already runs inside the frame of the
        // scene's own target. The shared pointer lets both lambdas see the image, and each run
        // sets it afresh before draw reads it.
        s.prepare = [back](SceneContext& c) {
            *back = c.Target(1024, 768).get();
            c.DrawInto(**back, kOpaqueBlack, [&c]() {
                c.R().FillRect(0, 0, 512, 384, 0xFF00FF00u);
                c.R().FillRect(512, 384, 512, 384, 0xFF000080u);
            });
        };
        s.draw = [back](SceneContext& c) {
            DrawParams p;
            p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kSourceInPixels |
                       DrawParams::kBlendingGiven;
            // A quarter of 1024 x 768 is 256 x 192, and (256 - 192) / 2 = 32 is the height of the
            // bars above and below.
            p.mWidth = 256, p.mHeight = 192;
            p.mSrcX = 0, p.mSrcY = 0, p.mSrcWidth = 1024, p.mSrcHeight = 768;
            p.mBlending = false;
            c.R().SetMinFilter(kFilterLinear);
            c.R().SetMagFilter(kFilterLinear);
            c.R().DrawImage(*back, 0, 32, &p);
        };
        // Two probes lie in the bars. The others map back by x * 4 and (y - 32) * 4: (60, 60)
        // comes from (240, 112), in the green quarter, and (200, 200) from (800, 672), in the blue
        // one.
        s.probes = {{128, 16, kBlack, 2},        {128, 240, kBlack, 2},      {60, 60, kGreen, 2},
                    {200, 200, {0, 0, 128, 255}, 2}, {200, 60, kBlack, 2}, {60, 200, kBlack, 2}};
        scenes.push_back(s);
    }
    return scenes;
}

}  // namespace

const std::vector<Scene>& SceneTable() {
    // Built once, on the first call, and kept to the end of the process, so references from
    // FindScene stay valid.
    static const std::vector<Scene> scenes = MakeScenes();
    return scenes;
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    for (const Scene& s : SceneTable()) names.push_back(s.name);
    return names;
}

const Scene& FindScene(const std::string& name) {
    for (const Scene& s : SceneTable())
        if (name == s.name) return s;
    // An unknown name ends the whole test process, as there is no scene to return a reference to.
    std::abort();
}

// ---- Running a scene ----

void RunScene(const Scene& scene, SceneHost& host) {
    // Declared first so that its images, the target included, live until the pixels have been read
    // and the bitmap saved.
    SceneContext context(host);
    // Set before anything is created, since the setting has to be in force when the scene's
    // pictures become textures. It is switched back before the pixels are checked, so an early
    // return below cannot leave it off for the next scene.
    if (scene.withoutNonPow2) host.SetNonPow2Supported(false);
    if (scene.prepare) scene.prepare(context);
    boost::shared_ptr<Image> target = context.Target(scene.width, scene.height);
    context.DrawInto(*target, scene.clear, [&]() { scene.draw(context); });
    if (scene.withoutNonPow2) host.SetNonPow2Supported(true);
    // A host that does not draw has still run every call of the scene, but has no pixels to
    // compare or save.
    if (!host.Draws()) return;

    std::vector<uint32_t> pixels(static_cast<size_t>(scene.width) * scene.height);
    ASSERT_TRUE(target->GetPixels(pixels.data(), pixels.size() * 4));
    for (const SceneProbe& p : scene.probes) {
        // Pixels lie row by row, so (50, 30) in a 256-wide scene is word 7730. The host converts
        // the word because the byte order depends on the back end.
        const SceneColor got = host.ToColor(pixels[static_cast<size_t>(p.y) * scene.width + p.x]);
        const bool fits = std::abs(got.r - p.want.r) <= p.tolerance && std::abs(got.g - p.want.g) <= p.tolerance &&
                          std::abs(got.b - p.want.b) <= p.tolerance && std::abs(got.a - p.want.a) <= p.tolerance;
        // An EXPECT, so one run reports every probe that is off and the picture is still saved
        // below for a look.
        EXPECT_TRUE(fits) << scene.name << " at (" << p.x << ", " << p.y << "): got (" << got.r << ", " << got.g
                          << ", " << got.b << ", " << got.a << "), want (" << p.want.r << ", " << p.want.g << ", "
                          << p.want.b << ", " << p.want.a << ")";
    }
    // One folder for each back end, so that pictures of the same scene can be compared side by
    // side.
    const fs::path folder = fs::path(KELM_BINARY_DIR) / "scenes" / host.BackEndName();
    fs::create_directories(folder);
    const boost::shared_ptr<ImageTexture> texture = target->GetLoadedTexture();
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->SaveAsBitmap((folder / (std::string(scene.name) + ".bmp")).string()));
}

}  // namespace test
}  // namespace Kelm
