/*
 * Drives PropertiesParser through real files and checks what lands in the app's text table. A test
 * makes a TableApp, hands it to a parser, writes XML with WriteProperties and calls ParseFile,
 * which fills the table row by row; Dump then turns the table into one string to compare. Two
 * layouts are covered: a spreadsheet workbook, wrapped around test rows by Sheet, and a plain
 * Dataroot list of records. The failure tests rely on rows being stored as they complete, so a
 * parse that stops midway leaves the earlier rows behind.
 */
#include "engine/io/PropertiesParser.h"

#include <gtest/gtest.h>

#include "engine/shell/KelmAppBase.h"
#include "engine/core/TextUtils.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

using namespace testfiles;

// Exposes the inherited mTextTable, which is where the parser puts its rows. LoadTextTables loads
// nothing, so what a test finds in the table comes from its own ParseFile calls.
class TableApp : public KelmAppBase {
public:
    bool LoadTextTables() override { return true; }
    std::string GetFolderPrefix() override { return "Test"; }
    const TextTable& Table() const { return mTextTable; }
};

// Returns the absolute path as a string because error messages quote the path given to ParseFile,
// and the tests compare that text in full.
std::string WriteProperties(const std::string& name, const std::string& content) {
    const fs::path path = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / TestScoped("tables") / name);
    WriteBytes(path, content);
    return path.string();
}

// The table as "id=text;" pairs (texts as UTF-8).
std::string Dump(const TableApp& app) {
    std::string out;
    // The pairs come out in the table's own order. The expected strings list ids sorted, not in
    // file order, so they depend on a sorted container.
    for (const auto& row : app.Table()) out += row.first + "=" + WideToUtf8(row.second) + ";";
    return out;
}

std::string Sheet(const std::string& rows) {
    return "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
           "<Styles><Style ss:ID=\"Default\"><Font/></Style></Styles>\n"
           "<Worksheet ss:Name=\"Text\"><Table><Column ss:Width=\"80\"/>\n" +
           rows + "</Table><WorksheetOptions><Selected/></WorksheetOptions></Worksheet>\n</Workbook>\n";
}

TEST(PropertiesParser, SpreadsheetLayout) {
    TableApp app;
    PropertiesParser parser(&app);
    // Seven rows go in and five are stored. The first cell is the id, the second the text, and
    // later cells are ignored; a missing second cell gives an empty text. An absent or empty id
    // drops the row without failing the parse.
    const std::string rows =
        "<Row><Cell><Data ss:Type=\"String\">HELLO</Data></Cell><Cell><Data>Hello &amp; welcome</Data></Cell></Row>\n"
        "<Row><Cell><Data>ONLY_ID</Data></Cell></Row>\n"
        "<Row><Cell><Data>THREE</Data></Cell><Cell><Data>a</Data></Cell><Cell><Data>skipped</Data></Cell></Row>\n"
        "<Row><Cell><Data>PREFIXED</Data></Cell><Cell><ss:Data>kept</ss:Data></Cell></Row>\n"
        "<Row><Cell/><Cell><Data>no id: dropped</Data></Cell></Row>\n"
        "<Row><Cell><Data></Data></Cell><Cell><Data>empty id: dropped</Data></Cell></Row>\n"
        "<Row ss:Height=\"30\"><Cell ss:StyleID=\"s1\"><Data>MULTI</Data></Cell>"
        "<Cell><Data>two&#10;lines \xE2\x80\xA6</Data></Cell></Row>\n";
    EXPECT_TRUE(parser.ParseFile(WriteProperties("sheet.xml", Sheet(rows)))) << parser.GetErrorText();
    EXPECT_EQ(parser.GetErrorText(), "");
    EXPECT_EQ(Dump(app), "HELLO=Hello & welcome;MULTI=two\nlines \xE2\x80\xA6;ONLY_ID=;PREFIXED=kept;THREE=a;");
    // Counts stored rows, not the rows in the file: the two without an id are left out.
    EXPECT_EQ(parser.GetRowCount(), 5);
}

// A table as a spreadsheet program saves it ("XML Spreadsheet 2003"): prefixed
// worksheet and table, empty cells left out with the next one numbered, a number
// cell, a multi-line cell and a character beyond U+FFFF.
TEST(PropertiesParser, SpreadsheetProgramExport) {
    TableApp app;
    PropertiesParser parser(&app);
    const std::string path = std::string(KELM_SOURCE_DIR) + "/tests/corpus/texttable/ok_spreadsheet_export.xml";
    // Capturing has to begin before the parse, since the warning about the row without an id is
    // written during it.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(parser.ParseFile(path)) << parser.GetErrorText();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "PropertiesParser: row 4 of '" + path + "' has no id in its first column; the row is skipped\n");
    EXPECT_EQ(parser.GetRowCount(), 6);
    const KelmAppBase::TextTable& t = app.Table();
    // Stops the test on a wrong size, before the lookups below, where at() throws for an id that
    // is not there.
    ASSERT_EQ(t.size(), 6u) << Dump(app);
    EXPECT_EQ(t.at("COMMON_TITLE"), L"Morvane Tovin");
    EXPECT_EQ(t.at("LEVEL_GOAL"), L"1500");
    EXPECT_EQ(t.at("NO_TEXT"), L"") << "the third column is no text";
    EXPECT_EQ(t.at("HINT_WELCOME"), L"Welcome!\nDrag a guest to a room.");
    // The table holds UTF-16 units even where wchar_t is wider, so U+1F600 is expected as the pair
    // D83D, DE00 and not as one wchar_t.
    EXPECT_EQ(t.at("SMILE"), std::wstring(L"Well done ") + wchar_t(0xD83D) + wchar_t(0xDE00) + L" " + wchar_t(0x2026));
    EXPECT_EQ(t.at("AFTER_GAP"), L"<b> & more");
}

