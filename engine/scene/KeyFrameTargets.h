#pragma once
// What key frames switch on a target's content besides clips: its image and its
// text. The image and text renderables take these on, so that a time animation
// reaches them without knowing their classes.
#include <string>

namespace Kelm {

class TKeyFrameImage {
public:
    virtual ~TKeyFrameImage() = default;
    // The image's size in pixels (loads it when needed).
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void ChangeImage(const std::string& imageId) = 0;
};

class TKeyFrameText {
public:
    virtual ~TKeyFrameText() = default;
    // A key frame's text: shown through the text tables when they know it as an
    // id, else shown as it stands (each byte one character).
    virtual void SetKeyFrameText(const std::string& text) = 0;
};

}  // namespace Kelm
