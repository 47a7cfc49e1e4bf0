/*
 * Sets text, colour, alpha and draw mode on scene objects, with string helpers for names,
 * measuring and masks. Setters reach an object's content through a dynamic cast, so an empty
 * object or one with other content is left alone. The child and object text setters write the same
 * text to the shadow siblings, while most recursive setters hand a single-object setter to
 * VisitSubtree. Text to be measured is unescaped first, then split into lines, then given to the
 * font.
 */
#include "game/model/SceneText.h"

#include <algorithm>

#include "engine/core/TextUtils.h"
#include "engine/graphics/Font.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/StringSplit.h"

using Kelm::Clip;
using Kelm::Color;
using Kelm::TImageExRenderable;
using Kelm::TRenderableString;

namespace {

TRenderableString* TextOf(const TObjectPtr& object) {
    return object ? dynamic_cast<TRenderableString*>(object->GetContent().get()) : nullptr;
}

TImageExRenderable* RenderableOf(const TObjectPtr& object) {
    return object ? dynamic_cast<TImageExRenderable*>(object->GetContent().get()) : nullptr;
}

// The object's shadow siblings, in suffix order.
template <typename Setter>
void ForEachShadow(const TObjectPtr& object, Setter set) {
    // The object must not be empty; callers check that first. Shadows stand beside the object, not
    // below it: "Title" has "TitleShadow", "TitleShadowLeft" and so on. Without a parent there is
    // nowhere to look.
    const TObjectPtr parent = object->GetParent();
    if (!parent) return;
    for (const std::string& suffix : ShadowSuffixes())
        if (const TObjectPtr sibling = parent->FindChild(object->GetName() + suffix)) set(sibling);
}

// True for an object without children. The object itself must not be empty.
bool AllChildrenAreImages(const TObjectPtr& object) {
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (!RenderableOf(object->GetChildAt(i))) return false;
    return true;
}

// The flag tells whether an all-image level is tinted or passed through. With it off, such a level
// is left as it is and its images are entered with the flag on, so their own image children get
// the tint. A mixed level turns the flag off again for what lies below it.
void ImageGroupsStep(const Color& color, bool colour, const TObjectPtr& object) {
    if (!object || object->GetChildCount() == 0) return;
    if (!AllChildrenAreImages(object)) {
        for (int i = 0; i < object->GetChildCount(); ++i) ImageGroupsStep(color, false, object->GetChildAt(i));
        return;
    }
    for (int i = 0; i < object->GetChildCount(); ++i) {
        // The cast cannot give null here, since all children were just found to be images. Only
        // the tint is set, not the base colour.
        if (colour) RenderableOf(object->GetChildAt(i))->SetTint(color);
        else ImageGroupsStep(color, true, object->GetChildAt(i));
    }
}

}  // namespace

// Visits the object itself before its children, depth first.
void VisitSubtree(const TObjectPtr& object, const boost::function<void(const TObjectPtr&)>& visit) {
    if (!object) return;
    visit(object);
    // The count is read again after each child: a visit may change the list.
    for (int i = 0; i < object->GetChildCount(); ++i) VisitSubtree(object->GetChildAt(i), visit);
}

std::string ActionName(int action) {
    static const char* const kNames[] = {"None",   "Idle", "Walk",       "Deny", "Clean",   "Hit",  "Reception",
                                         "Pick",   "Joy",  "Sorrow",     "Wheelchair", "Room", "GoOut", "Special",
                                         "SpecialEnd", "Ring", "Wash", "GetOut", "Bad"};
    // The bound is written by hand and must match the table: 0 gives "None", 18 gives "Bad", and a
    // name added at the end needs a higher bound.
    return action >= 0 && action < 19 ? kNames[action] : std::string();
}

std::string DirectionName(int direction) {
    // The values add up from single bits, 1 right, 2 left, 4 up and 8 down, so 5 is 4 + 1,
    // "UpRight". Opposite pairs such as 3 or 12, and 0, have no name.
    switch (direction) {
        case 1: return "Right";
        case 2: return "Left";
        case 4: return "Up";
        case 5: return "UpRight";
        case 6: return "UpLeft";
        case 8: return "Down";
        case 9: return "DownRight";
        case 10: return "DownLeft";
        default: return std::string();
    }
}