TEST(PropertiesParser, RecordLayout) {
    TableApp app;
    PropertiesParser parser(&app);
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Dataroot generated=\"x\">\r\n"
        "<Row>\r\n<Id>A</Id>\r\n<String>first</String>\r\n</Row>\r\n"
        "<Row><String>no id</String></Row>\r\n"
        "<Row><Id>B</Id></Row>\r\n"
        "</Dataroot>\r\n";
    EXPECT_TRUE(parser.ParseFile(WriteProperties("records.xml", xml))) << parser.GetErrorText();
    // Unlike a sheet row, a record without an Id is kept, under the empty id, and it sorts first.
    // Line breaks between the tags are not taken as text.
    EXPECT_EQ(Dump(app), "=no id;A=first;B=;");
    EXPECT_EQ(parser.GetRowCount(), 3);
}

TEST(PropertiesParser, ErrorsNameWhatLineAndFile) {
    const struct {
        const char* name;
        std::string xml;
        std::string error;  // after "PropertiesParser::", before " in File"
        std::string stored;
    } rows[] = {
        {"unknown top level", "<Other/>", "Invalid Section 'Other' on Line 1", ""},
        {"start tag inside Data",
         Sheet("<Row><Cell><Data>OK</Data></Cell><Cell><Data>x</Data></Cell></Row>\n"
               "<Row><Cell><Data>A<B>b</B></Data></Cell></Row>\n"),
         "Unexpected Section: 'B' on Line 6", "OK=x;"},
        {"record child", "<Dataroot>\n<Row><Id>A</Id><Name>x</Name></Row></Dataroot>", "Invalid Section 'Name' on Line 2",
         ""},
        {"record row", "<Dataroot>\n\n<Item/></Dataroot>", "Invalid Section 'Item' on Line 3", ""},
        {"text in a record", "<Dataroot><Row>\ntext<Id>A</Id></Row></Dataroot>", "Unexpected Element: '' on Line 2", ""},
        {"text in a row", Sheet("<Row>\n\nstray<Cell/></Row>"), "Element Not Expected '' on Line 7", ""},
        {"syntax error", Sheet("<Row><Cell><Data>A</Data></Cell></Row>\n<!-- never closed\n"),
         "XML syntax error on Line 6", "A=;"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // A new app for each case, or rows stored by an earlier one would show up in this Dump.
        TableApp app;
        PropertiesParser parser(&app);
        const std::string path = WriteProperties("bad.xml", r.xml);
        EXPECT_FALSE(parser.ParseFile(path));
        EXPECT_EQ(parser.GetErrorText(), "PropertiesParser::" + r.error + " in File '" + path + "'");
        EXPECT_EQ(Dump(app), r.stored);
    }

    TableApp app;
    PropertiesParser parser(&app);
    EXPECT_FALSE(parser.ParseFile("missing/Text.xml"));
    EXPECT_EQ(parser.GetErrorText(), "PropertiesParser::Cannot open file on Line 1 in File 'missing/Text.xml'");
}

TEST(PropertiesParser, TruncatedFileKeepsItsRowsWithoutError) {
    TableApp app;
    PropertiesParser parser(&app);
    const std::string full = Sheet("<Row><Cell><Data>A</Data></Cell><Cell><Data>a</Data></Cell></Row>\n"
                                   "<Row><Cell><Data>B</Data></Cell><Cell><Data>b</Data></Cell></Row>\n");
    // The 11 characters kept are "<Row><Cell>", so the file ends inside the second row, before its
    // id.
    const std::string cut = full.substr(0, full.find("<Row><Cell><Data>B") + 11);
    EXPECT_TRUE(parser.ParseFile(WriteProperties("cut.xml", cut))) << parser.GetErrorText();
    EXPECT_EQ(Dump(app), "A=a;");
    // ParseFile returns true for a cut file, so EndedEarly is what tells it from a whole one.
    EXPECT_TRUE(parser.EndedEarly());
    // The same parser is used again: the flag must be reset by the new parse, and row A, already
    // in the table, still appears once.
    EXPECT_TRUE(parser.ParseFile(WriteProperties("whole.xml", full)));
    EXPECT_FALSE(parser.EndedEarly());
    EXPECT_EQ(Dump(app), "A=a;B=b;");
}

}  // namespace
}  // namespace Kelm
