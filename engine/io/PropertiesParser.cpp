/*
 * Parses a text-table file by recursive descent, one method for each element level, all pulling
 * from the same mParser. A level starts after its own start tag has been read and returns true
 * once it has consumed an end tag. The id and text travel up through reference parameters to
 * ParseTable or ParseDataroot, which store them in the table. A false result unwinds all levels at
 * once and means either a recorded error or input that stopped; DoParse tells the two apart. The
 * parser lives from ParseFile to the end of DoParse, and Fail needs it for the line and file name.
 */
#include "engine/io/PropertiesParser.h"

#include <cstring>
#include <iostream>

#include "engine/io/TextTable.h"
#include "engine/io/XMLParser.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {
std::string NameOf(const XMLElement& e) { return e.mName ? e.mName : ""; }

// The name without its namespace prefix: spreadsheet programs may write
// "ss:Worksheet" for "Worksheet".
bool LocalNameIs(const XMLElement& e, const char* name) {
    if (e.mName == nullptr) return false;
    // The last colon counts: "ss:Worksheet" compares as "Worksheet", and a name without a colon
    // compares whole.
    const char* colon = std::strrchr(e.mName, ':');
    return std::strcmp(colon ? colon + 1 : e.mName, name) == 0;
}

// The "ss:Index" of a row or cell (1-based); 0 when absent or not a number.
int IndexOf(const XMLElement& e) {
    const char* value = nullptr;
    if (!e.GetAttribute("ss:Index", value) && !e.GetAttribute("Index", value)) return 0;
    // Zero works as "no index" for the callers because real indices start at 1; a value such as
    // "-2" is treated the same way.
    int index = 0;
    if (!StringToInt(value, index, 0) || index < 1) return 0;
    return index;
}

// Attributes are read only inside a table (rows and cells carry their indices);
// elsewhere they are passed over.
class AttributesRead {
public:
    // Must exist before NextElement reads the first row tag, or that row's index would be passed
    // over. The destructor turns skipping on again on every way out of ParseTable, errors
    // included.
    explicit AttributesRead(XMLParser& parser) : mParser(parser) { mParser.SetSkipAttributes(false); }
    ~AttributesRead() { mParser.SetSkipAttributes(true); }

private:
    XMLParser& mParser;
};
}  // namespace

PropertiesParser::PropertiesParser(TextTable* table) : mApplication(table) {}

PropertiesParser::~PropertiesParser() = default;

bool PropertiesParser::ParseFile(const std::string& path) {
    mErrorText.clear();
    mFailed = false;
    mEndedEarly = false;
    mRowCount = 0;
    // A fresh parser for each file, created before anything can call Fail, which reads the line
    // number from it.
    mParser.reset(new XMLParser);
    const bool opened = mParser->OpenFile(path, UTFReader::kUtf8Bom, false);
    mParser->SetSkipAttributes(true);
    // DoParse still runs after a failed open: it frees the parser and returns false because
    // mFailed is set. Its own syntax error cannot replace this text, since the first error stays.
    if (!opened) Fail("Cannot open file");
    return DoParse();
}

bool PropertiesParser::DoParse() {
    if (!mParser->HasFailed()) {
        XMLElement e;
        // End tags at this level are passed over, so more than one root element is accepted. Input
        // that yields no element and no parser failure gives true with no rows.
        while (mParser->NextElement(e)) {
            if (e.mType == XMLElement::kStartTag) {
                bool ok;
                if (LocalNameIs(e, "Dataroot")) ok = ParseDataroot();
                else if (LocalNameIs(e, "Workbook")) ok = ParseWorkbook();
                else ok = Fail("Invalid Section '" + NameOf(e) + "'");
                if (!ok) {
                    // A level that stops without an error met the end of the input.
                    mEndedEarly = !mFailed && !mParser->HasFailed();
                    break;
                }
            } else if (e.mType == XMLElement::kText) {
                Fail("Element Not Expected '" + NameOf(e) + "'");
                break;
            }
        }
    }
    // A syntax error (the first error wins over this one when a level saw it).
    if (mParser->HasFailed()) Fail("XML syntax error");
    // Only after the last possible Fail, which uses the parser.
    mParser.reset();
    return !mFailed;
}

