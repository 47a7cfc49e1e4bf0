#include "engine/scene/SceneObjects.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include <boost/make_shared.hpp>

#include "engine/graphics/Image.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/AnimationReaders.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipArena.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneResources.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/TransModifiers.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextNumbers.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {
std::atomic<bool> gForcedTextFlag(false);
}  // namespace

void SetForcedTextFlag(bool on) { gForcedTextFlag = on; }
bool IsForcedTextFlagSet() { return gForcedTextFlag; }

// ---- Attribute readers ----

namespace {

// The non-empty text of the attribute, or null.
const char* AttrText(const XMLElement& e, const char* name) {
    const char* value = nullptr;
    if (!e.GetAttribute(name, value) || value == nullptr || *value == '\0') return nullptr;
    return value;
}

// The conversions of one attribute text (null or empty: the default, false),
// read in place.
bool TextToBool(const char* text, bool& out, bool defaultValue) {
    out = defaultValue;
    return text != nullptr && *text != '\0' && ParseBoolText(text, out, defaultValue);
}

bool TextToInt(const char* text, int& out, int defaultValue) {
    out = defaultValue;
    return text != nullptr && *text != '\0' && ParseIntText(text, out, defaultValue);
}

bool TextToFloat(const char* text, float& out, float defaultValue) {
    out = defaultValue;
    return text != nullptr && *text != '\0' && ParseFloatText(text, out, defaultValue);
}

// The text, or null when it is missing or empty.
const char* NonEmpty(const char* text) { return text != nullptr && *text != '\0' ? text : nullptr; }

// A text field from its text: empty when the text is missing or empty.
void TextToView(const char* text, std::string_view& out) {
    out = text != nullptr ? std::string_view(text) : std::string_view();
}

std::string TextOr(const char* text, const std::string& defaultValue = std::string()) {
    return text != nullptr && *text != '\0' ? std::string(text) : defaultValue;
}

int TextToGroupMask(const char* text, int defaultValue) {
    if (text == nullptr || *text == '\0') return defaultValue;
    // Read left to right, each digit shifting the earlier ones up: the last 32
    // digits stay, the rightmost as bit 0, without finding the end first.
    uint32_t mask = 0;
    for (const char* c = text; *c != '\0'; ++c)
        if (*c == '0' || *c == '1') mask = (mask << 1) | static_cast<uint32_t>(*c - '0');
    return static_cast<int>(mask);
}

}  // namespace

bool ReadAttrBool(const XMLElement& e, const char* name, bool& out, bool defaultValue) {
    return TextToBool(AttrText(e, name), out, defaultValue);
}

bool ReadAttrInt(const XMLElement& e, const char* name, int& out, int defaultValue) {
    return TextToInt(AttrText(e, name), out, defaultValue);
}

bool ReadAttrFloat(const XMLElement& e, const char* name, float& out, float defaultValue) {
    return TextToFloat(AttrText(e, name), out, defaultValue);
}

std::string ReadAttrString(const XMLElement& e, const char* name, const std::string& defaultValue) {
    return TextOr(AttrText(e, name), defaultValue);
}

bool HasAttrText(const XMLElement& e, const char* name) { return AttrText(e, name) != nullptr; }

int ReadGroupMask(const XMLElement& e, const char* name, int defaultValue) {
    return TextToGroupMask(AttrText(e, name), defaultValue);
}

// ---- Properties ----

namespace {

// True when the name, past its first byte (matched by the caller), is the
// rest of the word in any case and ends with it. The word is in lower case
// letters, and a byte or'ed with 0x20 is a lower-case letter only when it is
// that letter in either case: a shorter name fails at its NUL, never reading
// past it, and no other byte folds onto a letter.
template <size_t N>
inline bool RestIs(const char* name, const char (&word)[N]) {
#pragma GCC unroll 16
    for (size_t i = 1; i + 1 < N; ++i)
        if ((static_cast<unsigned char>(name[i]) | 0x20) != static_cast<unsigned char>(word[i])) return false;
    return name[N - 1] == '\0';
}

// For a word of lower-case letters and its NUL: its first eight bytes as one
// little-endian word, the bits that fold its letters (0x20 on each letter,
// never on its NUL) and the bytes compared (its NUL among them).
template <size_t N>
constexpr uint64_t WordBits(const char (&word)[N]) {
    uint64_t bits = 0;
    for (size_t i = 0; i < N && i < 8; ++i) bits |= static_cast<uint64_t>(static_cast<unsigned char>(word[i])) << (8 * i);
    return bits;
}
template <size_t N>
constexpr uint64_t WordFold() {
    uint64_t bits = 0;
    for (size_t i = 0; i + 1 < N && i < 8; ++i) bits |= uint64_t{0x20} << (8 * i);
    return bits;
}
template <size_t N>
constexpr uint64_t WordMask() {
    return N >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * N)) - 1;
}

// RestIs for a name in a parser's copy, which ends in more zero bytes than a
// word: eight bytes loaded at once, the letters folded as RestIs folds them
// (a byte or'ed with 0x20 is a lower-case letter only when it is that letter
// in either case) and the word's NUL compared as it is. A name shorter than
// the word fails at its NUL, one longer at the byte where the word's NUL is.
// Where the word is longer than eight bytes, its rest is compared byte by byte.
template <bool kInCopy, size_t N>
inline bool NameIs(const char* name, const char (&word)[N]) {
    if constexpr (!kInCopy) {
        return RestIs(name, word);
    } else {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word's bytes are laid out little-endian");
        uint64_t bytes;
        std::memcpy(&bytes, name, sizeof bytes);
        if (((bytes | WordFold<N>()) & WordMask<N>()) != WordBits(word)) return false;
        if constexpr (N > 8) {
#pragma GCC unroll 16
            for (size_t i = 8; i + 1 < N; ++i)
                if ((static_cast<unsigned char>(name[i]) | 0x20) != static_cast<unsigned char>(word[i])) return false;
            return name[N - 1] == '\0';
        } else {
            return true;
        }
    }
}

}  // namespace

