/*
 * Gives tree nodes their look, their input handling and their resource groups. Geometry,
 * visibility, colour and enabled state change through setters that then mark the widget dirty,
 * which the base class passes up the tree. Mouse codes are split into a button and a click count
 * before they reach the overridable handlers, and Tab hands the focus on through the manager. The
 * manager and the shared services may be absent, so they are tested before use. Resource groups
 * are held in a map from LoadResourceGroups until one of the release methods drops them.
 */
#include "engine/widgets/Widget.h"

#include <cstdlib>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ScreenInfo.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/InputManager.h"
#include "engine/core/OSServices.h"
#include "engine/core/Services.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

namespace {

const Color kDefaultColor;  // opaque black

// Falls back to 1024 by 768 when the screen size cannot be read. Both rectangles of the layout are
// the same.
ZoomLayout WholeScreenLayout() {
    double w = 1024.0, h = 768.0;
    ScreenInfo screen;
    if (GetScreenInfo(screen)) {
        w = screen.width;
        h = screen.height;
    }
    ZoomLayout layout;
    layout.mZoomed = TRect<double>(0.0, 0.0, w, h);
    layout.mWhole = layout.mZoomed;
    return layout;
}

}  // namespace

Widget::Widget() = default;

Widget::~Widget() {
    // A container destroyed first has already cleared mParent, so this runs only while the parent
    // is alive. Virtual hooks reached from here resolve to Widget's own versions, because the
    // derived part is gone by now.
    if (mParent != nullptr) mParent->RemoveWidget(this);
}

void Widget::UpdateStep() { ++mUpdateCount; }

void Widget::Draw(Graphics* g) {
    g->SetColor(255, 255, 255, 255);
    g->SetDrawMode(Graphics::kDrawNormal);
    g->SetStateFlag(true);
    g->SetBlending(true);
    g->SetFiltering(true);
    g->SetPixelSnapping(false);
    g->SetWrapMode(1);
    // Looked up without an error: a missing default font leaves text undrawn.
    if (boost::shared_ptr<ResourceManager> rm = GetResourceManager()) g->SetFont(rm->FindFont("FONT_DEFAULT"));
}

void Widget::DrawAll(int flags, Graphics* g) {
    // The view goes in before the base walk, so it is in place for this widget's own Draw and for
    // its children.
    if (UsesOwnViewSettings() && mWidgetManager != nullptr && mWidgetManager->GetApplication() != nullptr)
        mWidgetManager->GetApplication()->ApplyWidgetView(this);
    WidgetContainer::DrawAll(flags, g);
}

void Widget::SetVisible(bool visible) {
    if (visible == mVisible) return;
    mVisible = visible;
    if (visible)
        SetDirty();
    else
        SetDirtyFull();  // what was behind it shows again
    // Hit testing normally skips hidden widgets, so the widget under a resting mouse can change
    // here.
    if (mWidgetManager != nullptr) mWidgetManager->RecheckMouse();
}

void Widget::SetColors(const int (*colors)[4], int count) {
    // Clearing first drops old entries beyond the new count. The SetDirty after the loop matters
    // when count is 0 and SetColor is not called.
    mColors.clear();
    for (int i = 0; i < count; ++i) SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], colors[i][3]));
    SetDirty();
}

void Widget::SetColors(const int (*colors)[3], int count) {
    mColors.clear();
    for (int i = 0; i < count; ++i) SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2], 255));
    SetDirty();
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0) return;
    // Setting index 3 on an empty list makes four entries, with 0 to 2 opaque black.
    if (static_cast<size_t>(index) >= mColors.size()) mColors.resize(static_cast<size_t>(index) + 1, kDefaultColor);
    mColors[static_cast<size_t>(index)] = color;
    SetDirty();
}

Color Widget::GetColor(int index, const Color& fallback) {
    if (index < 0 || static_cast<size_t>(index) >= mColors.size()) return fallback;
    return mColors[static_cast<size_t>(index)];
}

// The reference points into mColors when the index exists, so it must not be kept across a call
// that sets colours: growing or clearing the list invalidates it.
const Color& Widget::GetColor(int index) {
    if (index < 0 || static_cast<size_t>(index) >= mColors.size()) return kDefaultColor;
    return mColors[static_cast<size_t>(index)];
}

