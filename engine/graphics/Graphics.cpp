/*
 * Turns drawing calls made in local coordinates into renderer calls in screen coordinates, using
 * the state the context carries. The drawing helpers add the translation, pack colour and blending
 * into the call and pass it to a virtual primitive, which forwards it to the current renderer.
 * Setters for clip, blend, wrap, filtering and snapping store the value and also send it to the
 * renderer if the context is live. PushState and PopState save and restore the whole state, and
 * text is wrapped and aligned here before the font draws it.
 */
#include "engine/graphics/Graphics.h"

#include "engine/graphics/Font.h"
#include "engine/graphics/GraphicsGlobals.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/graphics/ScreenInfo.h"
#include "engine/core/Services.h"

namespace Kelm {

namespace {

// The clip size a new context falls back to when no screen information is available.
const int kLogicalWidth = 1024;
const int kLogicalHeight = 768;

Matrix3x3 ToMatrix(const KelmMatrix3& transform) {
    Matrix3x3 m;
    transform.CopyToMatrix3x3(m);
    return m;
}

}  // namespace

// Sets only this context's own clip. Nothing is sent to the renderer until a setter or PopState
// runs.
Graphics::Graphics() {
    int width = kLogicalWidth, height = kLogicalHeight;
    ScreenInfo screen;
    if (GetScreenInfo(screen)) {
        width = screen.width;
        height = screen.height;
    }
    mClipRect = TRect<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

// Only the state base is copied, so the new context starts with an empty stack and PopState does
// nothing on it until it has pushed a state of its own.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

// The result is a plain Graphics even when called on a derived context, so the clone is live and
// uses the primitives below.
std::unique_ptr<Graphics> Graphics::Clone() const { return std::unique_ptr<Graphics>(new Graphics(*this)); }

// Guards state changes only. The primitives ask GetRenderer directly, so a derived context that is
// not live still draws through them unless it overrides them.
boost::shared_ptr<Renderer> Graphics::LiveRenderer() const {
    boost::shared_ptr<Renderer> renderer = GetRenderer();
    if (renderer && IsLive()) return renderer;
    return boost::shared_ptr<Renderer>();
}

// ---- Primitives ----

void Graphics::DrawImageMatrix(Image* image, const Matrix3x3& matrix, const DrawParams& params) {
    if (boost::shared_ptr<Renderer> r = GetRenderer()) r->DrawImageTransformed(image, &matrix, &params);
}

void Graphics::DrawImageAt(Image* image, float x, float y, const DrawParams& params) {
    if (boost::shared_ptr<Renderer> r = GetRenderer()) r->DrawImage(image, x, y, &params);
}

void Graphics::FillRectMatrix(const Matrix3x3& matrix, float w, float h, uint32_t color) {
    if (boost::shared_ptr<Renderer> r = GetRenderer()) r->FillRectTransformed(&matrix, w, h, color);
}

void Graphics::DrawRectAt(float x, float y, float w, float h, uint32_t color) {
    if (boost::shared_ptr<Renderer> r = GetRenderer()) r->DrawRect(x, y, w, h, color);
}

void Graphics::DrawLineAt(float x1, float y1, float x2, float y2, uint32_t color) {
    if (boost::shared_ptr<Renderer> r = GetRenderer()) r->DrawLine(x1, y1, x2, y2, color);
}

void Graphics::DrawSprites(Image* image, const SpriteQuad* items, int count) {
    if (boost::shared_ptr<Renderer> r = GetRenderer()) r->DrawSprites(image, items, count);
}

void Graphics::DrawSpriteRects(Image* image, const SpriteRect* items, int count) {
    if (boost::shared_ptr<Renderer> r = GetRenderer()) r->DrawSpriteRects(image, items, count);
}

void Graphics::DrawString(const std::wstring& text, float x, float y, int alignment, const KelmMatrix3* transform) {
    if (mFont == nullptr) return;
    const float w = mFont->StringWidth(text);
    const float h = mFont->GetAscent();
    // Moves x from the anchor to the left edge. For a text 100 wide at x = 200, centring gives 150
    // and right alignment gives 100.
    if (alignment == kAlignCenter)
        x -= w / 2.0f;
    else if (alignment == kAlignRight)
        x -= w;
    // The translation is added only for the clip test. The box reaches from the baseline up by the
    // ascent, so parts below the baseline do not count towards it.
    TRect<float> box(x + mTransX, y + mTransY - h, w, h);
    if (transform != nullptr) box = box.TransformedBounds(*transform);
    if (!box.Intersects(mClipRect)) return;
    // x and y go out without the translation because the font adds it; passing the box position
    // would shift the text twice.
    mFont->DrawString(*this, x, y, transform != nullptr ? *transform : IdentityTransform, text, mColor);
}

// ---- State ----

void Graphics::SetDrawMode(int mode) {
    const uint32_t m = static_cast<uint32_t>(mode);
    // The explicit form needs a top byte of FF and a low byte of 00. For example, 0xFF040500 gives
    // source factor 4 and destination factor 5. The unsigned copy keeps the shifts free of sign
    // bits.
    if ((m & 0xFF0000FFu) == 0xFF000000u) {
        mSrcBlend = static_cast<int>((m >> 16) & 0xFF);
        mDestBlend = static_cast<int>((m >> 8) & 0xFF);
    } else {
        mSrcBlend = kBlendSrcAlpha;
        mDestBlend = mode == kDrawAdditive ? kBlendOne : kBlendInvSrcAlpha;
    }
    if (boost::shared_ptr<Renderer> r = LiveRenderer()) r->SetBlendFunc(mSrcBlend, mDestBlend);
}

void Graphics::SetFiltering(bool on) {
    mFiltering = on;
    if (boost::shared_ptr<Renderer> r = LiveRenderer()) {
        r->SetMagFilter(on ? kFilterLinear : kFilterPoint);
        r->SetMinFilter(on ? kFilterLinear : kFilterPoint);
    }
}

void Graphics::SetPixelSnapping(bool on) {
    mPixelSnapping = on;
    if (boost::shared_ptr<Renderer> r = LiveRenderer()) r->SetPixelSnapping(on);
}

void Graphics::SetWrapMode(int mode) {
    mWrapMode = mode;
    if (boost::shared_ptr<Renderer> r = LiveRenderer()) {
        r->SetWrapS(mode);
        r->SetWrapT(mode);
    }
}

// Replaces the clip without intersecting it, so unlike ClipRect this can also widen it.
void Graphics::SetClipRect(const TRect<float>& rect) {
    mClipRect = rect;
    if (boost::shared_ptr<Renderer> r = LiveRenderer()) r->SetClipRect(rect.x, rect.y, rect.width, rect.height);
}

void Graphics::ClipRect(float x, float y, float w, float h) {
    // Intersecting means the clip can only shrink. With a translation of (10, 20), a request for
    // (0, 0, 50, 50) limits the clip to (10, 20, 50, 50).
    SetClipRect(mClipRect.Intersection(TRect<float>(x + mTransX, y + mTransY, w, h)));
}

// Saves the state part alone; the stack itself is not nested into the entry.
void Graphics::PushState() { mSavedStates.push_back(static_cast<const GraphicsState&>(*this)); }

void Graphics::PopState() {
    if (mSavedStates.empty()) return;
    // The entry must be copied before pop_back destroys it. The renderer still holds the inner
    // state at that point, hence the resend below.
    CopyFrom(mSavedStates.back());
    mSavedStates.pop_back();
    if (boost::shared_ptr<Renderer> r = LiveRenderer()) SendRendererState(*r);
}

// Translation, colour, font and the blending flag are absent because they are applied with each
// draw call. A new setting that the renderer keeps must be added here, or PopState will not
// restore it.
void Graphics::SendRendererState(Renderer& renderer) const {
    renderer.SetClipRect(mClipRect.x, mClipRect.y, mClipRect.width, mClipRect.height);
    renderer.SetBlendFunc(mSrcBlend, mDestBlend);
    renderer.SetWrapS(mWrapMode);
    renderer.SetWrapT(mWrapMode);
    renderer.SetMagFilter(mFiltering ? kFilterLinear : kFilterPoint);
    renderer.SetMinFilter(mFiltering ? kFilterLinear : kFilterPoint);
    renderer.SetPixelSnapping(mPixelSnapping);
}

// ---- Drawing helpers ----

void Graphics::DrawImage(Image* image, float x, float y) {
    if (image == nullptr) return;
    DrawParams p;
    // The flags name the fields of the record that were filled in.
    p.mFlags = DrawParams::kColorGiven | DrawParams::kBlendingGiven;
    p.mColor = mColor.ToInt();
    p.mBlending = mBlending;
    DrawImageAt(image, x + mTransX, y + mTransY, p);
}

void Graphics::DrawImageScaled(Image* image, float x, float y, float w, float h) {
    if (image == nullptr) return;
    DrawParams p;
    p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kColorGiven |
               DrawParams::kBlendingGiven;
    p.mWidth = w;
    p.mHeight = h;
    p.mColor = mColor.ToInt();
    p.mBlending = mBlending;
    DrawImageAt(image, x + mTransX, y + mTransY, p);
}

void Graphics::DrawImageStretched(Image* image, float x, float y, float w, float h) {
    if (image == nullptr) return;
    DrawParams p;
    p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kColorGiven |
               DrawParams::kBlendingGiven | DrawParams::kSourceInPixels;
    p.mWidth = w;
    p.mHeight = h;
    p.mColor = mColor.ToInt();
    p.mBlending = mBlending;
    // The source size is one cel, while the width and height above give the size on screen.
    p.mSrcWidth = image->GetCelWidth();
    p.mSrcHeight = image->GetCelHeight();
    DrawImageAt(image, x + mTransX, y + mTransY, p);
}

void Graphics::DrawImageTransformed(Image* image, const KelmMatrix3& transform, float x, float y) {
    if (image == nullptr) return;
    DrawParams p;
    p.mFlags = DrawParams::kColorGiven | DrawParams::kBlendingGiven;
    p.mColor = mColor.ToInt();
    p.mBlending = mBlending;
    // The translation is the right-hand factor, so it acts after the transform and is not rotated
    // or scaled by it.
    DrawImageMatrix(image, ToMatrix(transform) * MakeTranslationMatrix3x3(x + mTransX, y + mTransY), p);
}

void Graphics::DrawImageTransformedRect(Image* image, const KelmMatrix3& transform, const TRect<float>& source,
                                        float x, float y) {
    if (image == nullptr) return;
    DrawParams p;
    p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kColorGiven |
               DrawParams::kSourceInPixels | DrawParams::kBlendingGiven;
    p.mWidth = source.width;
    p.mHeight = source.height;
    p.mColor = mColor.ToInt();
    p.mSrcX = source.x;
    p.mSrcY = source.y;
    p.mSrcWidth = source.width;
    p.mSrcHeight = source.height;
    p.mBlending = mBlending;
    DrawImageMatrix(image, ToMatrix(transform) * MakeTranslationMatrix3x3(x + mTransX, y + mTransY), p);
}

void Graphics::FillRectTransformed(const KelmMatrix3& transform, float w, float h) {
    if (mColor.mAlpha == 0) return;
    FillRectMatrix(ToMatrix(transform) * MakeTranslationMatrix3x3(mTransX, mTransY), w, h, mColor.ToInt());
}

void Graphics::FillRectViaTransform(float x, float y, float w, float h) {
    if (mColor.mAlpha == 0) return;
    KelmMatrix3 centre;
    // FillRectTransformed centres its rectangle on the origin, so the origin goes to the middle:
    // (10, 20, 100, 50) gives (60, 45).
    centre.SetTranslationMatrix(x + w / 2.0f, y + h / 2.0f);
    FillRectTransformed(centre, w, h);
}

void Graphics::DrawRect(float x, float y, float w, float h) {
    if (mColor.mAlpha == 0) return;
    DrawRectAt(x + mTransX, y + mTransY, w, h, mColor.ToInt());
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    DrawLineAt(static_cast<float>(x1) + mTransX, static_cast<float>(y1) + mTransY, static_cast<float>(x2) + mTransX,
               static_cast<float>(y2) + mTransY, mColor.ToInt());
}

void Graphics::DrawSpriteRectsTranslated(Image* image, SpriteRect* items, int count) {
    // The caller's records are changed, so drawing the same array again without refilling it adds
    // the translation a second time.
    if (mTransX != 0.0f || mTransY != 0.0f) {
        for (int i = 0; i < count; ++i) {
            items[i].mX += mTransX;
            items[i].mY += mTransY;
        }
    }
    DrawSpriteRects(image, items, count);
}

void Graphics::DrawSpritesTranslated(Image* image, SpriteQuad* items, int count) {
    if (mTransX != 0.0f || mTransY != 0.0f) {
        const Matrix3x3 shift = MakeTranslationMatrix3x3(mTransX, mTransY);
        // Multiplied on the right, as in DrawImageTransformed, so the shift follows each sprite's
        // own matrix.
        for (int i = 0; i < count; ++i) items[i].mMatrix *= shift;
    }
    DrawSprites(image, items, count);
}

// ---- Text ----

void Graphics::WrapText(const std::wstring& text, float width, std::vector<std::wstring>& lines) const {
    // Lines are appended; what the caller's vector already holds stays in front.
    if (mFont == nullptr || text.empty()) return;
    const size_t n = text.size();
    const size_t kNone = static_cast<size_t>(-1);
    size_t start = 0;
    size_t lastSpace = kNone;
    float run = 0.0f;
    size_t i = 0;
    while (i < n) {
        const wchar_t c = text[i];
        run += mFont->CharWidth(c);
        // Two line feeds in a row give an empty line, but one at the very end of the text adds no
        // further line.
        if (c == L'\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
            run = 0.0f;
            ++i;
            continue;
        }
        if (c == L' ') lastSpace = i;
        // A line that exactly reaches the width breaks too. With characters 10 wide and a width of
        // 50, "ab cdef" reaches 50 at the d, breaks at the space into "ab", and measures again
        // from the c to leave "cdef".
        if (run >= width) {
            run = 0.0f;
            // The space that reaches the width is dropped and belongs to neither line.
            if (c == L' ') {
                lines.push_back(text.substr(start, i - start));
                start = i + 1;
                ++i;
            } else if (lastSpace != kNone && lastSpace > start) {
                // Break at the space; what follows it is measured again.
                lines.push_back(text.substr(start, lastSpace - start));
                start = lastSpace + 1;
                i = start;
            } else if (i > start) {
                // The character that reached the width starts the next line.
                lines.push_back(text.substr(start, i - start));
                start = i;
            } else {
                // Alone it reaches the width: it gets a line of its own, so the
                // walk always moves on.
                lines.push_back(text.substr(start, 1));
                start = i + 1;
                ++i;
            }
            continue;
        }
        ++i;
    }
    // The rest after the last break never reached the width.
    if (start < n) lines.push_back(text.substr(start));
}

void Graphics::DrawStringWrapped(const std::wstring& text, float x, float y, float width, int alignment,
                                 const KelmMatrix3* transform) {
    if (mFont == nullptr) return;
    std::vector<std::wstring> lines;
    WrapText(text, width, lines);
    const float spacing = mFont->GetLineSpacing();
    // y is the baseline of the first line: with y = 100 and a spacing of 20, the third line sits
    // at 140. Each line is aligned to x and tested against the clip on its own.
    for (size_t k = 0; k < lines.size(); ++k)
        DrawString(lines[k], x, y + static_cast<float>(k) * spacing, alignment, transform);
}

float Graphics::MeasureWrappedTextHeight(Font* font, const std::wstring& text, float width) {
    if (font == nullptr) return 0.0f;
    // A temporary context lends its font to WrapText, so the line count matches what
    // DrawStringWrapped draws for the same font and width. Empty text gives no lines and a height
    // of 0.
    Graphics g;
    g.SetFont(font);
    std::vector<std::wstring> lines;
    g.WrapText(text, width, lines);
    return static_cast<float>(lines.size()) * font->GetLineSpacing();
}

}  // namespace Kelm
