// Point effects: what the lines say, where the block is kept on screen, the
// drift and the zoom, and layouts that lack the template or its container.
#include "game/model/PointEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/TextRenderable.h"
#include "tests/support/FakeFont.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::Clip;
using Kelm::Scene;
using Kelm::TRenderableString;
typedef boost::shared_ptr<Clip> ClipPtr;

// Gives each kind a predictable text id, so the expected lines can be written out: kind 7 becomes
// "KIND_7".
class KindEffect : public TPointEffect {
public:
    std::string GetKindTextId(int kind) override { return "KIND_" + std::to_string(kind); }
};

const Kelm::Color kRed(200, 10, 10, 255);

// A layout with the container "PointEffects" and the template
// "_library.PointEffect": "Line00.Text" at y = top, "Line01.Text" 20 below,
// texts in a font of 10 units a character and 16 a line.
struct Layout {
    // The container goes into the visible tree and the template into the library. The effect needs
    // both to be created.
    explicit Layout(float top = 0.0f) {
        game->screen = screen;
        container = Add(scene->GetRoot(), "PointEffects");
        const ClipPtr effect = Add(scene->GetLibrary(), "PointEffect");
        for (int i = 0; i < 2; ++i) {
            const ClipPtr line = Add(effect, "Line0" + std::to_string(i));
            // With top = -12 the lines stand at -12 and 8, which moves the block relative to its
            // own origin.
            line->SetPosition(0, top + 20.0f * i);
            line->AddChild(boost::shared_ptr<Kelm::TClipContent>(new TRenderableString("", &font)), "Text");
        }
    }
    static ClipPtr Add(const ClipPtr& parent, const std::string& name) {
        return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
    }
    // Init needs the shared pointer to the effect itself. A failed Init becomes a null pointer, so
    // callers can test the result directly.
    boost::shared_ptr<TPointEffect> Make(float x, float y, int zoom = 0, const std::string& name = "PointEffect") {
        const boost::shared_ptr<TPointEffect> effect(new KindEffect);
        return effect->Init(effect, game, x, y, name, zoom) ? effect : boost::shared_ptr<TPointEffect>();
    }
    // Expects a line the template has, 0 or 1, and an effect that still has its clip; the lookup
    // is used without a check.
    static TRenderableString* Text(const boost::shared_ptr<TPointEffect>& e, int line) {
        const ClipPtr clip = e->GetClip()->FindChild("Line0" + std::to_string(line) + ".Text");
        return dynamic_cast<TRenderableString*>(clip->GetContent().get());
    }
    static std::wstring Shown(const boost::shared_ptr<TPointEffect>& e, int line) { return Text(e, line)->GetWideText(); }

    // Declared before the scene and so destroyed after it: the text contents hold the plain
    // address of this font.
    Kelm::test::FakeFont font;
    boost::shared_ptr<Scene> scene = Scene::Create();
    boost::shared_ptr<Kelm::testing_support::FakeScreen> screen{new Kelm::testing_support::FakeScreen(scene)};
    boost::shared_ptr<Kelm::testing_support::FakeGame> game{new Kelm::testing_support::FakeGame(scene)};
    ClipPtr container;
};

TEST(PointEffect, LinesSayThePointsTheKindAndTheMultiplier) {
    Layout l;
    const struct {
        // A positive number gets a plus sign, a negative one keeps its minus, and zero stands
        // without a sign. A kind takes a line of its own, with " x 3" appended for a multiplier of
        // 3.
        std::function<void(TPointEffect&)> add;
        std::wstring line0, line1;
        int lines;
    } rows[] = {
        {[](TPointEffect& e) { e.AddPoints(0, kRed); }, L"0", L"", 1},
        {[](TPointEffect& e) { e.AddPoints(250, kRed); }, L"+250", L"", 1},
        {[](TPointEffect& e) { e.AddPoints(-40, kRed); }, L"-40", L"", 1},
        {[](TPointEffect& e) { e.AddPointsWithKind(100, 7, kRed); }, L"+100", L"KIND_7", 2},
        {[](TPointEffect& e) { e.AddPoints(100, 7, kRed); }, L"+100", L"KIND_7", 2},
        {[](TPointEffect& e) { e.AddPointsWithMultiplier(200, 3, 7, kRed); }, L"+200", L"KIND_7 x 3", 2},
        {[](TPointEffect& e) { e.AddEntry(-5, 2, 1, kRed); }, L"-5", L"KIND_1 x 2", 2},
        {[](TPointEffect& e) { e.AddText("GOAL", kRed); e.AddKindText(20, kRed); }, L"GOAL", L"KIND_20", 2},
    };
    for (const auto& row : rows) {
        // A fresh effect per row makes the line numbers start at 0 again.
        const boost::shared_ptr<TPointEffect> e = l.Make(500, 300);
        ASSERT_TRUE(e);
        row.add(*e);
        EXPECT_EQ(Layout::Shown(e, 0), row.line0);
        EXPECT_EQ(Layout::Shown(e, 1), row.line1);
        EXPECT_EQ(e->GetLineCount(), row.lines);
        EXPECT_EQ(Layout::Text(e, 0)->GetTint().ToInt(), kRed.ToInt());
    }
    // A third line the template lacks only uses up its number.
    const boost::shared_ptr<TPointEffect> e = l.Make(500, 300);
    e->AddPointsWithKind(1, 1, kRed);
    e->AddPoints(2, kRed);
    EXPECT_EQ(e->GetLineCount(), 3);
    EXPECT_EQ(Layout::Shown(e, 0), L"+1");
}

