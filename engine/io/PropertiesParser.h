#pragma once
// Reads a text-table file (XML that a spreadsheet program writes) and hands every
// row to a text table (the application's). Two layouts:
//   spreadsheet: Workbook / Worksheet / Table / Row / Cell / Data, the first cell
//                the id and the second the text;
//   record:      Dataroot / Row / Id and String.
// Element names are exact but for a namespace prefix ("ss:Worksheet" is a
// "Worksheet"). Inside a table a cell's "ss:Index" gives its column (1-based):
// spreadsheet programs leave empty cells out and number the next one. A row
// without an id is skipped (with a line on stderr when it held a text). Errors are
// recorded as text: "PropertiesParser::" + what, " on Line N" and " in File 'path'".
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
    // The rows stored by the last ParseFile.
    int GetRowCount() const { return mRowCount; }
    // True when the last ParseFile's input ended inside an element (a file cut
    // short): no error, but the rows after the cut are missing.
    bool EndedEarly() const { return mEndedEarly; }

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
    bool mEndedEarly = false;
    int mRowCount = 0;
};

}  // namespace Kelm