void ObjectProperties::Read(const XMLElement& e) {
    if (e.GetAttributes().NamesInCopy())
        ReadNames<true>(e);
    else
        ReadNames<false>(e);
}

template <bool kInCopy>
void ObjectProperties::ReadNames(const XMLElement& e) {
    // Each field its default first; then only the attributes present are read,
    // in one pass, each handled where its name is found.
    static constexpr ObjectProperties kDefaults{};
    *this = kDefaults;

    // These depend on another attribute: "scale" is the default of ScaleX and
    // ScaleY, and "bAdditive" that converts wins over "Additive".
    float scale = 1.0f;
    const char* scaleXText = nullptr;
    const char* scaleYText = nullptr;
    const char* bAdditiveText = nullptr;
    const char* additiveText = nullptr;
    // The list as read may name an attribute twice (in any case); the first
    // pair of a name is the attribute. The pairs are read last to first, each
    // setting its field from its own text alone (an empty text gives the
    // default), so the first pair's is what stays: no mark a property and no
    // test a pair, and the list need not drop its repeats first.
    const auto& pairs = e.GetAttributes().AsRead();
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        const char* const n = it->first;
        const char* const t = it->second;
        // The name is found by its first byte in any case and then its rest
        // compared in place, each property handled where it is found: one jump
        // an attribute and no hashing (the most frequent names tried first).
        switch (static_cast<unsigned char>(n[0]) | 0x20) {
            case 'a':
                if (NameIs<kInCopy>(n, "align")) {
                    TextToView(t, align);
                } else if (NameIs<kInCopy>(n, "absolutesize")) {
                    TextToBool(t, absoluteSize, false);
                } else if (NameIs<kInCopy>(n, "additive")) {
                    additiveText = t;
                }
                break;
            case 'b':
                if (NameIs<kInCopy>(n, "badditive")) {
                    bAdditiveText = t;
                } else if (NameIs<kInCopy>(n, "bdrawcenter")) {
                    TextToBool(t, drawCenter, false);
                } else if (NameIs<kInCopy>(n, "bfliph")) {
                    TextToBool(t, flipH, false);
                } else if (NameIs<kInCopy>(n, "bflipv")) {
                    TextToBool(t, flipV, false);
                }
                break;
            case 'c':
                if (NameIs<kInCopy>(n, "color")) {
                    hasColor = TextToInt(t, color, -1);
                } else if (NameIs<kInCopy>(n, "centercolor")) {
                    TextToInt(t, centerColor, static_cast<int>(0xFF000000u));
                }
                break;
            case 'd':
                if (NameIs<kInCopy>(n, "drawabsolute")) TextToBool(t, drawAbsolute, false);
                break;
            case 'f':
                if (NameIs<kInCopy>(n, "filtering")) {
                    TextToBool(t, filtering, true);
                } else if (NameIs<kInCopy>(n, "fupan")) {
                    TextToFloat(t, uPan, 0.0f);
                } else if (NameIs<kInCopy>(n, "fvpan")) {
                    TextToFloat(t, vPan, 0.0f);
                }
                break;
            case 'g':
                if (NameIs<kInCopy>(n, "group")) group = TextToGroupMask(t, -1);
                break;
            case 'h':
                if (NameIs<kInCopy>(n, "height")) hasHeight = TextToFloat(t, height, 0.0f);
                break;
            case 'i':
                if (NameIs<kInCopy>(n, "id")) {
                    TextToView(t, id);
                } else if (NameIs<kInCopy>(n, "istartframe")) {
                    TextToInt(t, startFrame, 0);
                }
                break;
            case 'n':
                if (NameIs<kInCopy>(n, "name")) nameText = NonEmpty(t);
                break;
            case 'p':
                if (NameIs<kInCopy>(n, "path")) {
                    TextToView(t, path);
                } else if (NameIs<kInCopy>(n, "paused")) {
                    TextToBool(t, paused, false);
                }
                break;
            case 'r':
                if (NameIs<kInCopy>(n, "rotate")) {
                    TextToFloat(t, rotate, 0.0f);
                } else if (NameIs<kInCopy>(n, "reversedanim")) {
                    TextToBool(t, reversed, false);
                }
                break;
            case 's':
                if (NameIs<kInCopy>(n, "scale")) {
                    TextToFloat(t, scale, 1.0f);
                } else if (NameIs<kInCopy>(n, "scalex")) {
                    scaleXText = t;
                } else if (NameIs<kInCopy>(n, "scaley")) {
                    scaleYText = t;
                } else if (NameIs<kInCopy>(n, "screenalign")) {
                    TextToView(t, screenAlign);
                } else if (NameIs<kInCopy>(n, "screenvalign")) {
                    TextToView(t, screenVAlign);
                }
                break;
            case 't':
                if (NameIs<kInCopy>(n, "transx")) {
                    TextToFloat(t, transX, 0.0f);
                } else if (NameIs<kInCopy>(n, "transy")) {
                    TextToFloat(t, transY, 0.0f);
                }
                break;
            case 'u':
                if (NameIs<kInCopy>(n, "usealpha")) TextToBool(t, useAlpha, true);
                break;
            case 'v':
                if (NameIs<kInCopy>(n, "value")) {
                    valueText = NonEmpty(t);
                } else if (NameIs<kInCopy>(n, "visible")) {
                    TextToBool(t, visible, true);
                } else if (NameIs<kInCopy>(n, "valign")) {
                    TextToView(t, valign);
                }
                break;
            case 'w':
                if (NameIs<kInCopy>(n, "width")) hasWidth = TextToFloat(t, width, 0.0f);
                break;
            default:
                break;  // no property
        }
    }
    TextToFloat(scaleXText, scaleX, scale);
    TextToFloat(scaleYText, scaleY, scale);
    if (!TextToBool(bAdditiveText, additive, false)) TextToBool(additiveText, additive, false);
}