const std::vector<std::string>& ShadowSuffixes() {
    static const std::vector<std::string> suffixes = {"Shadow",        "ShadowLeft",       "ShadowRight",
                                                      "ShadowBottom",  "ShadowTop",        "ShadowLeftTop",
                                                      "ShadowLeftBottom", "ShadowRightTop", "ShadowRightBottom"};
    return suffixes;
}

void SetRenderableText(const std::string& text, const TObjectPtr& object) {
    TRenderableString* content = TextOf(object);
    // Equal text returns early and leaves the wide text untouched as well.
    if (!content || content->GetText() == text) return;
    content->SetText(text);
    if (text.empty()) content->SetWideText(std::wstring());
}

void SetRenderableWideText(const std::wstring& text, const TObjectPtr& object) {
    TRenderableString* content = TextOf(object);
    if (content && content->GetWideText() != text) content->SetWideText(text);
}

void SetChildText(const TObjectPtr& parent, const std::string& path, const std::string& text) {
    const TObjectPtr child = parent ? parent->FindChild(path) : TObjectPtr();
    if (!child) return;
    SetRenderableText(text, child);
    // Shadows are sought by the child's own name and get the text even when the child itself
    // carries none. SetObjectText differs: it stops when its object has no text content.
    ForEachShadow(child, [&text](const TObjectPtr& shadow) { SetRenderableText(text, shadow); });
}

void SetChildWideText(const TObjectPtr& parent, const std::string& path, const std::wstring& text) {
    const TObjectPtr child = parent ? parent->FindChild(path) : TObjectPtr();
    if (!child) return;
    SetRenderableWideText(text, child);
    ForEachShadow(child, [&text](const TObjectPtr& shadow) { SetRenderableWideText(text, shadow); });
}

void SetChildTextWidened(const TObjectPtr& parent, const std::string& path, const std::string& text) {
    SetChildWideText(parent, path, Kelm::WidenString(text));
}

void SetObjectText(const std::string& text, const TObjectPtr& object) {
    if (!TextOf(object)) return;
    SetRenderableText(text, object);
    ForEachShadow(object, [&text](const TObjectPtr& shadow) { SetRenderableText(text, shadow); });
}

void SetObjectWideText(const std::wstring& text, const TObjectPtr& object) {
    if (!TextOf(object)) return;
    SetRenderableWideText(text, object);
    ForEachShadow(object, [&text](const TObjectPtr& shadow) { SetRenderableWideText(text, shadow); });
}

void SetObjectTextWidened(const std::string& text, const TObjectPtr& object) {
    SetObjectWideText(Kelm::WidenString(text), object);
}

float GetTextWidth(const TObjectPtr& object) {
    TRenderableString* content = TextOf(object);
    // Measures the wide text as stored, without unescaping or splitting it; 0 without text content
    // or a font.
    return content && content->GetFont() ? content->GetFont()->StringWidth(content->GetWideText()) : 0.0f;
}

void MeasureText(Kelm::Font* font, const std::wstring& text, float& width, float& height) {
    width = 0.0f;
    height = 0.0f;
    if (!font || text.empty()) return;
    // Works on a copy because unescaping edits in place. With a font height of 20, "Hi\nthere"
    // with a typed backslash and n gives two lines, so the height is 40 and the width that of the
    // wider line. Text that trims to nothing has no lines and keeps height 0.
    std::wstring copy = text;
    UnescapeWideString(copy);
    const std::vector<std::wstring> lines = SplitLines(copy);
    for (const std::wstring& line : lines) width = std::max(width, font->StringWidth(line));
    height = font->GetHeight() * static_cast<float>(lines.size());
}

void UnescapeWideString(std::wstring& text) {
    bool hasPrevious = false;
    wchar_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        if (hasPrevious) {
            const wchar_t current = text[i];
            if (previous == L'\\' && current == L'\\') {
                // Of two backslashes one stays, and the character after them is not tested against
                // it. So two backslashes and an n end as a backslash and an n, not as a line
                // break.
                text.erase(i - 1, 1);
            } else if (previous == L'\\' && current == L'n') {
                text[i - 1] = L'\n';
                text.erase(i, 1);
            } else if (previous == L' ' && current == L' ') {
                // Drops one space of a pair. As the next character is then skipped as a current
                // one, three spaces become two, not one.
                text.erase(i - 1, 1);
            }
        }
        // The character now at the scan position becomes the previous one: after
        // a removal it is never examined as a current one.
        hasPrevious = i < text.size();
        if (hasPrevious) previous = text[i];
        ++i;
    }
}

