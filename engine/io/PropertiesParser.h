#pragma once
// Reads a text-table file (XML that a spreadsheet program writes) and hands every
// row to a text table (the application's). Two layouts:
//   spreadsheet: Workbook / Worksheet / Table / Row / Cell / Data, the first cell
//                the id and the second the text;
//   record:      Dataroot / Row / Id and String.
// Element names are exact; attributes are never read. Errors are recorded as
// text: "PropertiesParser::" + what, " on Line N" and " in File 'path'".
#include <memory>
#include <string>

namespace Kelm {

class TextTable;
class XMLParser;

class PropertiesParser {
public:
    explicit PropertiesParser(TextTable* table);
    virtual ~PropertiesParser();
    PropertiesParser(const PropertiesParser&) = delete;
    PropertiesParser& operator=(const PropertiesParser&) = delete;

    // True when no error was recorded. Rows read before an error stay stored; a
    // file that simply ends inside an element keeps the rows read and is no error.
    bool ParseFile(const std::string& path);
    std::string GetErrorText() const { return mErrorText; }

private:
    bool DoParse();
    bool ParseWorkbook();
    bool ParseWorksheet();
    bool ParseTable();
    bool ParseRow(std::string& id, std::wstring& text);
    bool ParseCell(std::wstring& value);
    bool ParseData(std::wstring& value);
    bool ParseDataroot();
    bool ParseRecord(std::string& id, std::wstring& text);
    bool SkipToEndTag(const char* name);
    // Records only the first error.
    bool Fail(const std::string& what);

    TextTable* mApplication;  // not owned
    std::unique_ptr<XMLParser> mParser;
    std::string mErrorText;
    bool mFailed = false;
};

}  // namespace Kelm
