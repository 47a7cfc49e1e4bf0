#pragma once
// The object reader of scene files: the common and image attributes of an
// element (ObjectProperties), how they place a clip (ApplyObjectProperties and
// the three alignment offsets), the attribute readers, and the table of
// element kinds. A kind is one entry of that table: its element name and a
// reader function given the element being read (see ObjectElement).
#include <string>
#include <string_view>

#include <boost/shared_ptr.hpp>

#include "engine/core/KelmMatrix3.h"

namespace Kelm {

class Clip;
class Scene;
class TTransform;
class XMLElement;
class XMLParser;

// ---- Attribute readers ----
// True when the attribute is present with a non-empty value that converts;
// otherwise out := the default.
bool ReadAttrBool(const XMLElement& e, const char* name, bool& out, bool defaultValue);
bool ReadAttrInt(const XMLElement& e, const char* name, int& out, int defaultValue);
bool ReadAttrFloat(const XMLElement& e, const char* name, float& out, float defaultValue);
// The text of the attribute; the default when it is missing or empty.
std::string ReadAttrString(const XMLElement& e, const char* name, const std::string& defaultValue = std::string());
// Present and non-empty.
bool HasAttrText(const XMLElement& e, const char* name);
// "0"/"1" characters read from the right, bit 0 last; others skipped; at most
// 32 bits. The default when missing or empty.
int ReadGroupMask(const XMLElement& e, const char* name, int defaultValue);

// ---- Properties ----
// The texts (the name's, id, the screen sides, path, the alignments and the
// value's) are the element's own, inside the parser's copy of the file, which
// lives through the whole load: a clip builds its name straight from it, and a
// reader that keeps a text past the load copies it. Holding no string of its
// own, a record is reset by one copy of the defaults.
struct ObjectProperties {
    // Common attributes. The name's text: null when missing or empty.
    const char* nameText = nullptr;
    std::string_view id;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotate = 0.0f;  // degrees
    float transX = 0.0f;
    float transY = 0.0f;
    bool flipH = false;
    bool flipV = false;
    std::string_view screenAlign;   // "center", "right"; else left
    std::string_view screenVAlign;  // "center", "bottom"; else top
    bool visible = true;
    int color = -1;  // ARGB
    bool hasColor = false;
    bool drawCenter = false;
    int centerColor = static_cast<int>(0xFF000000u);
    bool drawAbsolute = false;
    bool absoluteSize = false;
    int group = -1;
    // Image attributes.
    std::string_view path;
    std::string_view align;   // "left", "right"; else centre
    std::string_view valign;  // "top", "bottom"; else centre
    bool paused = false;
    bool reversed = false;
    bool filtering = true;
    bool useAlpha = true;
    bool additive = false;
    int startFrame = 0;
    float uPan = 0.0f;
    float vPan = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // Whether width and height were read as numbers (a box without them is 1 x 1).
    bool hasWidth = false;
    bool hasHeight = false;
    // The text of "value" (typed values read it): null when missing or empty.
    const char* valueText = nullptr;

    void Read(const XMLElement& e);

private:
    // Read with the names compared a word at a time where they lie in a
    // parser's copy (kInCopy), byte by byte where they were set by hand.
    template <bool kInCopy>
    void ReadNames(const XMLElement& e);
};

// Half or the whole logical screen by "ScreenAlign" / "ScreenVAlign".
KelmVector2 ScreenAlignOffset(const ObjectProperties& p);
// Half a cel (or box) of the given size toward "align" / "valign", scaled.
KelmVector2 ImageAlignOffset(const ObjectProperties& p, float width, float height);
// The same with the element's box ("width", "height") for the size.
inline KelmVector2 BoxAlignOffset(const ObjectProperties& p, float width, float height) {
    return ImageAlignOffset(p, width, height);
}
// Flip, scale, rotate, then translate by the screen offset plus transx/transy,
// on top of what the transform holds.
void ApplyObjectProperties(TTransform& t, const ObjectProperties& p);

// ---- Element kinds ----
// What a kind's reader is given: the scene (its reader is positioned just
// after the element's start tag), the element, its read properties and the
// parent clip. A leaf kind consumes its own end tag (scene.ExpectEndTag()); a
// kind with children reads them (scene.ReadObjects(clip)), which consumes it.
struct ObjectElement {
    Scene& scene;
    const XMLElement& element;
    const ObjectProperties& props;
    const boost::shared_ptr<Clip>& parent;
};
typedef void (*ObjectKindReader)(const ObjectElement& e);

// The reader of the element name; null for names the file format does not know.
ObjectKindReader FindObjectKind(const char* elementName);
// Kinds whose contents live in a layer above the scene (paths, particles) are
// registered by that layer at start-up; a registered reader takes the place of
// the built-in one (which reads such an element as a leaf).
void RegisterObjectKind(const char* elementName, ObjectKindReader read);
// Reads the element whose start tag was just read: its kind, or, for an
// unknown name, its children into the parent.
void ReadObjectElement(Scene& scene, const XMLElement& element, const boost::shared_ptr<Clip>& parent);

// Engine-wide: while set, every text object a scene file reads gets its flag
// (the one its saved form keeps) forced on. Off until someone sets it.
void SetForcedTextFlag(bool on);
bool IsForcedTextFlagSet();

// Helpers for kinds: a new clip named by the properties; the same with the
// properties applied.
boost::shared_ptr<Clip> MakeObjectClip(const ObjectElement& e);
void SetClipDrawCenterAndVisibility(Clip& clip, const ObjectProperties& p);

}  // namespace Kelm
