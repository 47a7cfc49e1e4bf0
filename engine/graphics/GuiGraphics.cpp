/*
 * Queues GUI drawing as a list of commands and later plays it through the base Graphics class.
 * Each draw override first looks at mPassThrough: when it is false, Record appends a command with
 * the current state and the override fills in the arguments; when it is true, the call goes
 * straight to the base method. Flush raises that flag, takes the list out, applies each command's
 * state and hands the command to Replay, which picks the draw call by kind.
 */
#include "engine/graphics/GuiGraphics.h"

#include "engine/graphics/Renderer.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/Services.h"

namespace Kelm {

GuiGraphics* GuiGraphics::GetInstance(const Graphics& g) {
    static GuiGraphics instance;
    // Runs on each call, so this context's state follows the caller's g; commands already recorded
    // keep their own snapshots.
    instance.CopyFrom(g);
    return &instance;
}

// Returns a reference into mCommands that the next append may invalidate, so callers fill the
// command at once and do not keep it.
GuiDrawCommand& GuiGraphics::Record(int kind) {
    mCommands.emplace_back();
    GuiDrawCommand& command = mCommands.back();
    command.mState = *this;
    command.mKind = kind;
    return command;
}

void GuiGraphics::DrawString(const std::wstring& text, float x, float y, int alignment,
                             const KelmMatrix3* transform) {
    if (mPassThrough) return Graphics::DrawString(text, x, y, alignment, transform);
    GuiDrawCommand& c = Record(GuiDrawCommand::kString);
    c.mText = text;
    c.mX = x;
    c.mY = y;
    c.mCountOrAlignment = alignment;
    // A copy, since the caller's matrix may be gone by the time of the flush; null stays null and
    // is replayed as null.
    if (transform != nullptr) c.mTransform.reset(new KelmMatrix3(*transform));
}

void GuiGraphics::DrawImageMatrix(Image* image, const Matrix3x3& matrix, const DrawParams& params) {
    if (mPassThrough) return Graphics::DrawImageMatrix(image, matrix, params);
    GuiDrawCommand& c = Record(GuiDrawCommand::kImageMatrix);
    c.mImage = image;
    c.mMatrix = matrix;
    c.mParams = params;
}

void GuiGraphics::DrawImageAt(Image* image, float x, float y, const DrawParams& params) {
    if (mPassThrough) return Graphics::DrawImageAt(image, x, y, params);
    GuiDrawCommand& c = Record(GuiDrawCommand::kImageAt);
    c.mImage = image;
    c.mX = x;
    c.mY = y;
    c.mParams = params;
}

void GuiGraphics::FillRectMatrix(const Matrix3x3& matrix, float w, float h, uint32_t color) {
    if (mPassThrough) return Graphics::FillRectMatrix(matrix, w, h, color);
    GuiDrawCommand& c = Record(GuiDrawCommand::kFillRectMatrix);
    c.mMatrix = matrix;
    c.mWidth = w;
    c.mHeight = h;
    c.mColor = color;
}

void GuiGraphics::DrawRectAt(float x, float y, float w, float h, uint32_t color) {
    if (mPassThrough) return Graphics::DrawRectAt(x, y, w, h, color);
    GuiDrawCommand& c = Record(GuiDrawCommand::kRectAt);
    c.mX = x;
    c.mY = y;
    c.mWidth = w;
    c.mHeight = h;
    c.mColor = color;
}

void GuiGraphics::DrawLineAt(float x1, float y1, float x2, float y2, uint32_t color) {
    if (mPassThrough) return Graphics::DrawLineAt(x1, y1, x2, y2, color);
    GuiDrawCommand& c = Record(GuiDrawCommand::kLineAt);
    c.mX = x1;
    c.mY = y1;
    c.mWidth = x2;
    c.mHeight = y2;
    c.mColor = color;
}

void GuiGraphics::DrawSprites(Image* image, const SpriteQuad* items, int count) {
    if (mPassThrough) return Graphics::DrawSprites(image, items, count);
    GuiDrawCommand& c = Record(GuiDrawCommand::kSprites);
    c.mImage = image;
    // The quads are copied for the same reason. A null list or a count of zero or less leaves
    // mSprites empty, and Replay then draws nothing.
    if (items != nullptr && count > 0) c.mSprites.assign(items, items + count);
    c.mCountOrAlignment = count;
}

void GuiGraphics::DrawSpriteRects(Image* image, const SpriteRect* items, int count) {
    if (mPassThrough) return Graphics::DrawSpriteRects(image, items, count);
    GuiDrawCommand& c = Record(GuiDrawCommand::kSprites);
    c.mImage = image;
    c.mCountOrAlignment = count;
    for (int i = 0; items != nullptr && i < count; ++i) {
        const SpriteRect& r = items[i];
        SpriteQuad q;
        // The rectangle gives a corner but the quad's matrix places its centre: a 4 x 6 rectangle
        // at (10, 20) gets a translation to (12, 23).
        q.mMatrix = MakeTranslationMatrix3x3(r.mX + r.mWidth / 2.0f, r.mY + r.mHeight / 2.0f);
        q.mWidth = r.mWidth;
        q.mHeight = r.mHeight;
        q.mU = r.mU;
        q.mV = r.mV;
        q.mUWidth = r.mUWidth;
        q.mVHeight = r.mVHeight;
        q.mColor = r.mColor;
        c.mSprites.push_back(q);
    }
}

void GuiGraphics::Replay(const GuiDrawCommand& c) {
    switch (c.mKind) {
        case GuiDrawCommand::kImageAt:
            Graphics::DrawImageAt(c.mImage, c.mX, c.mY, c.mParams);
            break;
        case GuiDrawCommand::kImageMatrix:
            Graphics::DrawImageMatrix(c.mImage, c.mMatrix, c.mParams);
            break;
        case GuiDrawCommand::kFillRectMatrix:
            Graphics::FillRectMatrix(c.mMatrix, c.mWidth, c.mHeight, c.mColor);
            break;
        case GuiDrawCommand::kRectAt:
            Graphics::DrawRectAt(c.mX, c.mY, c.mWidth, c.mHeight, c.mColor);
            break;
        case GuiDrawCommand::kLineAt:
            Graphics::DrawLineAt(c.mX, c.mY, c.mWidth, c.mHeight, c.mColor);
            break;
        case GuiDrawCommand::kSprites:
            if (!c.mSprites.empty())
                Graphics::DrawSprites(c.mImage, c.mSprites.data(), static_cast<int>(c.mSprites.size()));
            break;
        case GuiDrawCommand::kString:
            // Through the virtual call: the font draws its glyph batch back into
            // this context, which now passes it on.
            if (!c.mText.empty()) DrawString(c.mText, c.mX, c.mY, c.mCountOrAlignment, c.mTransform.get());
            break;
        default:
            break;
    }
}

void GuiGraphics::Flush() {
    mReplaying = true;
    mPassThrough = true;
    // The list is taken out first: a replayed call must not record into it.
    std::vector<GuiDrawCommand> commands;
    commands.swap(mCommands);
    struct Restore {
        GuiGraphics& g;
        ~Restore() {
            // Comes before the flags are cleared: IsLive must still return true here, because
            // state changes made while recording do not reach the renderer.
            g.PopState();
            g.mReplaying = false;
            g.mPassThrough = false;
        }
    };
    // Saves the state before the loop's CopyFrom calls overwrite it; the PopState in Restore is
    // its counterpart.
    PushState();
    {
        // The destructor ends the replay even if a draw call throws, so the context goes back to
        // recording.
        Restore restore{*this};
        for (const GuiDrawCommand& c : commands) {
            CopyFrom(c.mState);
            // The blend factors are read from this context, so CopyFrom has to come first; with no
            // renderer the step is skipped.
            if (boost::shared_ptr<Renderer> r = GetRenderer()) r->SetBlendFunc(mSrcBlend, mDestBlend);
            SetClipRect(c.mState.mClipRect);
            SetFiltering(c.mState.mFiltering);
            SetWrapMode(c.mState.mWrapMode);
            Replay(c);
        }
    }
}

}  // namespace Kelm
