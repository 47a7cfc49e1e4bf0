#pragma once
// The GUI recorder: a drawing context that records each draw call with a snapshot
// of the state at that moment and replays the whole list, in order, when the
// frame draw flushes it. While recording nothing reaches the renderer, state
// changes included. One instance exists for the program.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/graphics/Graphics.h"

namespace Kelm {

struct GuiDrawCommand {
    enum Kind {
        kImageAt = 0,
        kImageMatrix = 1,
        kFillRectMatrix = 2,
        kRectAt = 3,
        kLineAt = 4,
        kSprites = 5,
        kString = 6,
    };

    GraphicsState mState;
    int mKind = kImageAt;
    Image* mImage = nullptr;  // not owned; lives until the flush
    DrawParams mParams;
    Matrix3x3 mMatrix;
    uint32_t mColor = 0;
    std::vector<SpriteQuad> mSprites;
    int mCountOrAlignment = 0;  // sprite count (kind 5) or text alignment (kind 6)
    float mX = 0.0f;            // a line keeps x1, y1, x2, y2 in x, y, width, height
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    boost::shared_ptr<KelmMatrix3> mTransform;
    std::wstring mText;
};

class GuiGraphics : public Graphics {
public:
    // Makes the instance on first use, then gives it the state of g.
    static GuiGraphics* GetInstance(const Graphics& g);

    bool IsLive() const override { return mReplaying; }

    void DrawString(const std::wstring& text, float x, float y, int alignment,
                    const KelmMatrix3* transform = nullptr) override;
    void DrawImageMatrix(Image* image, const Matrix3x3& matrix, const DrawParams& params) override;
    void DrawImageAt(Image* image, float x, float y, const DrawParams& params) override;
    void FillRectMatrix(const Matrix3x3& matrix, float w, float h, uint32_t color) override;
    void DrawRectAt(float x, float y, float w, float h, uint32_t color) override;
    void DrawLineAt(float x1, float y1, float x2, float y2, uint32_t color) override;
    void DrawSprites(Image* image, const SpriteQuad* items, int count) override;
    // Recorded as a transformed batch: each rectangle becomes a quad centred on it.
    void DrawSpriteRects(Image* image, const SpriteRect* items, int count) override;

    // Replays the recorded calls in order, each with its own state, then restores
    // the state from before the flush (on the renderer too) and empties the list.
    void Flush();
    void ClearCommands() { mCommands.clear(); }
    const std::vector<GuiDrawCommand>& GetCommands() const { return mCommands; }

private:
    GuiGraphics() = default;
    GuiDrawCommand& Record(int kind);
    void Replay(const GuiDrawCommand& command);

    std::vector<GuiDrawCommand> mCommands;
    bool mReplaying = false;
    bool mPassThrough = false;
};

}  // namespace Kelm