namespace {

// What a typed value reads of its properties (its name, group and "value"),
// each taken as Read takes it: the first pair of the name in any case (the
// pairs read last to first), an empty text giving the default. The record's
// other fields are not touched.
template <bool kInCopy>
void ReadValuePropertiesOf(ObjectProperties& p, const XMLElement& e) {
    p.nameText = nullptr;
    p.group = -1;
    p.valueText = nullptr;
    const auto& pairs = e.GetAttributes().AsRead();
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
        const char* const n = it->first;
        const char* const t = it->second;
        switch (static_cast<unsigned char>(n[0]) | 0x20) {
            case 'n':
                if (NameIs<kInCopy>(n, "name")) p.nameText = NonEmpty(t);
                break;
            case 'g':
                if (NameIs<kInCopy>(n, "group")) p.group = TextToGroupMask(t, -1);
                break;
            case 'v':
                if (NameIs<kInCopy>(n, "value")) p.valueText = NonEmpty(t);
                break;
            default:
                break;
        }
    }
}

void ReadValueProperties(ObjectProperties& p, const XMLElement& e) {
    if (e.GetAttributes().NamesInCopy())
        ReadValuePropertiesOf<true>(p, e);
    else
        ReadValuePropertiesOf<false>(p, e);
}

}  // namespace

namespace {

// The text is the word: its length and bytes compared inline, where the
// string's compare with a C string is a call that measures the word first.
template <size_t N>
inline bool TextIs(std::string_view text, const char (&word)[N]) {
    return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}

}  // namespace

KelmVector2 ScreenAlignOffset(const ObjectProperties& p) {
    KelmVector2 offset;
    // Most elements name no screen side: nothing to ask the screen for.
    if (p.screenAlign.empty() && p.screenVAlign.empty()) return offset;
    float w, h;
    GetLogicalScreenSize(w, h);
    if (TextIs(p.screenAlign, "center")) offset.x = w * 0.5f;
    else if (TextIs(p.screenAlign, "right")) offset.x = w;
    if (TextIs(p.screenVAlign, "center")) offset.y = h * 0.5f;
    else if (TextIs(p.screenVAlign, "bottom")) offset.y = h;
    return offset;
}

KelmVector2 ImageAlignOffset(const ObjectProperties& p, float width, float height) {
    const float w = TextIs(p.align, "left") ? width : TextIs(p.align, "right") ? -width : 0.0f;
    const float h = TextIs(p.valign, "top") ? height : TextIs(p.valign, "bottom") ? -height : 0.0f;
    return KelmVector2(p.scaleX * 0.5f * w, p.scaleY * 0.5f * h);
}

namespace {

// The element's flips, scale and rotation, with the translation its caller works out.
void PlaceAt(TTransform& t, const ObjectProperties& p, const KelmVector2& at) {
    t.Place(KelmVector2(p.flipH ? -1.0f : 1.0f, p.flipV ? -1.0f : 1.0f), KelmVector2(p.scaleX, p.scaleY), p.rotate, at);
}

}  // namespace

void ApplyObjectProperties(TTransform& t, const ObjectProperties& p) {
    const KelmVector2 screen = ScreenAlignOffset(p);
    PlaceAt(t, p, KelmVector2(screen.x + p.transX, screen.y + p.transY));
}

namespace {

// ApplyObjectProperties and then a move by `then`, on a clip just made (its
// transform neutral), in one rebuild instead of two: on the new clip's zero
// translation the sums come to the same bits (0 + a is never -0, so adding
// it to the zero again changes nothing).
void PlaceNewClip(TTransform& t, const ObjectProperties& p, const KelmVector2& then) {
    const KelmVector2 screen = ScreenAlignOffset(p);
    PlaceAt(t, p, KelmVector2((0.0f + (screen.x + p.transX)) + then.x, (0.0f + (screen.y + p.transY)) + then.y));
}

// ApplyObjectProperties on a clip just made, left out where it would change
// nothing: no flip, scale 1, no rotation, no move and no screen side leave
// the new clip's neutral transform (and its exact identity matrix) as it is.
void PlaceNewClip(TTransform& t, const ObjectProperties& p) {
    if (!p.flipH && !p.flipV && p.scaleX == 1.0f && p.scaleY == 1.0f && p.rotate == 0.0f && p.transX == 0.0f &&
        p.transY == 0.0f && p.screenAlign.empty() && p.screenVAlign.empty())
        return;
    ApplyObjectProperties(t, p);
}

}  // namespace

boost::shared_ptr<Clip> MakeObjectClip(const ObjectElement& e) { return e.scene.NewClip(e.props.nameText); }

void SetClipDrawCenterAndVisibility(Clip& clip, const ObjectProperties& p) {
    clip.SetDrawCenter(p.drawCenter, p.centerColor);
    clip.SetVisible(p.visible);
}

// ---- Element kinds ----

