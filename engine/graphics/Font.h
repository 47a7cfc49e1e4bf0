#pragma once
// The font interface the drawing context measures and draws text through. The
// bitmap font implements it; the base answers with empty metrics.
#include <string>

#include "engine/core/Color.h"

namespace Kelm {

class Graphics;
class KelmMatrix3;

class Font {
public:
    Font() = default;
    virtual ~Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    virtual bool Load(const std::string& resourceId, const std::string& path) = 0;
    virtual float GetAscent() { return static_cast<float>(mAscent); }
    virtual float GetAscentPadding() { return static_cast<float>(mAscentPadding); }
    // The first line of a text sits at ascent - ascent offset.
    float GetAscentOffset() { return GetAscentPadding(); }
    virtual float GetDescent() { return static_cast<float>(mHeight - mAscent); }
    virtual float GetHeight() { return static_cast<float>(mHeight); }
    virtual float GetLineSpacingOffset() { return static_cast<float>(mLineSpacingOffset); }
    virtual float GetLineSpacing() { return static_cast<float>(mHeight + mLineSpacingOffset); }
    virtual float StringWidth(const std::wstring& /*text*/) { return 0.0f; }
    virtual float CharWidth(wchar_t c) { return StringWidth(std::wstring(1, c)); }
    virtual float CharWidthKern(wchar_t c, wchar_t /*previous*/) { return CharWidth(c); }
    // x is the aligned left edge and y the baseline, both without the context's
    // translation (the font adds it).
    virtual void DrawString(Graphics& /*g*/, float /*x*/, float /*y*/, const KelmMatrix3& /*transform*/,
                            const std::wstring& /*text*/, const Color& /*color*/) {}
    virtual bool HasChar(wchar_t /*c*/) { return false; }

    const std::string& GetPath() const { return mPath; }
    const std::string& GetResourceId() const { return mResourceId; }
    void SetPath(const std::string& path) { mPath = path; }
    void SetResourceId(const std::string& id) { mResourceId = id; }

protected:
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
    std::string mPath;
    std::string mResourceId;
};

}  // namespace Kelm
