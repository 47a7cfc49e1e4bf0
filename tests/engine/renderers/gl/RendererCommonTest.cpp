/*
 * Checks triangle clipping, projection matrices, colour arithmetic and quad building by their
 * numbers alone: no frame is begun and no pixel is read back. The clipping tests set a clip
 * rectangle on the renderer, pass triangle lists through ClipTriangles and examine the vertices
 * left in a shared result vector. Their strongest check compares the summed area of those pieces
 * with a separate polygon clipper written here in doubles. The drawing test reads the renderer's
 * quad after each draw, so a later draw is judged against what the earlier one left there.
 */
#include "engine/graphics/RendererCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/engine/renderers/gl/GlTestSupport.h"

namespace Kelm {
namespace {

using test::NoContextGlRenderer;

// The colour goes in through SetColor because a vertex carries it twice, as mColor and in GL byte
// order as mGlColor, and the tests compare both.
BatchVertex V(float x, float y, float u = 0.0f, float v = 0.0f, uint32_t color = 0xFFFFFFFFu) {
    BatchVertex b;
    b.x = x;
    b.y = y;
    b.u = u;
    b.v = v;
    b.SetColor(color);
    return b;
}

// Half the absolute cross product of two sides, so the winding does not matter: (0,0), (4,0),
// (0,2) gives |4 * 2 - 0 * 0| / 2 = 4.
double TriangleArea(const BatchVertex& a, const BatchVertex& b, const BatchVertex& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0;
}

// Overlapping pieces count twice and gaps are missing from the sum, so a match with the expected
// area speaks against both. Vertices beyond the last full three are ignored.
double TotalArea(const std::vector<BatchVertex>& v) {
    double sum = 0.0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) sum += TriangleArea(v[i], v[i + 1], v[i + 2]);
    return sum;
}

// Reference: the area of a triangle cut to a rectangle, by clipping the polygon
// against each side in turn.
double ClippedArea(const BatchVertex tri[3], float x, float y, float w, float h) {
    std::vector<std::pair<double, double>> poly = {{tri[0].x, tri[0].y}, {tri[1].x, tri[1].y}, {tri[2].x, tri[2].y}};
    // Walks the edges p to q, closing the polygon with the modulo: keeps p when it is inside and
    // adds the crossing point when the edge changes sides. A polygon that has become empty stays
    // empty through the remaining sides.
    auto clip = [&](auto inside, auto cross) {
        std::vector<std::pair<double, double>> out;
        for (size_t i = 0; i < poly.size(); ++i) {
            auto p = poly[i], q = poly[(i + 1) % poly.size()];
            if (inside(p)) out.push_back(p);
            if (inside(p) != inside(q)) out.push_back(cross(p, q));
        }
        poly = out;
    };
    // The division is never by zero, as a crossing is computed only for an edge whose ends lie on
    // different sides of the line, which therefore have different x. The same holds for y in atY.
    auto atX = [](double cx) {
        return [cx](std::pair<double, double> p, std::pair<double, double> q) {
            const double t = (cx - p.first) / (q.first - p.first);
            return std::make_pair(cx, p.second + (q.second - p.second) * t);
        };
    };
    auto atY = [](double cy) {
        return [cy](std::pair<double, double> p, std::pair<double, double> q) {
            const double t = (cy - p.second) / (q.second - p.second);
            return std::make_pair(p.first + (q.first - p.first) * t, cy);
        };
    };
    clip([&](auto p) { return p.second >= y; }, atY(y));
    clip([&](auto p) { return p.first <= x + w; }, atX(x + w));
    clip([&](auto p) { return p.second <= y + h; }, atY(y + h));
    clip([&](auto p) { return p.first >= x; }, atX(x));
    // Shoelace sum over the closed outline; an empty polygon gives exactly 0, which the caller
    // tests for.
    double area = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        auto p = poly[i], q = poly[(i + 1) % poly.size()];
        area += p.first * q.second - q.first * p.second;
    }
    return std::fabs(area) / 2.0;
}