namespace {

// While an enclosing clip's push is pending, the pushes of the clips read
// below it are left to it: they would be done again by each ancestor.
class PendingScope {
public:
    PendingScope(Scene& scene, bool matrix) : mPushes(scene.GetPendingPushes()), mMatrix(matrix) {
        ++mPushes.color;
        if (mMatrix) ++mPushes.matrix;
    }
    ~PendingScope() {
        --mPushes.color;
        if (mMatrix) --mPushes.matrix;
    }
    PendingScope(const PendingScope&) = delete;
    PendingScope& operator=(const PendingScope&) = delete;

private:
    Scene::PendingPushes& mPushes;
    bool mMatrix;
};

// The parent's list takes the clip over: a caller that keeps its own
// reference passes a copy, one that lets go of it moves it in.
void AttachTo(Scene& scene, Clip& parent, boost::shared_ptr<Clip> clip) {
    if (scene.GetPendingPushes().matrix > 0)
        parent.AttachChildUnpushed(std::move(clip));
    else
        parent.AttachChild(std::move(clip));
}

void Attach(const ObjectElement& e, boost::shared_ptr<Clip> clip) {
    if (e.parent) AttachTo(e.scene, *e.parent, std::move(clip));
}

// The clip's colour once its children are read: pushed down now unless an
// enclosing clip's push will carry it.
void SetReadColor(Scene& scene, Clip& clip, int argb) {
    if (scene.GetPendingPushes().color > 0)
        clip.SetColorARGBUnpushed(argb);
    else
        clip.SetColorARGB(argb);
}

// Reads the clip's children; its colour push, and its attach's matrix push
// when it is attached after them, are then pending for them.
void ReadChildrenOf(Scene& scene, const boost::shared_ptr<Clip>& clip, bool attachedAfter) {
    const PendingScope pending(scene, attachedAfter);
    scene.ReadObjects(clip);
}

// The image of the "Path" id, or null.
boost::shared_ptr<Image> PathImage(const ObjectProperties& p) { return FindSceneImage(std::string(p.path)); }

void PlaceOnImage(Clip& clip, const ObjectProperties& p, Image& image) {
    ApplyObjectProperties(clip, p);
    clip.TranslateVec(ImageAlignOffset(p, image.GetCelWidth(), image.GetCelHeight()));
}

// A "clip" element read, all but its placing under parent.
boost::shared_ptr<Clip> ReadClipUnplaced(Scene& scene, const ObjectProperties& p, const boost::shared_ptr<Clip>& parent,
                                         bool isRoot) {
    boost::shared_ptr<Clip> clip = scene.NewClip(p.nameText);
    PlaceNewClip(*clip, p);
    SetClipDrawCenterAndVisibility(*clip, p);
    clip->SetDrawAbsolute(p.drawAbsolute);
    clip->SetAbsoluteSize(p.absoluteSize);
    if (isRoot) scene.SetRootClip(clip);
    if (isRoot && !parent) {
        // The root's colour is known now and nothing pushes it later: each
        // subtree gets its colours as it is placed, while still in the
        // caches, instead of one pass over the whole tree at the end.
        clip->SetColorARGBUnpushed(p.color);
        const Clip::ColorOnPlacingScope colors(*clip);
        ReadChildrenOf(scene, clip, false);
    } else {
        ReadChildrenOf(scene, clip, parent != nullptr);
        SetReadColor(scene, *clip, p.color);
    }
    clip->SetGroup(p.group);
    return clip;
}

boost::shared_ptr<Clip> ReadClipWith(Scene& scene, const ObjectProperties& p, const boost::shared_ptr<Clip>& parent,
                                     bool isRoot) {
    const boost::shared_ptr<Clip> clip = ReadClipUnplaced(scene, p, parent, isRoot);
    if (parent) AttachTo(scene, *parent, clip);
    return clip;
}

// The kind's reader keeps nothing of the clip: the parent's list takes it over.
void ReadClip(const ObjectElement& e) { Attach(e, ReadClipUnplaced(e.scene, e.props, e.parent, false)); }

void ReadModifierClip(const ObjectElement& e, const boost::shared_ptr<TTransModifer>& modifier) {
    boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    clip->SetGroup(e.props.group);
    ApplyObjectProperties(*clip, e.props);
    ReadChildrenOf(e.scene, clip, e.parent != nullptr);
    SetReadColor(e.scene, *clip, e.props.color);
    clip->SetTransModifier(modifier);
    SetClipDrawCenterAndVisibility(*clip, e.props);
    Attach(e, std::move(clip));
}

void ReadWaver(const ObjectElement& e) {
    const XMLElement& x = e.element;
    boost::shared_ptr<TWaver> waver(new TWaver);
    float d = 0.0f;
    ReadAttrFloat(x, "fWaveSpeedX", waver->waveSpeedX, 0.0f);
    ReadAttrFloat(x, "fWaveSpeedY", waver->waveSpeedY, 0.0f);
    ReadAttrFloat(x, "fWaveScaleX", waver->waveScaleX, 0.0f);
    ReadAttrFloat(x, "fWaveScaleY", waver->waveScaleY, 0.0f);
    ReadAttrFloat(x, "fRotateSpeed", waver->rotateSpeed, 0.0f);
    ReadAttrFloat(x, "fRotateScale", waver->rotateScale, 0.0f);
    ReadAttrFloat(x, "fXDampingScaleFact", d, 0.0f);
    waver->SetDampingX(d);
    ReadAttrFloat(x, "fYDampingScaleFact", d, 0.0f);
    waver->SetDampingY(d);
    ReadAttrFloat(x, "fRotDampingScaleFact", d, 0.0f);
    waver->SetRotationDamping(d);
    ReadAttrBool(x, "bEnabled", waver->enabled, true);
    ReadModifierClip(e, waver);
}

void ReadRotator(const ObjectElement& e) {
    const XMLElement& x = e.element;
    boost::shared_ptr<TRotator> rotator(new TRotator);
    float d = 0.0f;
    ReadAttrFloat(x, "fRotationSpeed", rotator->speed, 0.0f);
    ReadAttrFloat(x, "fRotationMinSpeed", rotator->minSpeed, 0.0f);
    ReadAttrFloat(x, "fRotationDampingFact", d, 0.0f);
    rotator->SetDamping(d);
    ReadAttrBool(x, "bEnabled", rotator->enabled, true);
    ReadModifierClip(e, rotator);
}

void ReadScaler(const ObjectElement& e) {
    const XMLElement& x = e.element;
    boost::shared_ptr<TScaler> scaler(new TScaler);
    float d = 0.0f;
    ReadAttrFloat(x, "fScaleSpeedX", scaler->scaleSpeedX, 0.0f);
    ReadAttrFloat(x, "fScaleSpeedY", scaler->scaleSpeedY, 0.0f);
    ReadAttrFloat(x, "fScaleX", scaler->scaleX, 1.0f);
    ReadAttrFloat(x, "fScaleY", scaler->scaleY, 1.0f);
    ReadAttrFloat(x, "fXDampingScaleFact", d, 0.0f);
    scaler->SetDampingX(d);
    ReadAttrFloat(x, "fYDampingScaleFact", d, 0.0f);
    scaler->SetDampingY(d);
    ReadAttrBool(x, "bEnabled", scaler->enabled, true);
    ReadModifierClip(e, scaler);
}

void ReadText(const ObjectElement& e) {
    e.scene.ExpectEndTag();
    Font* font = FindSceneFont(ReadAttrString(e.element, "sFont", "FONT_DEFAULT"));
    if (font == nullptr) return;
    const ObjectProperties& p = e.props;
    boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    clip->SetGroup(p.group);
    ApplyObjectProperties(*clip, p);
    std::string text = ReadAttrString(e.element, "sText");
    StripLHashPrefix(text);
    const boost::shared_ptr<TRenderableString> r = MakeInLoadArena<TRenderableString>(text, font);
    if (IsForcedTextFlagSet()) r->SetReservedFlag(true);
    int wrap = 0;
    ReadAttrInt(e.element, "WordWrap", wrap, 0);
    if (wrap >= 1) r->SetWrapWidth(static_cast<float>(wrap));
    r->SetBaseColor(Color(static_cast<uint32_t>(p.color)));
    r->SetSize(p.width, p.height);
    r->SetHAlign(p.align == "left" ? -1 : p.align == "right" ? 1 : 0);
    if (p.valign == "top") r->SetVAlign(1);
    else if (p.valign == "bottom") r->SetVAlign(2);
    else if (p.valign == "center") r->SetVAlign(0);
    clip->SetContentDerived(r);
    SetClipDrawCenterAndVisibility(*clip, p);
    Attach(e, std::move(clip));
}

void ReadImage(const ObjectElement& e) {
    const ObjectProperties& p = e.props;
    const boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    clip->SetGroup(p.group);
    if (const boost::shared_ptr<Image> image = PathImage(p)) {
        const boost::shared_ptr<TImageExRenderable> r = MakeInLoadArena<TImageExRenderable>(std::string(p.path));
        r->mSetVisible(p.visible);
        r->SetHasBaseColor(p.hasColor);
        r->SetReversed(p.reversed);
        if (p.additive) r->SetDrawMode(1);
        r->SetBaseColor(Color(static_cast<uint32_t>(p.color)));
        r->Play(static_cast<short>(p.startFrame));
        r->uSpeed = p.uPan;
        r->vSpeed = p.vPan;
        r->SetFiltering(p.filtering);
        r->SetUseAlpha(p.useAlpha);
        if (p.paused) r->Pause();
        PlaceOnImage(*clip, p, *image);
        clip->SetContentDerived(r);
        clip->SetDrawCenter(p.drawCenter, p.centerColor);
        Attach(e, clip);
    }
    // Without an image the clip and whatever it reads are dropped.
    e.scene.ReadObjects(clip);
}

void ReadBox(const ObjectElement& e, bool framed) {
    e.scene.ExpectEndTag();
    const ObjectProperties& p = e.props;
    // The one pass over the attributes read the size.
    const float w = p.hasWidth ? p.width : 1.0f;
    const float h = p.hasHeight ? p.height : 1.0f;
    boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    boost::shared_ptr<TRectRenderable> r;
    if (framed)
        r = MakeInLoadArena<TFrameRenderable>(w, h, ReadAttrString(e.element, "borderIm"),
                                                 ReadAttrString(e.element, "cornerIm"));
    else
        r = MakeInLoadArena<TRectRenderable>(w, h);
    r->SetVisible(p.visible);
    r->SetBaseColor(Color(static_cast<uint32_t>(p.color)));
    PlaceNewClip(*clip, p, BoxAlignOffset(p, w, h));
    // Placing the clip tells the content its world matrix: no product before.
    clip->SetContentUnpushed(std::move(r));
    clip->SetDrawCenter(p.drawCenter, p.centerColor);
    Attach(e, std::move(clip));
}

void ReadFilledRect(const ObjectElement& e) { ReadBox(e, false); }
void ReadFrame(const ObjectElement& e) { ReadBox(e, true); }

// "item" and "HoItem" without a take-and-use logic: a plain placed clip.
void ReadItemClip(const ObjectElement& e) {
    e.scene.ExpectEndTag();
    boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    ApplyObjectProperties(*clip, e.props);
    clip->SetGroup(e.props.group);
    SetClipDrawCenterAndVisibility(*clip, e.props);
    Attach(e, std::move(clip));
}

void PlaceFader(const ObjectElement& e, const boost::shared_ptr<Clip>& clip, Image& image,
                const boost::shared_ptr<TFader>& fader) {
    PlaceOnImage(*clip, e.props, image);
    clip->SetContentDerived(fader);
    clip->SetDrawCenter(e.props.drawCenter, e.props.centerColor);
}

void ReadSinFader(const ObjectElement& e) {
    e.scene.ExpectEndTag();
    const ObjectProperties& p = e.props;
    boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    clip->SetGroup(p.group);
    const boost::shared_ptr<Image> image = PathImage(p);
    if (!image) return;
    boost::shared_ptr<TFaderSin> fader(new TFaderSin(std::string(p.path)));
    static const char* const kNames[4][3] = {{"A0", "B0", "C0"}, {"A1", "B1", "C1"}, {"A2", "B2", "C2"}, {"A3", "B3", "C3"}};
    static const float kDefaults[4][3] = {{1, 0, 1}, {0, 0, 2}, {0, 0, 0}, {0, 0, 0}};
    for (unsigned i = 0; i < 4; ++i) {
        TFaderSin::sSinParams params;
        ReadAttrFloat(e.element, kNames[i][0], params.frequency, kDefaults[i][0]);
        ReadAttrFloat(e.element, kNames[i][1], params.phase, kDefaults[i][1]);
        ReadAttrFloat(e.element, kNames[i][2], params.amplitude, kDefaults[i][2]);
        fader->SetParams(params, i);
    }
    float v = 0.0f;
    ReadAttrFloat(e.element, "fMinFade", v, 0.0f);
    fader->SetLowerLimit(v);
    ReadAttrFloat(e.element, "fMaxFade", v, 1.0f);
    fader->SetUpperLimit(v);
    fader->SetAdditive(p.additive);
    fader->SetBaseColor(Color(static_cast<uint32_t>(p.color)));
    fader->SetRunning(p.visible);
    PlaceFader(e, clip, *image, fader);
    Attach(e, std::move(clip));
}

// The attributes "InfFader" and "Fader" share.
struct RampAttributes {
    float fadeIn = 1, fadeOut = 1, waitLow = 0, waitHigh = 0, minFade = 0, maxFade = 1, beginTime = 0;
    int cycles = 0;
    bool fadeInFirst = true, looping = true;

