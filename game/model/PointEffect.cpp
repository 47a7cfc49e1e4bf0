/*
 * Shows earned points as a short-lived label cloned from a library clip. Init comes first: it
 * hangs the copy in its container and starts the clock. Each Add method then takes its lines
 * through NextLine, writes their text and calls Layout, while Update moves or zooms the copy until
 * the time is up and Expire takes it down. An empty mClip stands for both a failed Init and an
 * expired effect, and Update and Layout return at once on it.
 */
#include "game/model/PointEffect.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"
#include "game/model/SceneText.h"

namespace {

const float kLifetime = 1.48f;
const float kDriftSpeed = 35.0f;
const float kZoomSpeed = 1.8f;
const float kScreenWidth = 1024.0f;
const float kScreenHeight = 768.0f;

std::string LinePath(int i) { return Kelm::FormatString("Line%02d.Text", i); }

// The widest text line and the font's height times the line count.
void LineSize(const boost::shared_ptr<Kelm::Clip>& line, float& width, float& height) {
    // A line whose content is not a text stays at 0 x 0 and so adds nothing to the block's size.
    width = height = 0.0f;
    const boost::shared_ptr<Kelm::TRenderableString> text =
        boost::dynamic_pointer_cast<Kelm::TRenderableString>(line->GetContent());
    if (text) MeasureText(text->GetFont(), text->GetWideText(), width, height);
}

}  // namespace

TPointEffect::TPointEffect() {}

TPointEffect::~TPointEffect() {
    // The parent is told to drop the copy because releasing mClip alone would not take it out of
    // the container. After Expire mClip is empty and nothing is left to do.
    if (mClip)
        if (const TClipPtr parent = mClip->GetParent()) parent->RemoveChildClip(mClip);
}

std::string TPointEffect::PointsText(int points) {
    // 50 gives "+50", 0 gives "0" and -20 gives "-20", whose sign comes from the number itself.
    return points > 0 ? "+" + std::to_string(points) : std::to_string(points);
}

bool TPointEffect::Init(const boost::shared_ptr<TPointEffect>& self, const boost::shared_ptr<IGame>& owner,
                        float x, float y, const std::string& name, int zoom) {
    mSelf = self;
    mOwner = owner;
    mZoom = zoom;
    const boost::shared_ptr<TGameBase> screen = owner ? owner->GetOwner() : nullptr;
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : nullptr;
    if (!scene) return false;
    const TClipPtr effectTemplate = scene->GetObject("_library." + name);
    if (!effectTemplate) return false;
    const TClipPtr container = scene->GetRoot() ? scene->GetRoot()->FindChild(name + "s") : TClipPtr();
    if (!container) return false;
    // Named apart before it joins the container, so that effects of one name coexist.
    const TClipPtr copy = effectTemplate->CloneClip();
    std::ostringstream suffix;
    // The object's address serves as the suffix, since no two living effects share one.
    suffix << static_cast<const void*>(this);
    copy->SetName(effectTemplate->GetName() + suffix.str());
    if (!container->AttachChild(copy)) return false;
    // Set only once the copy is attached, so every failed return above leaves a new effect without
    // a clip and not alive.
    mClip = copy;
    mTimeLeft = kLifetime;
    mLineCount = 0;
    mAlive = true;
    mClip->SetWorldPosition(x, y);
    mClip->SetScale(1.0f, 1.0f);
    return true;
}

TPointEffect::TClipPtr TPointEffect::NextLine(const Kelm::Color& colour) {
    // The count goes up even when the template lacks the line, so later texts keep their own
    // numbers: without "Line00.Text" the points are dropped and the kind's text still goes to
    // "Line01.Text".
    const int i = mLineCount++;
    const TClipPtr line = mClip ? mClip->FindChild(LinePath(i)) : TClipPtr();
    if (!line || !line->GetParent()) return TClipPtr();
    SetColorRecursive(line, colour);
    return line;
}

void TPointEffect::AddPointsWithMultiplier(int points, int multiplier, int kind, const Kelm::Color& colour) {
    if (const TClipPtr line = NextLine(colour)) SetObjectTextWidened(PointsText(points), line);
    if (const TClipPtr line = NextLine(colour)) {
        const std::string id = GetKindTextId(kind);
        std::wstring text;
        // An id without an entry in the text table is shown as it is, followed by the multiplier,
        // such as " x 3".
        if (!Kelm::LookupText(id, text)) text = Kelm::WidenString(id);
        SetObjectWideText(text + L" x " + std::to_wstring(multiplier), line);
    }
    Layout();
}

