#pragma once
// The drawing context widgets, scene objects and the frame draw receive. It keeps
// the drawing state (translation, clip, colour, font, blend factors, flags, wrap
// mode), adds its translation to what it is given and forwards every primitive to
// the renderer. Copies share nothing; a stack of saved states lets callers narrow
// the clip and restore it.
//
// Sections: GraphicsState; Graphics (state, primitives forwarded to the renderer,
// drawing helpers, text).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/Color.h"
#include "engine/graphics/DrawRecords.h"
#include "engine/core/Geometry.h"
#include "engine/core/Rect.h"

namespace Kelm {

class Font;
class Image;
class KelmMatrix3;
class Renderer;

// The state record; copied as a whole.
struct GraphicsState {
    float mTransX = 0.0f;
    float mTransY = 0.0f;
    TRect<float> mClipRect;  // screen coordinates, translation already applied
    Color mColor;            // opaque black
    Font* mFont = nullptr;   // not owned
    int mSrcBlend = 4;       // blend factor indices of the renderer
    int mDestBlend = 5;
    bool mStateFlag = false;  // carried with the state; no drawing reads it
    bool mFiltering = true;
    bool mPixelSnapping = false;
    bool mBlending = true;
    int mWrapMode = 1;  // clamp

    void CopyFrom(const GraphicsState& other) { *this = other; }
};

class Graphics : public GraphicsState {
public:
    enum Alignment { kAlignLeft = -1, kAlignCenter = 0, kAlignRight = 1 };
    enum DrawMode { kDrawNormal = 0, kDrawAdditive = 1 };

    // The clip covers the application's logical screen.
    Graphics();
    // Copies the state; the saved states stay behind.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // ---- Primitives. Coordinates already include the translation; each goes to
    // the renderer unchanged, and nothing happens without a renderer.
    // y is the baseline; the text is drawn only when its box meets the clip.
    virtual void DrawString(const std::wstring& text, float x, float y, int alignment,
                            const KelmMatrix3* transform = nullptr);
    virtual void DrawImageMatrix(Image* image, const Matrix3x3& matrix, const DrawParams& params);
    virtual void DrawImageAt(Image* image, float x, float y, const DrawParams& params);
    virtual void FillRectMatrix(const Matrix3x3& matrix, float w, float h, uint32_t color);
    virtual void DrawRectAt(float x, float y, float w, float h, uint32_t color);
    virtual void DrawLineAt(float x1, float y1, float x2, float y2, uint32_t color);
    virtual void DrawSprites(Image* image, const SpriteQuad* items, int count);
    virtual void DrawSpriteRects(Image* image, const SpriteRect* items, int count);
    // Whether state changes reach the renderer at once.
    virtual bool IsLive() const { return true; }

    // A new context with this one's state.
    std::unique_ptr<Graphics> Clone() const;

    // ---- State. The setters store the value; a live context also tells the renderer.
    void SetColor(int red, int green, int blue, int alpha = 255) { mColor = Color(red, green, blue, alpha); }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void Translate(float dx, float dy) {
        mTransX += dx;
        mTransY += dy;
    }
    void SetTranslation(float x, float y) {
        mTransX = x;
        mTransY = y;
    }
    float GetTranslationX() const { return mTransX; }
    float GetTranslationY() const { return mTransY; }
    void SetStateFlag(bool on) { mStateFlag = on; }
    void SetTintFlag(bool on) { SetStateFlag(on); }
    bool GetStateFlag() const { return mStateFlag; }
    void SetBlending(bool on) { mBlending = on; }
    // The blending byte travels with every image draw.
    void SetUseAlpha(bool on) { SetBlending(on); }
    bool GetBlending() const { return mBlending; }
    // 0 normal, 1 additive, or the explicit form 0xFFssdd00 (source and
    // destination factor indices); any other value draws normally.
    void SetDrawMode(int mode);
    void GetBlendFactors(int& source, int& destination) const {
        source = mSrcBlend;
        destination = mDestBlend;
    }
    void SetFiltering(bool on);
    bool GetFiltering() const { return mFiltering; }
    void SetPixelSnapping(bool on);
    bool GetPixelSnapping() const { return mPixelSnapping; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return mWrapMode; }
    // Stored unchanged: the rectangle is in screen coordinates.
    void SetClipRect(const TRect<float>& rect);
    const TRect<float>& GetClipRect() const { return mClipRect; }
    // Narrows the clip to (x, y, w, h) moved by the translation.
    void ClipRect(float x, float y, float w, float h);
    void PushState();
    // Restores the last pushed state; a live context re-sends the renderer state.
    void PopState();
    size_t GetSavedStateCount() const { return mSavedStates.size(); }

    // ---- Drawing in the context's coordinates, with the current colour.
    void DrawImage(Image* image, float x, float y);
    void DrawImageScaled(Image* image, float x, float y, float w, float h);
    // The image's first cel (the whole image when it has none) scaled into the rectangle.
    void DrawImageStretched(Image* image, float x, float y, float w, float h);
    void DrawImageTransformed(Image* image, const KelmMatrix3& transform, float x, float y);
    // The source rectangle is in image pixels; it is drawn at its own size.
    void DrawImageTransformedRect(Image* image, const KelmMatrix3& transform, const TRect<float>& source, float x,
                                  float y);
    // A w x h rectangle centred on the transform's origin.
    void FillRectTransformed(const KelmMatrix3& transform, float w, float h);
    void FillRectViaTransform(float x, float y, float w, float h);
    // The rectangle's outline.
    void DrawRect(float x, float y, float w, float h);
    // Drawn whatever the colour's alpha.
    void DrawLine(int x1, int y1, int x2, int y2);
    // Add the translation to each record in place (only when it is not zero),
    // then draw the batch.
    void DrawSpriteRectsTranslated(Image* image, SpriteRect* items, int count);
    void DrawSpritesTranslated(Image* image, SpriteQuad* items, int count);

    // ---- Text through the context's font.
    // Breaks at line feeds and, when a line reaches the width, at its last space;
    // a character as wide as the width gets a line of its own.
    void WrapText(const std::wstring& text, float width, std::vector<std::wstring>& lines) const;
    void DrawStringWrapped(const std::wstring& text, float x, float y, float width, int alignment,
                           const KelmMatrix3* transform = nullptr);
    static float MeasureWrappedTextHeight(Font* font, const std::wstring& text, float width);

protected:
    // The renderer when this context is live; empty otherwise.
    boost::shared_ptr<Renderer> LiveRenderer() const;
    // Re-sends the state the renderer keeps (clip, blend, wrap, filtering, snapping).
    void SendRendererState(Renderer& renderer) const;

    std::vector<GraphicsState> mSavedStates;
};

}  // namespace Kelm