    explicit RampAttributes(const XMLElement& x) {
        ReadAttrFloat(x, "fFadeInTime", fadeIn, 1.0f);
        ReadAttrFloat(x, "fFadeOutTime", fadeOut, 1.0f);
        ReadAttrFloat(x, "fWaitTimeLow", waitLow, 0.0f);
        ReadAttrFloat(x, "fWaitTimeHigh", waitHigh, 0.0f);
        float wait = 0.0f;
        if (ReadAttrFloat(x, "fWaitTime", wait, 0.0f) && wait != 0.0f) waitLow = waitHigh = wait;
        ReadAttrFloat(x, "fMinFade", minFade, 0.0f);
        ReadAttrFloat(x, "fMaxFade", maxFade, 1.0f);
        ReadAttrFloat(x, "fBeginTime", beginTime, 0.0f);
        ReadAttrInt(x, "Cycles", cycles, 0);
        ReadAttrBool(x, "bFadeInFirst", fadeInFirst, true);
        ReadAttrBool(x, "Looping", looping, true);
    }
};

void ReadInfFader(const ObjectElement& e) {
    e.scene.ExpectEndTag();
    const ObjectProperties& p = e.props;
    boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    clip->SetGroup(p.group);
    const boost::shared_ptr<Image> image = PathImage(p);
    if (!image) return;
    const RampAttributes a(e.element);
    boost::shared_ptr<TFaderInf> fader(new TFaderInf(std::string(p.path)));
    fader->SetRiseTime(a.fadeIn);
    fader->SetFallTime(a.fadeOut);
    fader->holdLow = a.waitLow;
    fader->holdHigh = a.waitHigh;
    fader->SetLowerLimit(a.minFade);
    fader->SetUpperLimit(a.maxFade);
    fader->SetRising(a.fadeInFirst);
    fader->SetLoopForever(a.looping);
    fader->SetAdditive(p.additive);
    fader->SetRepeatCount(a.cycles);
    fader->SetBaseColor(Color(static_cast<uint32_t>(p.color)));
    fader->SetTime(a.beginTime);
    fader->SetStarted(p.visible);
    fader->SetHalted(p.paused);
    fader->SetFiltering(p.filtering);
    if (p.hasColor) fader->SetBaseColor(Color(static_cast<uint32_t>(p.color)));
    PlaceFader(e, clip, *image, fader);
    Attach(e, std::move(clip));
}

void ReadFader(const ObjectElement& e) {
    e.scene.ExpectEndTag();
    const ObjectProperties& p = e.props;
    boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    clip->SetGroup(p.group);
    const boost::shared_ptr<Image> image = PathImage(p);
    if (!image) return;
    const RampAttributes a(e.element);
    boost::shared_ptr<TFader> fader(new TFader(std::string(p.path)));
    fader->SetLowerLimit(a.minFade);
    fader->SetUpperLimit(a.maxFade);
    fader->SetValue(p.visible ? 1.0f : 0.0f);
    if (p.hasColor) fader->SetBaseColor(Color(static_cast<uint32_t>(p.color)));
    PlaceFader(e, clip, *image, fader);
    clip->SetVisible(p.visible);
    Attach(e, std::move(clip));
}

// The new content and clip are handed over, not copied: each copy of a shared
// pointer is a locked instruction, and a layout has thousands of values.
void AttachValue(const ObjectElement& e, boost::shared_ptr<TClipContent> content) {
    e.scene.ExpectEndTag();
    boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    clip->SetGroup(e.props.group);
    clip->SetVisible(false);
    // Placing the clip tells the content its world matrix: no product before.
    clip->SetContentUnpushed(std::move(content));
    Attach(e, std::move(clip));
}

// The value's text comes from the one pass over the attributes.
void ReadIntValue(const ObjectElement& e) {
    int v = 0;
    TextToInt(e.props.valueText, v, 0);
    AttachValue(e, MakeInLoadArena<TClipVar>(v));
}

void ReadFloatValue(const ObjectElement& e) {
    float v = 0.0f;
    TextToFloat(e.props.valueText, v, 0.0f);
    AttachValue(e, MakeInLoadArena<TClipVar>(v));
}

void ReadBoolValue(const ObjectElement& e) {
    bool v = false;
    TextToBool(e.props.valueText, v, false);
    AttachValue(e, MakeInLoadArena<TClipVar>(v));
}

void ReadStringValue(const ObjectElement& e) {
    // The text goes straight into the value's own string.
    const char* const text = e.props.valueText;
    AttachValue(e, MakeInLoadArena<TClipVar>(text != nullptr ? text : ""));
}

void ReadImport(const ObjectElement& e) {
    e.scene.ExpectEndTag();
    const ObjectProperties& p = e.props;
    if (p.id.empty()) return;
    const boost::shared_ptr<Clip> source = e.scene.GetObject("_library." + std::string(p.id));
    if (!source) return;
    boost::shared_ptr<Clip> copy = source->CloneClip();
    copy->SetName(p.nameText != nullptr ? p.nameText : "");
    SetClipDrawCenterAndVisibility(*copy, p);
    copy->SetGroup(p.group);
    ApplyObjectProperties(*copy, p);
    Attach(e, std::move(copy));
}

void ReadMerge(const ObjectElement& e) {
    e.scene.ExpectEndTag();
    const std::string path = ReadAttrString(e.element, "scene");
    if (path.empty() || !e.parent) return;
    const boost::shared_ptr<Scene> other = e.scene.LoadNested(path);
    if (!other) return;
    const boost::shared_ptr<Clip> source =
        e.scene.GetSection() == Scene::kRootSection ? other->GetRoot() : other->GetLibrary();
    if (!source) return;
    const Clip::ChildList children = source->GetChildren();
    for (const boost::shared_ptr<Clip>& child : children) {
        if (!child->GetName().empty() && e.parent->FindChild(child->GetName())) continue;
        source->RemoveChildClip(child);
        e.parent->AttachChild(child);
        // It came from the nested scene, which goes when its load ends: figures
        // on it find their walk graph through the scene they now belong to.
        child->SetSceneRecursive(e.scene.GetSelf());
    }
    e.parent->UpdateChildren();
}

void ReadInclude(const ObjectElement& e) {
    if (e.scene.GetSection() != Scene::kLibrarySection) {
        // Outside the library it means nothing: read as an unknown element.
        e.scene.ReadObjects(e.parent);
        return;
    }
    std::string path = e.props.nameText != nullptr ? e.props.nameText : "";
    SimplifyPath(path);
    e.scene.ImportLibrary(path);
    e.scene.ExpectEndTag();
}

// Kinds whose own readers come later: their elements are passed over.
void SkipLeaf(const ObjectElement& e) { e.scene.ExpectEndTag(); }

// The animation readers report what they cannot read with their own error; the
// scene reader's callers know only its exception.
template <class F>
void AsSceneError(F read) {
    try {
        read();
    } catch (const SceneElementError& error) {
        throw Scene::xSceneException("%s", error.what());
    }
}

// A clip whose content is a time animation; its children (pivots, timelines,
// named frames) are read after the animation is bound.
void ReadAnimation(const ObjectElement& e) {
    const ObjectProperties& p = e.props;
    const boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    ApplyObjectProperties(*clip, p);
    SetClipDrawCenterAndVisibility(*clip, p);
    clip->SetDrawAbsolute(p.drawAbsolute);
    clip->SetColorARGB(p.color);
    clip->SetGroup(p.group);
    Attach(e, clip);
    AsSceneError([&] { AttachTimeAnimation(e.element, clip); });
    e.scene.ReadObjects(clip);
}

void ReadTimelinesKind(const ObjectElement& e) {
    AsSceneError([&] {
        if (!e.parent || !ReadTimelines(*e.scene.GetReader(), e.element, e.parent)) e.scene.SkipContent();
    });
}

void ReadNamedFramesKind(const ObjectElement& e) {
    AsSceneError([&] {
        if (e.parent)
            ReadNamedFrames(*e.scene.GetReader(), e.parent);
        else
            e.scene.SkipContent();
    });
}

void ReadGraphKind(const ObjectElement& e) {
    AsSceneError([&] {
        if (!ReadGraph(*e.scene.GetReader(), e.element, e.scene)) e.scene.SkipContent();
    });
}

// A leaf: an invisible clip holding the sound, attached only when it has a path.
void ReadSoundXAudio(const ObjectElement& e) {
    const ObjectProperties& p = e.props;
    const boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    ApplyObjectProperties(*clip, p);
    clip->SetDrawCenter(p.drawCenter, p.centerColor);
    clip->SetVisible(false);
    clip->SetDrawAbsolute(p.drawAbsolute);
    clip->SetColorARGB(p.color);
    clip->SetGroup(p.group);
    AsSceneError([&] { MakeSoundXAudio(e.element, e.parent, clip); });
    e.scene.ExpectEndTag();
}

struct ObjectKind {
    const char* name;
    ObjectKindReader read;
};

// Tested in this order; one line per kind.
constexpr ObjectKind kObjectKinds[] = {
    {"include", ReadInclude},
    {"clip", ReadClip},
    {"waver", ReadWaver},
    {"rotator", ReadRotator},
    {"scaler", ReadScaler},
    {"text", ReadText},
    {"Image", ReadImage},
    {"ImageEx", ReadImage},
    {"FilledRect", ReadFilledRect},
    {"Frame", ReadFrame},
    {"HoItem", ReadItemClip},
    {"item", ReadItemClip},
    {"SinFader", ReadSinFader},
    {"InfFader", ReadInfFader},
    {"BezierPath", SkipLeaf},
    {"int", ReadIntValue},
    {"float", ReadFloatValue},
    {"bool", ReadBoolValue},
    {"string", ReadStringValue},
    {"Fader", ReadFader},
    {"particle", SkipLeaf},
    {"import", ReadImport},
    {"merge", ReadMerge},
    {"Animation", ReadAnimation},
    {"graph", ReadGraphKind},
    {"Timelines", ReadTimelinesKind},
    {"NamedFrames", ReadNamedFramesKind},
    {"SoundXAudio", ReadSoundXAudio},
};

// True when the name, past its first byte (matched by the caller), is the
// rest of the word exactly (element names keep their case) and ends with it.
// A shorter name fails at its NUL, never reading past it.
template <size_t N>
constexpr bool KindRestIs(const char* name, const char (&word)[N]) {
#pragma GCC unroll 16
    for (size_t i = 1; i + 1 < N; ++i)
        if (name[i] != word[i]) return false;
    return name[N - 1] == '\0';
}

// The slot of a built-in kind's name, found by its first byte and then its
// rest compared in place: one jump and a few compares an element, where a
// hashed look-up first packed the name byte by byte. -1 for any other name.
// The slots are this function's own numbering: the table below is put in them
// through it, so a name missing here only falls to the list of other kinds.
constexpr int kKindSlots = 28;
constexpr int BuiltInKindSlot(const char* n) {
    switch (n[0]) {
        case 'c': return KindRestIs(n, "clip") ? 0 : -1;
        case 'F':
            if (KindRestIs(n, "FilledRect")) return 1;
            if (KindRestIs(n, "Frame")) return 2;
            if (KindRestIs(n, "Fader")) return 3;
            return -1;
        case 'i':
            if (KindRestIs(n, "int")) return 4;
            if (KindRestIs(n, "include")) return 5;
            if (KindRestIs(n, "import")) return 6;
            if (KindRestIs(n, "item")) return 7;
            return -1;
        case 'f': return KindRestIs(n, "float") ? 8 : -1;
        case 's':
            if (KindRestIs(n, "string")) return 9;
            if (KindRestIs(n, "scaler")) return 10;
            return -1;
        case 'b': return KindRestIs(n, "bool") ? 11 : -1;
        case 'I':
            if (KindRestIs(n, "Image")) return 12;
            if (KindRestIs(n, "ImageEx")) return 13;
            if (KindRestIs(n, "InfFader")) return 14;
            return -1;
        case 't': return KindRestIs(n, "text") ? 15 : -1;
        case 'w': return KindRestIs(n, "waver") ? 16 : -1;
        case 'r': return KindRestIs(n, "rotator") ? 17 : -1;
        case 'H': return KindRestIs(n, "HoItem") ? 18 : -1;
        case 'S':
            if (KindRestIs(n, "SinFader")) return 19;
            if (KindRestIs(n, "SoundXAudio")) return 20;
            return -1;
        case 'B': return KindRestIs(n, "BezierPath") ? 21 : -1;
        case 'p': return KindRestIs(n, "particle") ? 22 : -1;
        case 'm': return KindRestIs(n, "merge") ? 23 : -1;
        case 'A': return KindRestIs(n, "Animation") ? 24 : -1;
        case 'g': return KindRestIs(n, "graph") ? 25 : -1;
        case 'T': return KindRestIs(n, "Timelines") ? 26 : -1;
        case 'N': return KindRestIs(n, "NamedFrames") ? 27 : -1;
        default: return -1;
    }
}

// The typed values' readers use only the name, group and "value" of their
// record, and read no children.
constexpr bool ReadsValueOnly(ObjectKindReader read) {
    return read == ReadIntValue || read == ReadFloatValue || read == ReadBoolValue || read == ReadStringValue;
}

struct BuiltInKindReaders {
    ObjectKindReader read[kKindSlots] = {};
    // The slot's reader is one of the typed values'.
    bool valueOnly[kKindSlots] = {};
};

constexpr BuiltInKindReaders MakeBuiltInKindReaders() {
    BuiltInKindReaders readers;
    for (const ObjectKind& kind : kObjectKinds) {
        readers.read[BuiltInKindSlot(kind.name)] = kind.read;
        readers.valueOnly[BuiltInKindSlot(kind.name)] = ReadsValueOnly(kind.read);
    }
    return readers;
}

constexpr bool EveryBuiltInKindHasItsSlot() {
    for (size_t i = 0; i < std::size(kObjectKinds); ++i) {
        const int slot = BuiltInKindSlot(kObjectKinds[i].name);
        if (slot < 0) return false;
        for (size_t j = 0; j < i; ++j)
            if (BuiltInKindSlot(kObjectKinds[j].name) == slot) return false;
    }
    return true;
}
static_assert(EveryBuiltInKindHasItsSlot(), "a built-in kind has no slot of its own");

// The readers of the built-in names, a registered one in the place of the
// built-in one of its name. Constant-initialized, so ready before any code
// that registers a kind runs, and read without a guard.
BuiltInKindReaders gBuiltInKinds = MakeBuiltInKindReaders();

// Registered kinds of names that are no built-in kind.
std::vector<ObjectKind>& OtherKinds() {
    static std::vector<ObjectKind> kinds;
    return kinds;
}

ObjectKindReader FindOtherKind(const char* name) {
    for (const ObjectKind& kind : OtherKinds())
        if (std::strcmp(kind.name, name) == 0) return kind.read;
    return nullptr;
}

inline ObjectKindReader FindKind(const char* name) {
    const int slot = BuiltInKindSlot(name);
    return slot >= 0 ? gBuiltInKinds.read[slot] : FindOtherKind(name);
}

}  // namespace