void Widget::SetDisabled(bool disabled) {
    if (disabled != mDisabled) {
        // Stored before the manager is told, so code reached from DisableWidget already sees the
        // new state.
        mDisabled = disabled;
        if (disabled && mWidgetManager != nullptr) mWidgetManager->DisableWidget(this);
        SetDirty();
    }
    // A widget enabled under a resting mouse gets its enter event.
    if (!mDisabled && mWidgetManager != nullptr) {
        WidgetManager* m = mWidgetManager;
        if (HitTest(m->mLastMouseX, m->mLastMouseY)) m->MousePosition(m->mLastMouseX, m->mLastMouseY);
    }
}

void Widget::ShowFinger(bool on) {
    if (mWidgetManager == nullptr) return;
    if (boost::shared_ptr<ICursorManager> cursors = GetCursorManager())
        cursors->SetCursor(on ? ICursorManager::kHandCursor : ICursorManager::kArrowCursor);
}

void Widget::Resize(const TRect<int>& rect) {
    Resize(static_cast<float>(rect.x), static_cast<float>(rect.y), rect.width, rect.height);
}

// Move and the rectangle form both end here, so an override of this one sees their changes too. An
// unchanged rectangle returns early and marks nothing.
void Widget::Resize(float x, float y, int width, int height) {
    if (x == mX && y == mY && width == mWidth && height == mHeight) return;
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
    SetDirty();
}

void Widget::Move(float x, float y) { Resize(x, y, mWidth, mHeight); }

void Widget::DrawOverlay(Graphics* g, int /*priority*/) { DrawOverlay(g); }

// Without an input manager Shift counts as released. The Tab targets are plain pointers and must
// stay alive while they are set.
void Widget::KeyDown(int key) {
    if (key != InputManager::kKeyTab) return;
    boost::shared_ptr<InputManager> input = GetInputManager();
    Widget* target = (input && input->IsShiftDown()) ? mTabPrevious : mTabNext;
    if (target != nullptr && mWidgetManager != nullptr) mWidgetManager->SetFocus(target);
}

void Widget::OnMouseDown(int /*x*/, int /*y*/, int button, int /*clicks*/) {
    if (button == kLeftButton && mClickCallback) mClickCallback(this);
}

void Widget::MouseDown(int x, int y, int code) {
    // Code 3 is tested first, since it would otherwise read as a left press with three clicks.
    // Code -2 becomes the right button with 2 clicks.
    if (code == 3)
        OnMouseDown(x, y, kMiddleButton, 1);
    else
        OnMouseDown(x, y, code < 0 ? kRightButton : kLeftButton, std::abs(code));
}

void Widget::MouseUp(int x, int y, int code) {
    BeforeMouseUp(x, y);
    if (code == 3)
        OnMouseUp(x, y, kMiddleButton, 1);
    else
        OnMouseUp(x, y, code < 0 ? kRightButton : kLeftButton, std::abs(code));
}

int Widget::GetNumDigits(int n) {
    int digits = 1;
    // Zero and negative numbers give 1. The power is wider than int because for a ten-digit n it
    // reaches 10,000,000,000 before the loop ends.
    for (long long power = 10; power <= n; power *= 10) ++digits;
    return digits;
}

// Each digit is drawn by shifting the whole strip left and clipping to one cell. With n 407, x
// 100, cells 12 wide and spacing 1, the 7 has offset 26: the clip starts at 126 and the strip at
// 126 - 84 = 42, which puts its eighth cell at 126.
void Widget::WriteNumberFromStrip(Graphics* g, int n, int x, int y, Image* strip, int spacing) {
    if (g == nullptr || strip == nullptr) return;
    const int cellWidth = strip->GetPixelWidth() / 10;
    const float cellHeight = strip->GetHeight();
    const int digits = GetNumDigits(n);
    // The strip has no minus sign: a negative number shows its last digit.
    const long long value = n < 0 ? -static_cast<long long>(n) : n;
    // Ends as the place value of the leading digit, 100 for a three-digit number, and is divided
    // by ten after each cell.
    long long power = 1;
    for (int k = 1; k < digits; ++k) power *= 10;
    int offset = 0;
    for (int k = 0; k < digits; ++k, power /= 10) {
        const int digit = static_cast<int>((value / power) % 10);
        Graphics cell(*g);
        cell.ClipRect(static_cast<float>(x + offset), static_cast<float>(y), static_cast<float>(cellWidth),
                      cellHeight);
        cell.DrawImage(strip, static_cast<float>(x + offset - digit * cellWidth), static_cast<float>(y));
        offset += cellWidth + spacing;
    }
    // The cells narrowed the renderer's clip; later drawing gets the caller's back.
    g->SetClipRect(g->GetClipRect());
}

