#pragma once
// Scene variables: a single text value ("var") or a record of named texts
// ("struct"), read through typed getters that take a default; and the clip
// content that holds one typed value ("int", "float", "bool", "string").
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/scene/ClipContent.h"

namespace Kelm {

struct sNamedSubVar {
    std::string name;   // as the file writes it
    std::string value;  // after StripLHashPrefix
};

class sVar {
public:
    typedef std::vector<sNamedSubVar> SubVarList;

    sVar() = default;
    explicit sVar(const std::string& v) : value(v) {}
    virtual ~sVar() = default;

    // The first sub-value of exactly that name converted: true when the name
    // was found (the output then still holds the default when the text does
    // not convert); false with the default otherwise, and always for a "var".
    bool GetBool(const char* name, bool& out, bool defaultValue) const;
    bool GetFloat(const char* name, float& out, float defaultValue) const;
    bool GetInt(const char* name, int& out, int defaultValue) const;
    bool GetString(const char* name, std::string& out, const std::string& defaultValue) const;

    // Replaces the first sub-value of that name, or appends one; makes the
    // list when the variable had none.
    void SetSubValue(const std::string& name, const std::string& text);

    // A deep copy: its own sub-value list (none when this has none).
    boost::shared_ptr<sVar> Clone() const;

    std::string value;
    boost::shared_ptr<SubVarList> subVars;

private:
    const sNamedSubVar* Find(const char* name) const;
};

// Drops a leading "L#" from a text longer than two characters.
bool StripLHashPrefix(std::string& text);

struct ActiveItemParams {
    int Width = 0;
    int Height = 0;
    int HintTime = 0;
    std::string Hint, Context, ClickSound, HitImage, OverImage, OnImage;
    bool Glimmering = false;
};

struct PickableItemParams {
    // Filled by the caller, never by the variables.
    const char* objectName = "";
    const char* typeName = "";
    std::string Lay, Icon, Tex, PickSound, DropSound, GatherSound, Context, Hint;
    bool Glimmering = false;
};

class TClipVar : public TClipContent {
public:
    explicit TClipVar(bool b);
    explicit TClipVar(int i);
    explicit TClipVar(float f);
    explicit TClipVar(const std::string& s);
    // A text read in place (a file's attribute): no string made for it first.
    explicit TClipVar(const char* s);
    TClipVar(const TClipVar&) = default;

    TClipContent* Clone() override { return new TClipVar(*this); }

    std::string text;
    int intValue = 0;
    float floatValue = 0.0f;
};

}  // namespace Kelm