// The levels of the spreadsheet layout share one shape: the expected child runs
// the level below, other children are skipped to their end tag, text is an error,
// any end tag ends the level, and the input ending fails it.
bool PropertiesParser::ParseWorkbook() {
    XMLElement e;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            // Styles, document properties and other children that are not worksheets are dropped
            // here. Each worksheet feeds the same table, so the rows of several sheets add up in
            // mRowCount.
            if (!(LocalNameIs(e, "Worksheet") ? ParseWorksheet() : SkipToEndTag(e.mName))) return false;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseWorksheet() {
    XMLElement e;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            if (!(LocalNameIs(e, "Table") ? ParseTable() : SkipToEndTag(e.mName))) return false;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseTable() {
    AttributesRead attributes(*mParser);
    XMLElement e;
    // Both strings are reused from row to row; ParseRow writes only the columns it finds.
    std::string id;
    std::wstring text;
    int row = 0;  // as the spreadsheet numbers it
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            if (LocalNameIs(e, "Row")) {
                const int index = IndexOf(e);
                // Used for the warning only. Rows without an index count on from the last one:
                // after rows 1 and 2, a row with index 5 is row 5 and the next is row 6.
                row = index > 0 ? index : row + 1;
                // A row cut off by an error or the end of input is not stored, even when its id
                // was already read.
                if (!ParseRow(id, text)) return false;
                if (!id.empty()) {
                    mApplication->SetLocalizedText(id, text);
                    ++mRowCount;
                } else if (!text.empty()) {
                    std::cerr << "PropertiesParser: row " << row << " of '" << mParser->GetFileName()
                              << "' has no id in its first column; the row is skipped\n";
                }
                // Without this, a row lacking a first or second cell would take over the id or
                // text of the row before it.
                id.clear();
                text.clear();
            } else if (!SkipToEndTag(e.mName)) {
                return false;
            }
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseRow(std::string& id, std::wstring& text) {
    XMLElement e;
    int column = 0;  // of the last cell, 1-based
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            bool ok;
            const bool cell = LocalNameIs(e, "Cell");
            if (cell) {
                const int index = IndexOf(e);
                // With a first cell that has no index and a second with index 3, the columns are 1
                // and 3: the text column was left out, so text stays empty and the third column is
                // skipped.
                column = index > 0 ? index : column + 1;
            }
            if (cell && column == 1) {
                std::wstring value;
                // Goes through a wide local because cells deliver wide text while ids are narrow
                // strings.
                ok = ParseCell(value);
                id = NarrowString(value);
            } else if (cell && column == 2) {
                ok = ParseCell(text);
            } else {
                // Takes the cells from the third column on, and any child that is not a cell.
                ok = SkipToEndTag(e.mName);
            }
            if (!ok) return false;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseCell(std::wstring& value) {
    XMLElement e;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            // ParseData clears value first, so of several Data children the last one counts. A
            // cell without any leaves value as it was.
            if (!(LocalNameIs(e, "Data") ? ParseData(value) : SkipToEndTag(e.mName))) return false;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseData(std::wstring& value) {
    // Cleared first, so an element without text gives an empty value instead of an old one.
    value.clear();
    XMLElement e;
    while (mParser->NextElement(e)) {
        // Markup inside the text is an error rather than something to skip, which keeps half-read
        // texts out of the table.
        if (e.mType == XMLElement::kText) value = e.mText;
        else if (e.mType == XMLElement::kStartTag) return Fail("Unexpected Section: '" + NameOf(e) + "'");
        else return true;
    }
    return false;
}

bool PropertiesParser::ParseDataroot() {
    XMLElement e;
    std::string id;
    std::wstring text;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            // Stricter than the spreadsheet layout: an unknown child here, or inside a record, is
            // an error and is not skipped.
            if (!LocalNameIs(e, "Row")) return Fail("Invalid Section '" + NameOf(e) + "'");
            if (!ParseRecord(id, text)) return false;
            // Record rows are stored even under an empty id.
            mApplication->SetLocalizedText(id, text);
            ++mRowCount;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseRecord(std::string& id, std::wstring& text) {
    // Clears for itself, so a record without an Id or String child gives an empty one and
    // ParseDataroot need not reset anything between rows.
    id.clear();
    text.clear();
    XMLElement e;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            bool ok;
            if (LocalNameIs(e, "Id")) {
                std::wstring value;
                ok = ParseData(value);
                id = NarrowString(value);
            } else if (LocalNameIs(e, "String")) {
                ok = ParseData(text);
            } else {
                return Fail("Invalid Section '" + NameOf(e) + "'");
            }
            if (!ok) return false;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Unexpected Element: '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

// Drops texts and other tags up to the matching end tag. The name is compared with its prefix, as
// start and end tags are spelled alike. False means the input stopped first.
bool PropertiesParser::SkipToEndTag(const char* name) {
    // The copy keeps the wanted name valid whatever the parser does with its buffers while reading
    // on.
    const std::string wanted = name ? name : "";
    XMLElement e;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kEndTag && wanted == e.mName) return true;
    }
    return false;
}

bool PropertiesParser::Fail(const std::string& what) {
    if (mFailed) return false;
    mFailed = true;
    mErrorText = "PropertiesParser::" + what + FormatStringAnyLength(" on Line %d", mParser->GetCurrentLineNum());
    const std::string file = mParser->GetFileName();
    if (!file.empty()) mErrorText += " in File '" + file + "'";
    return false;
}

}  // namespace Kelm