std::vector<std::wstring> SplitWideString(const std::wstring& text, const std::wstring& separator, bool trim) {
    std::wstring rest = trim ? TrimWideString(text) : text;
    std::vector<std::wstring> parts;
    if (rest.empty()) return parts;
    size_t at;
    // An empty separator would be found at 0 and remove nothing, so the loop would never end; the
    // check makes the whole text one part instead.
    while (!separator.empty() && (at = rest.find(separator)) != std::wstring::npos) {
        std::wstring part = rest.substr(0, at);
        rest.erase(0, at + separator.size());
        if (trim) {
            part = TrimWideString(part);
            rest = TrimWideString(rest);
        }
        parts.push_back(part);
    }
    // The remainder is added even when empty: "a,,b" split at "," gives "a", "" and "b", and "a,"
    // gives "a" and "". Only text that is empty at the start gives no parts.
    parts.push_back(rest);
    return parts;
}

std::vector<std::wstring> SplitLines(const std::wstring& text) { return SplitWideString(text, L"\n", true); }

void SetObjectColor(const TObjectPtr& object, const Color& color) {
    const Color white(255, 255, 255, 255);
    if (TImageExRenderable* image = RenderableOf(object)) {
        // Replaces the tint's alpha too and makes the base colour opaque white, so an alpha set
        // earlier is lost. To use both, set the colour first and the alpha after it.
        image->SetTint(color);
        image->SetBaseColor(white);
    }
    if (TRenderableString* text = TextOf(object)) {
        text->SetTint(color);
        text->SetBaseColor(white);
    }
}

void SetColorRecursive(const TObjectPtr& object, const Color& color) {
    VisitSubtree(object, [&color](const TObjectPtr& o) { SetObjectColor(o, color); });
}

void SetObjectAlpha(float alpha, const TObjectPtr& object) {
    // Maps 0 to 1 onto 0 to 255, clamped and then truncated: 0.5 gives 127, and 2.0 gives 255.
    const int a = static_cast<int>(std::min(255.0f, std::max(0.0f, alpha * 255.0f)));
    if (TImageExRenderable* image = RenderableOf(object)) {
        const Color t = image->GetTint();
        image->SetTint(Color(t.mRed, t.mGreen, t.mBlue, a));
        image->SetBaseColor(Color(255, 255, 255, a));
    }
    if (TRenderableString* text = TextOf(object)) {
        const Color t = text->GetTint();
        text->SetTint(Color(t.mRed, t.mGreen, t.mBlue, a));
        text->SetBaseColor(Color(255, 255, 255, a));
    }
}

void SetAlphaRecursive(float alpha, const TObjectPtr& object) {
    // Each object gets the same alpha; it is not multiplied by that of its parent.
    VisitSubtree(object, [alpha](const TObjectPtr& o) { SetObjectAlpha(alpha, o); });
}

void SetImageAdditive(const TObjectPtr& object, bool additive) {
    if (TImageExRenderable* image = RenderableOf(object)) image->SetDrawMode(additive ? 1 : 0);
}

void SetImageAdditiveRecursive(const TObjectPtr& object, bool additive) {
    VisitSubtree(object, [additive](const TObjectPtr& o) { SetImageAdditive(o, additive); });
}

void SetImageGroupsColor(const TObjectPtr& object, const Color& color) {
    if (!object) return;
    // When all direct children are images they are tinted at once; otherwise the walk starts with
    // the flag off.
    ImageGroupsStep(color, AllChildrenAreImages(object), object);
}

bool ParseBitMask(const std::string& text, int& mask) {
    uint32_t bits = 0;
    int count = 0;
    // Reads from the right, so the last digit is bit 0: "10-01" gives 9. Spaces and dashes use up
    // no bit. After 32 digits the loop stops, which keeps the shift in range, and characters
    // further left are neither used nor checked.
    for (size_t i = text.size(); i > 0 && count < 32; --i) {
        const char c = text[i - 1];
        if (c == ' ' || c == '-') continue;
        if (c == '1') bits |= 1u << count;
        else if (c != '0') {
            mask = -1;
            return false;
        }
        ++count;
    }
    // Text without digits fails with -1. Thirty-two ones also give -1 but return true, so callers
    // must go by the return value, not the mask.
    mask = count > 0 ? static_cast<int>(bits) : -1;
    return count > 0;
}
