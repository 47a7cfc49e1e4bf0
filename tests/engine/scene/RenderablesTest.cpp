// Image, text, rectangle and frame contents drawn through a recording context.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace Kelm {
namespace {

using test::RecordingGraphics;
using test::SceneTest;

// Reads where a draw was placed: the matrix keeps its translation in the third row.
KelmVector2 At(const RecordingGraphics::Draw& d) { return KelmVector2(d.matrix.m[2][0], d.matrix.m[2][1]); }

TEST_F(SceneTest, ImageCelsFollowTheTimerInMilliseconds) {
    LoadImages();
    // The sheet has 8 cels of 64 x 32 in four columns and two rows, each shown for 100 ms. At 0.25
    // s the cel is 2 + 3 = 5, which is column 1, row 1, so the source starts at (64, 32). Play(3)
    // gives the cel to start from.
    struct Row {
        float timer;
        bool reversed;
        float srcX, srcY;
    } rows[] = {
        {0.5f, false, 0, 0},     // cel 5 + 3 = 8: column 0, row 0 (wrapped)
        {0.5f, true, 192, 32},   // 8 - 8 % 8 - 1 = 7
        {0.25f, false, 64, 32},  // cel 2 + 3 = 5
        {0.0f, false, 192, 0},   // the start frame
    };
    for (const Row& row : rows) {
        TImageExRenderable r("IMAGE_SHEET");
        r.Play(3);
        r.SetReversed(row.reversed);
        r.Update(row.timer);
        RecordingGraphics g;
        r.Render(&g, KelmMatrix3());
        ASSERT_EQ(g.draws.size(), 1u);
        EXPECT_EQ(g.draws[0].srcX, row.srcX) << row.timer << " " << row.reversed;
        EXPECT_EQ(g.draws[0].srcY, row.srcY);
        EXPECT_EQ(g.draws[0].srcW, 64.0f);
        EXPECT_EQ(g.draws[0].srcH, 32.0f);
    }

    // The end callback runs at every draw once the 800 ms loop has passed.
    TImageExRenderable r("IMAGE_SHEET");
    // Update only moves the timer; the callback comes from Render. At 0.79 s the loop is not over,
    // at 0.8 s it is, and each of the two draws after that calls it once.
    r.Play(0);
    int ends = 0;
    r.onAnimationEnd = [&] { ++ends; };
    RecordingGraphics g;
    r.Update(0.79f);
    r.Render(&g, KelmMatrix3());
    EXPECT_EQ(ends, 0);
    r.Update(0.01f);
    r.Render(&g, KelmMatrix3());
    r.Render(&g, KelmMatrix3());
    EXPECT_EQ(ends, 2);
}

TEST_F(SceneTest, ImageFaderAndColourRows) {
    LoadImages();
    // Without the base flag the base colour is ignored and white is faded: 0.5 x 255 gives 127.
    // With it, 0.5 x 200 gives 100. Values near the ends are snapped: 0.04 draws nothing, and 0.96
    // draws the full 200 where plain scaling would give 192.
    struct Row {
        float value;
        bool hasBase;
        Color base;
        bool drawn;
        Color drawnColour;
    } rows[] = {
        {0.04f, false, Color(255, 255, 255, 255), false, Color()},
        {0.5f, false, Color(255, 0, 0, 200), true, Color(255, 255, 255, 127)},
        {0.5f, true, Color(255, 0, 0, 200), true, Color(255, 0, 0, 100)},
        {0.96f, true, Color(255, 0, 0, 200), true, Color(255, 0, 0, 200)},
    };
    for (const Row& row : rows) {
        TImageExRenderable r("IMAGE_ONE");
        r.fader.reset(new TFader);
        r.fader->SetValue(row.value);
        r.SetHasBaseColor(row.hasBase);
        r.SetBaseColor(row.base);
        RecordingGraphics g;
        r.Render(&g, KelmMatrix3());
        ASSERT_EQ(g.draws.size(), row.drawn ? 1u : 0u) << row.value;
        if (row.drawn) {
            EXPECT_EQ(g.draws[0].color, row.drawnColour) << row.value;
        }
    }
    TImageExRenderable tinted("IMAGE_ONE");
    tinted.SetBaseColor(Color(255, 0, 0, 200));
    // Tint and base colour are multiplied channel by channel: 200 x 128 / 255 is 100 once the
    // fraction is dropped.
    tinted.SetTint(Color(255, 255, 255, 128));
    EXPECT_EQ(tinted.GetDrawnColor(), Color(255, 0, 0, 100));
}

TEST_F(SceneTest, ImagePanningAndPixelSnapping) {
    LoadImages();
    TImageExRenderable r("IMAGE_ONE");
    // Seven seconds at 10 pixels a second make 70, which wraps at the image width of 64 to 6.
    // Going back by 10 then gives -4 and not 60.
    r.uSpeed = 10.0f;
    for (int i = 0; i < 7; ++i) r.Update(1.0f);
    EXPECT_NEAR(r.GetUOffset(), 6.0f, 1e-4);
    r.uSpeed = -10.0f;
    r.Update(1.0f);
    EXPECT_NEAR(r.GetUOffset(), -4.0f, 1e-4);  // the remainder keeps the sign

    // No image: an empty source, and the offsets stay finite.
    TImageExRenderable none("");
    EXPECT_EQ(none.GetWidth(), 0);
    none.uSpeed = 5.0f;
    none.SetImage(boost::weak_ptr<Image>());
    none.uSpeed = 5.0f;
    none.Update(1.0f);
    EXPECT_TRUE(std::isfinite(none.GetUOffset()));

    // Draw 0 is the fresh one and draw 1 the move, so draws 2 to 11 are the ten at rest. Snapping
    // returns with the tenth of them: draw 10 is still unsnapped, draw 11 is snapped.
    TImageExRenderable still("IMAGE_ONE");
    RecordingGraphics g;
    KelmMatrix3 a, b;
    b.SetTranslationMatrix(1.0f, 0.0f);
    still.Render(&g, a);  // fresh: snapped at once
    still.Render(&g, b);  // moved
    for (int i = 0; i < 10; ++i) still.Render(&g, b);
    ASSERT_EQ(g.draws.size(), 12u);
    EXPECT_TRUE(g.draws[0].snapped);
    EXPECT_FALSE(g.draws[1].snapped);
    EXPECT_FALSE(g.draws[10].snapped);
    EXPECT_TRUE(g.draws[11].snapped);

    // A panned picture repeats when it is a power of two each way, otherwise
    // it is drawn unpanned.
    struct Row {
        const char* id;
        float srcX;
        int wrap;
    } rows[] = {{"IMAGE_ONE", -3.0f, 0}, {"IMAGE_BORDER", 0.0f, 1}};
    for (const Row& row : rows) {
        TImageExRenderable panned(row.id);
        panned.uSpeed = 3.0f;
        panned.Update(1.0f);
        RecordingGraphics pg;
        panned.Render(&pg, KelmMatrix3());
        ASSERT_EQ(pg.draws.size(), 1u);
        EXPECT_EQ(pg.draws[0].srcX, row.srcX) << row.id;
        EXPECT_EQ(pg.draws[0].wrap, row.wrap) << row.id;
    }
}

TEST_F(SceneTest, TextLayoutAndDrawing) {
    // The text holds a backslash and an "n" as two characters. Setting it turns the pair into a
    // line break and squeezes the double space into one.
    TRenderableString escaped("", &font);
    escaped.SetWideText(L"a\\nb  c");
    EXPECT_EQ(escaped.GetWideText(), L"a\nb c");
    EXPECT_EQ(escaped.GetBlockHeight(), 40.0f);  // two lines of spacing 20

    // The anchor is the middle of the wrapped block. With right alignment that is the box width
    // less half the wrap width, 200 - 100 / 2 = 150. The font's x counts from the anchor, and
    // "abc" is 30 wide, so the line starts at 150 + 20 and ends at 200.
    TRenderableString right("", &font);
    right.SetSize(200.0f, 50.0f);
    right.SetWrapWidth(100.0f);
    right.SetWideText(L"abc");
    right.SetHAlign(1);
    EXPECT_EQ(right.GetAnchorX(), 150.0f);
    RecordingGraphics g;
    right.Render(&g, KelmMatrix3());
    ASSERT_EQ(font.calls.size(), 1u);
    // The line ends at the box's right edge.
    EXPECT_EQ(font.calls[0].translation.x + font.calls[0].x + 30.0f, 200.0f);
    EXPECT_EQ(font.calls[0].translation.y, 0.0f);
    // A wrap width larger than the box puts the anchor at half the wrap width, which happens to be
    // 150 again.
    right.SetWrapWidth(300.0f);
    EXPECT_EQ(right.GetAnchorX(), 150.0f);  // wrap width / 2, not box width - 150

    TRenderableString tall("", &font);
    // Two lines take 40 in a box 30 high, so the text does not fit.
    tall.SetSize(100.0f, 30.0f);
    tall.SetWideText(L"one\\ntwo");
    tall.SetVAlign(0);
    EXPECT_EQ(tall.GetAnchorY(), 0.0f);  // taller than the box: centred on its top

    TRenderableString ids("", &font);
    // An id without an entry is shown as it stands. Setting an empty text afterwards leaves the
    // shown text alone.
    ids.SetText("TEXT_UNKNOWN");
    EXPECT_EQ(ids.GetWideText(), L"TEXT_UNKNOWN");
    ids.SetText("");
    EXPECT_EQ(ids.GetWideText(), L"TEXT_UNKNOWN");

    ids.fader.reset(new TFader);
    ids.fader->SetValue(0.5f);
    ids.SetBaseColor(Color(10, 20, 30, 200));
    // The clone gets a fader of its own, so fading one of the two does not fade the other.
    std::unique_ptr<TClipContent> copy(ids.Clone());
    EXPECT_NE(static_cast<TRenderableString*>(copy.get())->fader, ids.fader);
    // The font is shared by all the texts in this test and still holds the call from the
    // right-aligned one.
    font.calls.clear();
    ids.Render(&g, KelmMatrix3());
    ASSERT_EQ(font.calls.size(), 1u);
    EXPECT_EQ(font.calls[0].color, Color(10, 20, 30, 100));
}

// A text table of two ids; "TEXT_NULL" holds the table's word for "none".
bool TwoTexts(const std::string& id, std::wstring& text) {
    // The text is written only for a known id. Returning false tells the caller that there is no
    // entry, which is not the same as an entry reading "null".
    if (id == "TEXT_HELLO") text = L"Hello";
    else if (id == "TEXT_NULL") text = L"null";
    else return false;
    return true;
}

// Installs a lookup for the length of a scope. The destructor also runs when a failed ASSERT
// leaves the test early, so the table does not leak into later tests. It clears the lookup and
// does not put back an earlier one, so these scopes must not be nested.
struct ScopedTextLookup {
    explicit ScopedTextLookup(TextLookup lookup) { SetTextLookup(lookup); }
    ~ScopedTextLookup() { SetTextLookup(nullptr); }
};

TEST_F(SceneTest, KeyFramesSwitchImagesAndTextsOfRealContents) {
    LoadImages();
    ScopedTextLookup table(&TwoTexts);
    // "Anim" > "PIVOT_Pic" > "Pic" and "Anim" > "PIVOT_Label" > "Label".
    const Clip::Ptr owner = Clip::Create("Anim");
    const boost::shared_ptr<TImageExRenderable> image(new TImageExRenderable("IMAGE_ONE"));
    const boost::shared_ptr<TRenderableString> text(new TRenderableString("", &font));
    owner->AddChild(boost::shared_ptr<TClipContent>(), "PIVOT_Pic")->AddChild(image, "Pic");
    owner->AddChild(boost::shared_ptr<TClipContent>(), "PIVOT_Label")->AddChild(text, "Label");
    const boost::shared_ptr<TTimeAnimation> anim(new TTimeAnimation);
    // The owner is the animation's only way to the two contents, so it is set before timelines are
    // added and frames chosen. The timelines carry the names of the inner clips, without the
    // "PIVOT_" prefix.
    anim->SetOwner(owner);
    owner->SetContent(anim);

    Timeline pic;
    pic.name = "Pic";
    for (const auto& k : {std::make_pair(0, "IMAGE_ONE"), std::make_pair(10, "IMAGE_BORDER")}) {
        KeyFrame f;
        f.time = k.first;
        f.imagePath = std::string(k.second);
        pic.keys.push_back(f);
    }
    anim->AddTimeline(pic);
    Timeline label;
    label.name = "Label";
    // The space after \xE9 matters: a hex escape takes in as many hex digits as follow it, so a
    // letter such as "a" there would become part of the number.
    for (const auto& k : {std::make_pair(0, "TEXT_HELLO"), std::make_pair(5, "Caf\xE9 open"),
                          std::make_pair(10, "TEXT_NULL")}) {
        KeyFrame f;
        f.time = k.first;
        f.text = std::string(k.second);
        label.keys.push_back(f);
    }
    anim->AddTimeline(label);

    // A key holds until the next one on its own timeline. At frame 7 the text has passed its key
    // at 5, while the picture still shows its key from 0. The text content keeps an id only when
    // the table supplied the words; for text shown as it stands the id is empty.
    struct Row {
        int frame;
        const char* imageId;
        int width, height;
        const char* textId;  // what the text content keeps as its id
        const wchar_t* shown;
    } rows[] = {
        {0, "IMAGE_ONE", 64, 32, "TEXT_HELLO", L"Hello"},          // a known id goes through the table
        {7, "IMAGE_ONE", 64, 32, "", L"Caf\u00e9 open"},         // no entry: the bytes as they stand
        {10, "IMAGE_BORDER", 40, 10, "", L"TEXT_NULL"},           // an entry "null" counts as none
        {3, "IMAGE_ONE", 64, 32, "TEXT_HELLO", L"Hello"},         // going back switches back
    };
    // The rows share one animation and run in order, so the last row steps back from frame 10 to
    // frame 3.
    for (const Row& row : rows) {
        anim->SetCurrentFrame(row.frame);
        EXPECT_EQ(image->GetImageId(), row.imageId) << row.frame;
        EXPECT_EQ(image->GetWidth(), row.width) << row.frame;
        EXPECT_EQ(image->GetHeight(), row.height) << row.frame;
        EXPECT_EQ(text->GetText(), row.textId) << row.frame;
        EXPECT_EQ(text->GetWideText(), row.shown) << row.frame;
    }

    // The switched image is the one drawn.
    anim->SetCurrentFrame(10);
    RecordingGraphics g;
    image->Render(&g, KelmMatrix3());
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_EQ(g.draws[0].srcW, 40.0f);
    EXPECT_EQ(g.draws[0].srcH, 10.0f);
}

TEST_F(SceneTest, RectanglesAndFrames) {
    LoadImages();
    RecordingGraphics g;
    // By default the rectangle is 1 wide and black, with an alpha of 170.
    TRectRenderable plain;
    plain.Render(&g, KelmMatrix3());
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_EQ(g.draws[0].srcW, 1.0f);
    EXPECT_EQ(g.draws[0].color, Color(0, 0, 0, 170));

    // Three factors meet in the alpha: the base 200 times the colour's 128 / 255 gives 100, and
    // the fader's 0.5 halves that to 50.
    TRectRenderable faded(10.0f, 10.0f);
    faded.SetBaseColor(Color(255, 0, 0, 200));
    faded.SetColor(Color(255, 255, 255, 128));
    faded.fader.reset(new TFader);
    faded.fader->SetValue(0.5f);
    g.draws.clear();
    faded.Render(&g, KelmMatrix3());
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_EQ(g.draws[0].color.mAlpha, 50);

    TFrameRenderable frame(200.0f, 100.0f, "IMAGE_BORDER", "IMAGE_CORNER");
    g.draws.clear();
    frame.Render(&g, KelmMatrix3());
    ASSERT_EQ(g.draws.size(), 9u);  // the fill, four edges, four corners
    EXPECT_EQ(g.draws[0].what, "rect");
    // The edges come in the order left, right, then y = -50 and y = 50, each centred on its side
    // of the 200 x 100 frame.
    const KelmVector2 edges[] = {{-100, 0}, {100, 0}, {0, -50}, {0, 50}};
    for (int i = 0; i < 4; ++i) {
        const RecordingGraphics::Draw& d = g.draws[1 + i];
        // Only the middle half of the 40-wide border image is used, 20 pixels starting at 10. The
        // 20 is also what the stretch factors below are divided by.
        EXPECT_EQ(d.srcX, 10.0f);
        EXPECT_EQ(d.srcW, 20.0f);
        EXPECT_EQ(d.srcH, 10.0f);
        EXPECT_NEAR(At(d).x, edges[i].x, 1e-3) << i;
        EXPECT_NEAR(At(d).y, edges[i].y, 1e-3) << i;
    }
    // Vertical edges stretch by 100 / 20, horizontal ones by 200 / 20.
    EXPECT_NEAR(std::hypot(g.draws[1].matrix.m[0][0], g.draws[1].matrix.m[0][1]), 5.0f, 1e-4);
    // The length of the matrix's first row is the scale along the picture's width whatever its
    // rotation, so the same measure serves for the vertical edges and the horizontal ones.
    EXPECT_NEAR(std::hypot(g.draws[3].matrix.m[0][0], g.draws[3].matrix.m[0][1]), 10.0f, 1e-4);
    // The corners follow the edges as draws 5 to 8, going round the frame from (100, -50).
    const KelmVector2 corners[] = {{100, -50}, {100, 50}, {-100, 50}, {-100, -50}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(At(g.draws[5 + i]).x, corners[i].x, 1e-3) << i;
        EXPECT_NEAR(At(g.draws[5 + i]).y, corners[i].y, 1e-3) << i;
    }

    // Without a border image: the fill and the corners.
    TFrameRenderable bare(20.0f, 10.0f, "", "IMAGE_CORNER");
    g.draws.clear();
    bare.Render(&g, KelmMatrix3());
    EXPECT_EQ(g.draws.size(), 5u);

    // The fader acts on the frame as a whole: near 0 the fill, the edges and the corners are all
    // left out.
    frame.fader.reset(new TFader);
    frame.fader->SetValue(0.04f);
    g.draws.clear();
    frame.Render(&g, KelmMatrix3());
    EXPECT_TRUE(g.draws.empty());
}

}  // namespace
}  // namespace Kelm