void RegisterObjectKind(const char* elementName, ObjectKindReader read) {
    const int slot = BuiltInKindSlot(elementName);
    if (slot >= 0) {
        gBuiltInKinds.read[slot] = read;
        gBuiltInKinds.valueOnly[slot] = ReadsValueOnly(read);
        return;
    }
    for (ObjectKind& kind : OtherKinds())
        if (std::strcmp(kind.name, elementName) == 0) {
            kind.read = read;
            return;
        }
    OtherKinds().push_back(ObjectKind{elementName, read});
}

ObjectKindReader FindObjectKind(const char* elementName) {
    if (elementName == nullptr) return nullptr;
    return FindKind(elementName);
}

void ReadObjectElement(Scene& scene, const XMLElement& element, const boost::shared_ptr<Clip>& parent) {
    const int slot = element.mName != nullptr ? BuiltInKindSlot(element.mName) : -1;
    const ObjectKindReader read =
        slot >= 0 ? gBuiltInKinds.read[slot] : element.mName != nullptr ? FindOtherKind(element.mName) : nullptr;
    if (read == nullptr) {
        // An unknown element: its children join the parent, and its own end
        // tag closes it rather than the parent's list.
        scene.ReadObjects(parent);
        return;
    }
    // A typed value uses only the name, group and "value" of its record and
    // reads no children: a record of the thread's whose other fields keep
    // their defaults takes just those three. Resetting and reading the whole
    // record cost a value element about as much as making its clip.
    if (slot >= 0 && gBuiltInKinds.valueOnly[slot]) {
        thread_local ObjectProperties tValueRecord;
        ReadValueProperties(tValueRecord, element);
        read(ObjectElement{scene, element, tValueRecord, parent});
        return;
    }
    // One record a nesting level, kept for the thread's later elements (Read
    // resets every field). A nested load's elements take the levels below the
    // element that started it.
    thread_local std::vector<std::unique_ptr<ObjectProperties>> tRecords;
    thread_local size_t tRecordDepth = 0;
    struct RecordLevel {
        size_t& depth;
        explicit RecordLevel(size_t& d) : depth(d) { ++depth; }
        ~RecordLevel() { --depth; }
    } level(tRecordDepth);
    if (tRecords.size() < tRecordDepth) tRecords.emplace_back(new ObjectProperties);
    ObjectProperties& props = *tRecords[tRecordDepth - 1];
    props.Read(element);
    read(ObjectElement{scene, element, props, parent});
}

// ---- The scene's root clip ----

boost::shared_ptr<Clip> Scene::ReadClipElement(const XMLElement& element, const boost::shared_ptr<Clip>& parent,
                                               bool isRoot) {
    ObjectProperties p;
    p.Read(element);
    return ReadClipWith(*this, p, parent, isRoot);
}

}  // namespace Kelm