class Clipping : public ::testing::Test {
protected:
    void SetUp() override { renderer.reset(new NoContextGlRenderer()); }
    boost::shared_ptr<NoContextGlRenderer> renderer;
    // Reused from call to call: ClipTriangles is expected to replace the contents, not append to
    // them.
    std::vector<BatchVertex> result;
};

TEST_F(Clipping, WholeScreenRectangleTurnsClippingOff) {
    // Each value is less than a pixel away from the full 1024 x 768 screen, which must still count
    // as unclipped; below, a height one whole pixel short is enough to clip.
    renderer->SetClipRect(0.4f, 0.7f, 1024.9f, 768.2f);
    EXPECT_FALSE(renderer->IsClipping());
    renderer->SetClipRect(0.0f, 0.0f, 1024.0f, 767.0f);
    EXPECT_TRUE(renderer->IsClipping());
    renderer->ResetClipRect();
    EXPECT_FALSE(renderer->IsClipping());
    EXPECT_EQ(renderer->GetClipRect(), TRect<float>(0.0f, 0.0f, 1024.0f, 768.0f));
}

TEST_F(Clipping, InsideOutsideAndTouching) {
    renderer->SetClipRect(100.0f, 100.0f, 200.0f, 200.0f);
    const BatchVertex inside[3] = {V(150, 150), V(200, 150), V(150, 200)};
    const BatchVertex outside[3] = {V(0, 150), V(50, 150), V(0, 200)};
    const BatchVertex touching[3] = {V(100, 150), V(50, 150), V(50, 200)};  // one vertex on the left side

    // False means that nothing was cut or dropped, yet the result still receives the triangle.
    // True can come with an empty result, as for the outside triangle next.
    EXPECT_FALSE(renderer->ClipTriangles(inside, 1, result));
    EXPECT_EQ(result.size(), 3u);

    EXPECT_TRUE(renderer->ClipTriangles(outside, 1, result));
    EXPECT_TRUE(result.empty());

    std::vector<BatchVertex> both(inside, inside + 3);
    both.insert(both.end(), outside, outside + 3);
    EXPECT_TRUE(renderer->ClipTriangles(both.data(), 2, result));
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0].x, 150.0f);

    // A triangle that only touches an edge with one vertex is kept whole.
    std::vector<BatchVertex> withTouching(inside, inside + 3);
    withTouching.insert(withTouching.end(), touching, touching + 3);
    renderer->ClipTriangles(withTouching.data(), 2, result);
    ASSERT_EQ(result.size(), 6u);
    // Index 4 is the second vertex of the touching triangle, still at x 50 and so outside the
    // rectangle.
    EXPECT_EQ(result[4].x, 50.0f);
}

TEST_F(Clipping, QuadAcrossTheLeftEdgeIsInterpolated) {
    renderer->SetClipRect(100.0f, 0.0f, 500.0f, 500.0f);
    // Two triangles of a quad from x 50 to 150; u and colours run along x.
    const uint32_t left = 0xFF000000u, right = 0xFF0000FFu;
    const BatchVertex quad[6] = {V(50, 120, 0, 0, left),   V(150, 120, 1, 0, right), V(50, 180, 0, 1, left),
                                 V(150, 120, 1, 0, right), V(150, 180, 1, 1, right), V(50, 180, 0, 1, left)};
    EXPECT_TRUE(renderer->ClipTriangles(quad, 2, result));
    ASSERT_EQ(result.size() % 3, 0u);
    // The edge at x 100 halves the 100 wide, 60 high quad, leaving 50 x 60 = 3000.
    EXPECT_NEAR(TotalArea(result), 50.0 * 60.0, 1e-3);
    // Without this flag the edge checks would pass unnoticed if no vertex landed on x 100.
    bool sawEdge = false;
    for (const BatchVertex& v : result) {
        EXPECT_GE(v.x, 100.0f - 1e-3f);
        if (std::fabs(v.x - 100.0f) < 1e-3f) {
            sawEdge = true;
            EXPECT_NEAR(v.u, 0.5f, 1e-5f);
            EXPECT_EQ(v.mColor, 0xFF00007Fu);    // 127.5 truncated
            EXPECT_EQ(v.mGlColor, 0xFF7F0000u);  // the same in GL byte order
        }
    }
    EXPECT_TRUE(sawEdge);
}