TEST(PointEffect, TheBlockIsKeptOnTheScreen) {
    const struct {
        float top;  // where the template's first line stands
        // The requested centre of the block. The wanted values keep half its width or height
        // inside a screen of 1024 by 768, with one unit spare at the right and bottom.
        float x, y;
        int lines;
        float wantX, wantY;
    } rows[] = {
        {0, 10, 300, 1, 50, 300},      // 100 units wide: moved right
        {0, 1000, 300, 1, 973, 300},   // 1024 - 50 - 1
        {0, 500, 300, 1, 500, 300},
        {0, 500, 3, 2, 500, 18},       // two lines: 20 apart + 16 high = 36
        {0, 500, 760, 2, 500, 749},    // 768 - 18 - 1
        {-12, 500, 10, 2, 500, 30},    // the first line is the reference: 18 + 12
        {-12, 500, 760, 2, 500, 760},
        {-12, 500, 770, 2, 500, 761},
    };
    // The limits depend on where the first line stands. With top = -12 the block's 36 units reach
    // from y - 30 to y + 6, so y must lie between 30 and 768 - 6 - 1 = 761: 760 stays and 770
    // becomes 761.
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        Layout l(row.top);
        const boost::shared_ptr<TPointEffect> e = l.Make(row.x, row.y);
        ASSERT_TRUE(e);
        // Both branches give a widest line of ten characters, 100 units, so half the width is 50
        // in every row.
        if (row.lines == 1)
            e->AddText("ABCDEFGHIJ", kRed);
        else
            e->AddPointsWithKind(100, 12345, kRed);  // "KIND_12345": 100 units
        EXPECT_FLOAT_EQ(e->GetClip()->GetWorldPosition().x, row.wantX);
        EXPECT_FLOAT_EQ(e->GetClip()->GetWorldPosition().y, row.wantY);
    }
}

TEST(PointEffect, EffectsOfOneNameCoexistAndLeaveTheirContainer) {
    Layout l;
    boost::shared_ptr<TPointEffect> a = l.Make(100, 100), b = l.Make(100, 100);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(l.container->GetChildCount(), 2);
    // Both copies come from one template and share a container, so each needs a name of its own.
    // The next check asks for the template's name at the start.
    EXPECT_NE(a->GetClip()->GetName(), b->GetClip()->GetName());
    EXPECT_EQ(a->GetClip()->GetName().rfind("PointEffect", 0), 0u);
    EXPECT_EQ(a->GetClip()->GetScale().x, 1.0f);
    // Releasing the effect early must remove its clip and leave the other one in place.
    a.reset();  // a live effect takes its copy along
    EXPECT_EQ(l.container->GetChildCount(), 1);
    EXPECT_EQ(l.container->GetChild(0), b->GetClip());
}

TEST(PointEffect, DriftsUpOrZoomsAndFadesThenExpires) {
    Layout l;
    const boost::shared_ptr<TPointEffect> drift = l.Make(500, 400), zoom = l.Make(500, 400, 1);
    drift->AddPoints(10, kRed);
    zoom->AddPoints(10, kRed);
    const float dt = 0.01f;
    float driftTime = 0.0f, zoomTime = 0.0f, lastScale = 0.0f, lastAlpha = 1.0f, lastY = 400.0f;
    // The bound of 400 steps, 4 seconds at this step size, ends the loop even if an effect should
    // fail to expire.
    for (int i = 0; i < 400 && (drift->IsAlive() || zoom->IsAlive()); ++i) {
        if (drift->IsAlive()) {
            drift->Update(dt);
            driftTime += dt;
            // The clip is gone once the effect expires, so the values compared below come from the
            // last step that still had one.
            if (drift->GetClip()) lastY = drift->GetClip()->GetWorldPosition().y;
        }
        if (zoom->IsAlive()) {
            zoom->Update(dt);
            zoomTime += dt;
            if (zoom->GetClip()) {
                lastScale = zoom->GetClip()->GetScale().x;
                lastAlpha = Layout::Text(zoom, 0)->GetTint().mAlpha / 255.0f;
                // Zooming replaces the drift: the clip grows and fades where it stands.
                EXPECT_FLOAT_EQ(zoom->GetClip()->GetWorldPosition().y, 400.0f);
            }
        }
    }
    // The tolerances allow for whole steps of 0.01 s: the last position seen lies a little before
    // the true end, and the measured time a little after it.
    EXPECT_NEAR(400.0f - lastY, 52.0f, 0.6f);
    EXPECT_NEAR(driftTime, 1.5f, 0.025f);
    EXPECT_NEAR(zoomTime, 0.83f, 0.02f);
    EXPECT_NEAR(lastScale, 6.0f, 0.1f);
    EXPECT_NEAR(lastAlpha, 0.0f, 0.02f);
    for (const auto& e : {drift, zoom}) {
        EXPECT_FALSE(e->IsAlive());
        EXPECT_FALSE(e->IsActive());
        EXPECT_FALSE(e->GetClip());
        e->Update(dt);  // harmless
    }
    // Both pointers are still held here, so the clips left through expiry and not through
    // destruction.
    EXPECT_EQ(l.container->GetChildCount(), 0);
}

TEST(PointEffect, NoTemplateOrContainerGivesNoEffect) {
    Layout l;
    EXPECT_FALSE(l.Make(1, 1, 0, "LargePointEffect"));  // no template
    // This template exists but has no container to go with it; the existing "PointEffects" must
    // not serve instead, as the child count confirms.
    Layout::Add(l.scene->GetLibrary(), "LargeZoomPointEffect");
    EXPECT_FALSE(l.Make(1, 1, 1, "LargeZoomPointEffect"));  // no container
    EXPECT_EQ(l.container->GetChildCount(), 0);
    // Template and container are both in place for the default name, so what fails here is the
    // missing screen.
    l.game->screen.reset();
    EXPECT_FALSE(l.Make(1, 1));
}

}  // namespace
