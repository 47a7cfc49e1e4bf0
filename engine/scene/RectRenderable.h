#pragma once
// Drawn-only shapes: a colour-filled rectangle centred on the content's
// origin, and a framed box (the fill, then a border stretched from the middle
// half of a border image along each edge, and a corner image on each corner).
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/scene/ClipContent.h"

namespace Kelm {

class Image;
class TFader;

class TRectRenderable : public TRenderable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TRectRenderable& object, const unsigned int version);
public:
    TRectRenderable() = default;
    TRectRenderable(float width, float height) : mWidth(width), mHeight(height) {}
    TRectRenderable(const TRectRenderable&) = default;

    TClipContent* Clone() override { return new TRectRenderable(*this); }
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void SetColor(const Color& tint) override { mTint = tint; }

    void SetBaseColor(const Color& c) { mBase = c; }
    const Color& GetBaseColor() const { return mBase; }
    void SetVisible(bool on) { mVisible = on; }
    bool IsVisible() const { return mVisible; }
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

    boost::shared_ptr<TFader> fader;

protected:
    // Sets the drawing colour and fills; false when nothing is to be drawn.
    bool Fill(Graphics* g);

    Color mBase{0, 0, 0, 170};
    Color mTint{255, 255, 255, 255};
    bool mVisible = true;
    float mWidth = 1.0f;
    float mHeight = 1.0f;
};

class TFrameRenderable : public TRectRenderable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TFrameRenderable& object, const unsigned int version);
public:
    TFrameRenderable() = default;
    TFrameRenderable(float width, float height, const std::string& borderId, const std::string& cornerId);
    TFrameRenderable(const TFrameRenderable&) = default;

    TClipContent* Clone() override { return new TFrameRenderable(*this); }
    void Render(Graphics* g, const KelmMatrix3& m) override;

private:
    Image* mBorder = nullptr;  // owned by the resource manager
    Image* mCorner = nullptr;
    // The ids the images were found by, for archives.
    std::string mBorderId;
    std::string mCornerId;
};

}  // namespace Kelm