// Triangles of every shape against a rectangle: the pieces cover exactly the part
// of the triangle inside it, and stay inside.
TEST_F(Clipping, PiecesCoverExactlyTheInsidePart) {
    const float x = 100.0f, y = 80.0f, w = 300.0f, h = 200.0f;
    renderer->SetClipRect(x, y, w, h);
    // A fixed seed repeats the same number sequence in each run; the low bits of such a generator
    // repeat quickly, hence the shift by 8 below.
    uint32_t seed = 7;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // -50 .. 550, never within 0.05 of a side (a vertex on a side is a case of its own)
        return static_cast<float>((seed >> 8) % 6000) / 10.0f - 49.95f;
    };
    for (int i = 0; i < 300; ++i) {
        const BatchVertex tri[3] = {V(next(), next()), V(next(), next()), V(next(), next())};
        // The coordinates are traced because C++ leaves the order of the two next() arguments
        // open: x and y may swap between compilers, so the index alone does not identify a
        // triangle.
        SCOPED_TRACE(::testing::Message() << "triangle " << i << ": " << tri[0].x << "," << tri[0].y << " "
                                          << tri[1].x << "," << tri[1].y << " " << tri[2].x << "," << tri[2].y);
        renderer->ClipTriangles(tri, 1, result);
        ASSERT_EQ(result.size() % 3, 0u);
        const double want = ClippedArea(tri, x, y, w, h);
        // The allowance grows with the area, since the pieces are float vertices and the reference
        // is in doubles: an area of 30000 may differ by 0.05 + 3.
        EXPECT_NEAR(TotalArea(result), want, 0.05 + want * 1e-4);
        for (const BatchVertex& v : result) {
            // For a triangle with no area inside, only the total is checked, not where any
            // leftover vertices lie.
            if (want == 0.0) break;
            EXPECT_GE(v.x, x - 0.02f);
            EXPECT_LE(v.x, x + w + 0.02f);
            EXPECT_GE(v.y, y - 0.02f);
            EXPECT_LE(v.y, y + h + 0.02f);
        }
    }
}

