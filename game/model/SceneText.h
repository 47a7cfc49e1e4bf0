#pragma once
// Free functions the game screens, characters and menus share on scene objects
// (clips with an optional text or image content) and on plain texts: the names
// of character actions and directions, text setters that keep a text's shadow
// siblings equal to it, measuring, unescaping and splitting texts, tinting,
// fading and blending objects or whole subtrees, and bit masks written as 0/1
// digits. No function keeps state; an empty object does nothing.
#include <cstdint>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/Color.h"

namespace Kelm {
class Clip;
class Font;
}  // namespace Kelm

typedef boost::shared_ptr<Kelm::Clip> TObjectPtr;

// Calls the function for the object and then, depth first, every descendant in
// child order (the child count read again after each child).
void VisitSubtree(const TObjectPtr& object, const boost::function<void(const TObjectPtr&)>& visit);

// The character actions by number; ActionName gives each its animation name.
enum ECharacterAction : int32_t {
    kActionNone = 0,
    kActionIdle = 1,
    kActionWalk = 2,
    kActionDeny = 3,
    kActionClean = 4,
    kActionHit = 5,
    kActionSpecial = 13,
    kActionRing = 15,
    kActionWash = 16,
    kActionGetOut = 17,
    kActionBad = 18,
};
// "None", "Idle", "Walk", ... "Bad" for 0 to 18; empty otherwise.
std::string ActionName(int action);
// 1 "Right", 2 "Left", 4 "Up", 5 "UpRight", 6 "UpLeft", 8 "Down", 9 "DownRight",
// 10 "DownLeft"; empty otherwise.
std::string DirectionName(int direction);

// The sibling suffixes of a text's shadow copies, in the order they are updated.
const std::vector<std::string>& ShadowSuffixes();

// A text content's text, when it differs (an empty narrow text also empties the
// wide one).
void SetRenderableText(const std::string& text, const TObjectPtr& object);
void SetRenderableWideText(const std::wstring& text, const TObjectPtr& object);
// The child at the path below the parent and its shadow siblings (also when the
// child has no text content itself).
void SetChildText(const TObjectPtr& parent, const std::string& path, const std::string& text);
void SetChildWideText(const TObjectPtr& parent, const std::string& path, const std::wstring& text);
void SetChildTextWidened(const TObjectPtr& parent, const std::string& path, const std::string& text);
// The object and its shadow siblings; nothing when the object has no text content.
void SetObjectText(const std::string& text, const TObjectPtr& object);
void SetObjectWideText(const std::wstring& text, const TObjectPtr& object);
void SetObjectTextWidened(const std::string& text, const TObjectPtr& object);

// The text content's wide text in its own font; 0 without a text content.
float GetTextWidth(const TObjectPtr& object);
// The widest line and the font height times the line count of the unescaped text.
void MeasureText(Kelm::Font* font, const std::wstring& text, float& width, float& height);
// "\\" -> "\", "\n" (backslash, n) -> line feed, two blanks -> one; in one scan.
void UnescapeWideString(std::wstring& text);
std::vector<std::wstring> SplitWideString(const std::wstring& text, const std::wstring& separator, bool trim);
std::vector<std::wstring> SplitLines(const std::wstring& text);

// Tint := the colour and base colour := opaque white, on the image and the text content.
void SetObjectColor(const TObjectPtr& object, const Kelm::Color& color);
void SetColorRecursive(const TObjectPtr& object, const Kelm::Color& color);
// alpha 0..1 (clamped) into the tint's and the base colour's alpha.
void SetObjectAlpha(float alpha, const TObjectPtr& object);
void SetAlphaRecursive(float alpha, const TObjectPtr& object);
void SetImageAdditive(const TObjectPtr& object, bool additive);
void SetImageAdditiveRecursive(const TObjectPtr& object, bool additive);
// Tints the images of the first nodes, from the object down, whose children
// are all images.
void SetImageGroupsColor(const TObjectPtr& object, const Kelm::Color& color);

// "1011" -> 11 (the rightmost digit is bit 0); blanks and "-" are skipped, at
// most 32 digits are read. False with mask -1 for any other character or no digit.
bool ParseBitMask(const std::string& text, int& mask);