bool Widget::HitTest(int x, int y) {
    // Left and top edges are inside, right and bottom are not: at x 10 with width 5, 10 to 14 hit
    // and 15 does not. Insets play no part here, unlike in IsPointInside.
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    return mX <= px && px < mX + static_cast<float>(mWidth) && mY <= py && py < mY + static_cast<float>(mHeight);
}

TRect<int> Widget::GetInsetRect() {
    // At x 10 and width 100, insets of 5 left and 8 right give x 15 and width 87. Insets that use
    // up the whole size leave no point inside.
    return TRect<int>(static_cast<int>(mX) + mInsetLeft, static_cast<int>(mY) + mInsetTop,
                      mWidth - mInsetRight - mInsetLeft, mHeight - mInsetBottom - mInsetTop);
}

bool Widget::IsPointInside(int x, int y) {
    const TRect<int> r = GetInsetRect();
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

void Widget::MapMousePos(int& x, int& y) {
    if (!mUseZoom) return;
    if (boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) {
        const KelmVector2 p = zoom->LogicalToScreen(static_cast<float>(x), static_cast<float>(y));
        x = static_cast<int>(p.x);
        y = static_cast<int>(p.y);
    }
}

ZoomLayout Widget::GetViewSettings() {
    if (boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) return zoom->GetLogicalRect();
    return WholeScreenLayout();
}

void Widget::DrawOverlayLater(int priority) {
    if (mWidgetManager != nullptr) mWidgetManager->AddOverlay(this, priority);
}

void Widget::LoadResourceGroups() {
    std::vector<std::string> groups, atlasSets;
    boost::shared_ptr<OSServices> os = GetOSServices();
    // mFirstLoad stays true after a load that includes the transient groups, so a repeated call
    // asks for them again until ReleaseTransientGroups clears it. When the platform skips them, it
    // is cleared at once.
    if (mFirstLoad && !(os && os->SkipFirstLoadGroups()))
        GetTransientResourceGroups(groups, atlasSets);
    else
        mFirstLoad = false;
    GetResourceGroups(groups, atlasSets);

    boost::shared_ptr<ResourceManager> rm = GetResourceManager();
    if (!rm) return;
    bool queued = false;
    for (const std::string& name : groups) {
        // The lookup creates an empty entry for a new name, which is why a failed request erases
        // it again. A group already held is reused.
        boost::shared_ptr<cResInstance>& held = mResourceGroups[name];
        if (!held) held = rm->GetResourceGroup(name);
        if (!held) {
            // No such group: nothing further is requested.
            mResourceGroups.erase(name);
            return;
        }
        if (!held->IsLoaded()) {
            held->RequestLoad();
            queued = true;
        }
    }
    // Atlas sets and the background loader are touched only if at least one group still had to be
    // requested.
    if (!queued) return;
    for (const std::string& atlas : atlasSets) rm->LoadAtlasSet(atlas);
    StartBackgroundLoading();
}

bool Widget::ReleaseResourceGroups() {
    bool loaded = false;
    for (const auto& entry : mResourceGroups) {
        if (entry.second && entry.second->IsLoaded()) {
            loaded = true;
            break;
        }
    }
    std::map<std::string, boost::shared_ptr<cResInstance>> released;
    // The map is emptied before the groups are let go, so code that runs as they are destroyed
    // finds no held groups here.
    released.swap(mResourceGroups);
    released.clear();
    return loaded;
}

void Widget::ReleaseTransientGroups() {
    mFirstLoad = false;
    std::vector<std::string> groups, atlasSets;
    // The names are asked for again, not remembered, so an override must still return those it
    // gave at load time. Names that are not held are ignored.
    GetTransientResourceGroups(groups, atlasSets);
    for (const std::string& name : groups) mResourceGroups.erase(name);
}

}  // namespace Kelm