TEST(RendererBuilders, OrthoMapsTheScreenTopLeftFirst) {
    Matrix4x4 m;
    ASSERT_TRUE(BuildOrthoMatrix(m, 1024.0f, 768.0f, 0.0f, 1.0f));
    auto map = [&m](float px, float py) {
        // Points are row vectors, with the translation in row 3. For x, 0 must give -1 and 1024
        // must give 1, so the scale is 2 / 1024; y runs the other way, from 1 down to -1.
        return KelmVector2(px * m.m[0][0] + py * m.m[1][0] + m.m[3][0], px * m.m[0][1] + py * m.m[1][1] + m.m[3][1]);
    };
    EXPECT_EQ(map(0, 0), KelmVector2(-1.0f, 1.0f));
    EXPECT_EQ(map(1024, 768), KelmVector2(1.0f, -1.0f));
    // A refused size must leave the caller's matrix untouched, byte for byte.
    const Matrix4x4 before = m;
    EXPECT_FALSE(BuildOrthoMatrix(m, 0.0f, 768.0f, 0.0f, 1.0f));
    EXPECT_EQ(std::memcmp(&before, &m, sizeof m), 0);
    EXPECT_FALSE(BuildPerspectiveMatrix(m, 0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_FALSE(BuildPerspectiveMatrix(m, 1.0f, 1.0f, 2.0f, 2.0f));
}

TEST(RendererBuilders, ColourHelpers) {
    // Each byte is interpolated by itself and truncated: alpha 0 to 255 at one half is 127.5,
    // giving 0x7F, while 0x80 becomes 0x40.
    EXPECT_EQ(LerpColorBytes(0x00000000u, 0xFF804020u, 0.5f), 0x7F402010u);
    // Red and blue change places; alpha and green stay.
    EXPECT_EQ(ToGlByteOrder(0x11223344u), 0x11443322u);
    float a, r, g, b;
    ArgbToFloats(0x80FF0000u, a, r, g, b);
    EXPECT_NEAR(a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(FloatsToArgb(a, r, g, b), 0x80FF0000u);
    Matrix3x3 m;
    EXPECT_TRUE(IsTranslationOnly(MakeTranslationMatrix3x3(5, 6)));
    m.Scale(2, 1);
    EXPECT_FALSE(IsTranslationOnly(m));
}

TEST(RendererDraws, SourceRectangleInPixelsMapsIntoTheCorners) {
    boost::shared_ptr<NoContextGlRenderer> renderer(new NoContextGlRenderer());
    boost::shared_ptr<Image> image = renderer->CreateImage();
    std::vector<uint32_t> pixels(64 * 16, 0xFFFFFFFFu);
    ASSERT_TRUE(image->SetPixels(64, 16, pixels.data()));

    DrawParams p;
    p.mFlags = DrawParams::kSourceInPixels;
    p.mSrcX = 16, p.mSrcY = 0, p.mSrcWidth = 16, p.mSrcHeight = 16;
    renderer->DrawImage(image.get(), 10.0f, 20.0f, &p);
    // Fetched once and read again after the later draws, so it relies on the renderer reusing the
    // same vertex storage.
    const BatchVertex* quad = renderer->Quad();
    // Vertex 0 is the top left corner and vertex 4 the bottom right: u runs from 16 / 64 = 0.25 to
    // (16 + 16) / 64 = 0.5.
    EXPECT_FLOAT_EQ(quad[0].u, 0.25f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.0f);
    EXPECT_FLOAT_EQ(quad[4].u, 0.5f);
    EXPECT_FLOAT_EQ(quad[4].v, 1.0f);
    EXPECT_FLOAT_EQ(quad[4].x, 10.0f + 64.0f);  // no size given: the image's own
    EXPECT_EQ(quad[0].mColor, kOpaqueWhite);

    // Texture coordinates given directly; size and colour given.
    p.mFlags = DrawParams::kSourceInTexCoords | DrawParams::kWidthGiven | DrawParams::kColorGiven;
    // The same fields now hold fractions of the texture, so the far corner is 0.5 + 0.5 = 1 and
    // 0.25 + 0.5 = 0.75.
    p.mSrcX = 0.5f, p.mSrcY = 0.25f, p.mSrcWidth = 0.5f, p.mSrcHeight = 0.5f;
    p.mWidth = 8;
    p.mColor = 0x80112233u;
    renderer->DrawImage(image.get(), 0.0f, 0.0f, &p);
    EXPECT_FLOAT_EQ(quad[4].u, 1.0f);
    EXPECT_FLOAT_EQ(quad[4].v, 0.75f);
    EXPECT_FLOAT_EQ(quad[4].x, 8.0f);
    EXPECT_EQ(quad[0].mGlColor, ToGlByteOrder(0x80112233u));

    // A failed image is skipped altogether.
    boost::shared_ptr<Image> failed = renderer->CreateFailedImage();
    // Had this draw built a quad, its first x would be 500; the 0 left by the previous draw shows
    // that it did not.
    renderer->DrawImagePlain(failed.get(), 500.0f, 500.0f, kOpaqueWhite);
    EXPECT_FLOAT_EQ(quad[0].x, 0.0f);
}

}  // namespace
}  // namespace Kelm
