#pragma once
// The application's text table: ids to texts, filled from text-table files
// (PropertiesParser) and read by widgets. The application implements it; lower
// layers reach it only through what is handed to them.
#include <string>

namespace Kelm {

class TextTable {
public:
    virtual void SetLocalizedText(const std::string& id, const std::wstring& text) = 0;
    virtual bool GetLocalizedText(const std::string& id, std::wstring& text) const = 0;

protected:
    ~TextTable() = default;
};

// Looks an id up in the application's text table. False when there is no table
// (no application), and the id then stands for itself.
typedef bool (*TextLookup)(const std::string& id, std::wstring& text);

// Installed by the application shell when the application is made.
void SetTextLookup(TextLookup lookup);
bool LookupText(const std::string& id, std::wstring& text);

}  // namespace Kelm