void TPointEffect::AddPointsWithKind(int points, int kind, const Kelm::Color& colour) {
    if (const TClipPtr line = NextLine(colour)) SetObjectTextWidened(PointsText(points), line);
    if (const TClipPtr line = NextLine(colour)) SetObjectText(GetKindTextId(kind), line);
    Layout();
}

void TPointEffect::AddPoints(int points, const Kelm::Color& colour) {
    if (const TClipPtr line = NextLine(colour)) SetObjectTextWidened(PointsText(points), line);
    Layout();
}

void TPointEffect::AddText(std::string textId, const Kelm::Color& colour) {
    if (const TClipPtr line = NextLine(colour)) SetObjectText(textId, line);
    Layout();
}

void TPointEffect::AddKindText(int kind, const Kelm::Color& colour) { AddText(GetKindTextId(kind), colour); }

void TPointEffect::Layout() {
    if (!mClip) return;
    float width = 0.0f, lastHeight = 0.0f;
    TClipPtr first, last;
    for (int i = 0; i < mLineCount; ++i) {
        const TClipPtr line = mClip->FindChild(LinePath(i));
        if (!line) continue;
        float w, h;
        LineSize(line, w, h);
        width = std::max(width, w);
        lastHeight = h;
    }
    if (mLineCount > 0) {
        first = mClip->FindChild(LinePath(0));
        last = mClip->FindChild(LinePath(mLineCount - 1));
    }
    // The block's height is the distance between its first and last line plus the last line's
    // height: lines at y 100 and 130 with a last height of 24 give 30 + 24 = 54.
    const float span = first && last ? std::fabs(first->GetWorldPosition().y - last->GetWorldPosition().y) : 0.0f;
    const float height = span + lastHeight;
    const Kelm::KelmVector2 at = mClip->GetWorldPosition();
    const TClipPtr reference = mClip->GetChild(0);
    // The first child stands for the block's vertical middle. Its distance from the clip's own
    // position is added before the clamping and taken off again at the end.
    const float offsetY = reference ? reference->GetWorldPosition().y - at.y : 0.0f;
    float x = at.x;
    float yTop = at.y + offsetY;
    // The position is the middle of the block, so half the width counts on each side. At x 1010
    // with width 60 the right edge would be 1040, so x becomes 1024 - 30 - 1 = 993.
    if (x - width / 2 < 0)
        x = width / 2;
    else if (x + width / 2 >= kScreenWidth)
        x = kScreenWidth - width / 2 - 1;
    if (yTop - height / 2 < 0)
        yTop = height / 2;
    else if (yTop + height / 2 >= kScreenHeight)
        yTop = kScreenHeight - height / 2 - 1;
    mClip->SetWorldPosition(x, yTop - offsetY);
}

void TPointEffect::Update(float dt) {
    if (!mClip) return;
    // Tested before the step, so the effect goes on the first call after the time has dropped
    // below 0.
    if (mTimeLeft < 0.0f) {
        Expire();
        return;
    }
    if (!mZoom) {
        mTimeLeft -= dt;
        const Kelm::KelmVector2 at = mClip->GetWorldPosition();
        // Smaller y is higher on the screen; over the whole 1.48 s the label rises about 52 units
        // (35 x 1.48).
        mClip->SetWorldPosition(at.x, at.y - kDriftSpeed * dt);
    } else {
        // The clock runs 1.8 times as fast in this mode, so the zoom is over after about 0.82 s.
        mTimeLeft -= kZoomSpeed * dt;
        const float t = mTimeLeft;
        // The scale grows from 1 to 6 as the time runs out, and the alpha falls from 1 to 0.
        // Halfway, at t = 0.74, they are 3.5 and 0.5.
        mClip->SetUniformScale(1.0f + 5.0f * (kLifetime - t) / kLifetime);
        SetAlphaRecursive(t / kLifetime, mClip);
    }
}

// Needs a clip, which Update has checked. The parent lets go of it before mClip is reset, as the
// pointer is needed for both calls.
void TPointEffect::Expire() {
    if (const TClipPtr parent = mClip->GetParent()) parent->RemoveChildClip(mClip);
    mClip.reset();
    mAlive = false;
}
