#include "engine/io/PropertiesParser.h"

#include "engine/io/XMLParser.h"
#include "engine/io/TextTable.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {
std::string NameOf(const XMLElement& e) { return e.mName ? e.mName : ""; }
}  // namespace

PropertiesParser::PropertiesParser(TextTable* table) : mApplication(table) {}

PropertiesParser::~PropertiesParser() = default;

bool PropertiesParser::ParseFile(const std::string& path) {
    mErrorText.clear();
    mFailed = false;
    mParser.reset(new XMLParser);
    const bool opened = mParser->OpenFile(path, UTFReader::kUtf8Bom, false);
    mParser->SetSkipAttributes(true);
    if (!opened) Fail("Cannot open file");
    return DoParse();
}

bool PropertiesParser::DoParse() {
    if (!mParser->HasFailed()) {
        XMLElement e;
        while (mParser->NextElement(e)) {
            if (e.mType == XMLElement::kStartTag) {
                bool ok;
                if (e.NameIs("Dataroot")) ok = ParseDataroot();
                else if (e.NameIs("Workbook")) ok = ParseWorkbook();
                else ok = Fail("Invalid Section '" + NameOf(e) + "'");
                if (!ok) break;
            } else if (e.mType == XMLElement::kText) {
                Fail("Element Not Expected '" + NameOf(e) + "'");
                break;
            }
        }
    }
    // A syntax error (the first error wins over this one when a level saw it).
    if (mParser->HasFailed()) Fail("XML syntax error");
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
            if (!(e.NameIs("Worksheet") ? ParseWorksheet() : SkipToEndTag(e.mName))) return false;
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
            if (!(e.NameIs("Table") ? ParseTable() : SkipToEndTag(e.mName))) return false;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseTable() {
    XMLElement e;
    std::string id;
    std::wstring text;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            if (e.NameIs("Row")) {
                if (!ParseRow(id, text)) return false;
                if (!id.empty()) mApplication->SetLocalizedText(id, text);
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
    int cells = 0;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            bool ok;
            if (e.NameIs("Cell") && cells == 0) {
                std::wstring value;
                ok = ParseCell(value);
                id = NarrowString(value);
                ++cells;
            } else if (e.NameIs("Cell") && cells == 1) {
                ok = ParseCell(text);
                ++cells;
            } else {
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
            if (!(e.NameIs("Data") ? ParseData(value) : SkipToEndTag(e.mName))) return false;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseData(std::wstring& value) {
    value.clear();
    XMLElement e;
    while (mParser->NextElement(e)) {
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
            if (!e.NameIs("Row")) return Fail("Invalid Section '" + NameOf(e) + "'");
            if (!ParseRecord(id, text)) return false;
            // Record rows are stored even under an empty id.
            mApplication->SetLocalizedText(id, text);
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        } else {
            return true;
        }
    }
    return false;
}

bool PropertiesParser::ParseRecord(std::string& id, std::wstring& text) {
    id.clear();
    text.clear();
    XMLElement e;
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            bool ok;
            if (e.NameIs("Id")) {
                std::wstring value;
                ok = ParseData(value);
                id = NarrowString(value);
            } else if (e.NameIs("String")) {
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

bool PropertiesParser::SkipToEndTag(const char* name) {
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
