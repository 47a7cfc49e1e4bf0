#include "engine/io/XMLParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/TextUtils.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

using namespace testfiles;

std::string WriteXml(const std::string& content) {
    static int counter = 0;
    const fs::path path =
        fs::absolute(fs::path(KELM_TEST_WORK_DIR) / TestScoped("x" + std::to_string(counter++) + ".xml"));
    WriteBytes(path, content);
    return path.string();
}

// Every item as text: S:name{a=v,...} start, E:name end, T:text; then "| end" or
// "| failed on line N".
std::string Items(const std::string& content, int encoding = UTFReader::kUtf8Bom, bool skipAttributes = false,
                  bool caseInsensitive = true) {
    XMLParser parser;
    EXPECT_TRUE(parser.OpenFile(WriteXml(content), encoding, encoding == UTFReader::kSingleByte));
    parser.SetSkipAttributes(skipAttributes);
    std::string out;
    XMLElement e(caseInsensitive);
    while (parser.NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            out += "S:" + std::string(e.mName);
            if (!e.GetAttributes().empty()) {
                out += "{";
                for (const auto& a : e.GetAttributes()) out += std::string(a.first) + "=" + a.second + ",";
                out.back() = '}';
            }
        } else if (e.mType == XMLElement::kEndTag) {
            out += "E:" + std::string(e.mName);
        } else {
            std::wstring text;
            e.GetText(text);
            out += "T:" + WideToUtf8(text);
        }
        out += " ";
    }
    out += parser.HasFailed() ? "| failed on line " + std::to_string(parser.GetCurrentLineNum()) : "| end";
    return out;
}

TEST(XMLParser, ItemSequences) {
    const struct {
        const char* name;
        std::string xml;
        std::string items;
    } rows[] = {
        {"empty element", "<a/>", "S:a E:a | end"},
        {"empty element with attribute", "<a x='1' />", "S:a{x=1} E:a | end"},
        {"text after an end tag is dropped", "<p>Hello <b>world</b> again</p>", "S:p T:Hello  S:b T:world E:b E:p | end"},
        {"declaration, instructions and comments", "<?xml version=\"1.0\"?><!-- c --><r><?pi x?><!--c2--></r>",
         "S:r E:r | end"},
        {"white space only is no text", "<r>\r\n  \t<s/>\n</r>\n", "S:r S:s E:s E:r | end"},
        {"trailing white space stays", "<r>  a b  </r>", "S:r T:a b   E:r | end"},
        {"attributes", "<r a=\"1\" b = '2'\n c\r\n=\n\"x\ny\"/>", "S:r{a=1,b=2,c=x\ny} E:r | end"},
        {"first of a duplicate wins", "<r a='1' A='2' a='3'>", "S:r{a=1} | end"},
        {"values are not decoded", "<r v='a&amp;b'/>", "S:r{v=a&amp;b} E:r | end"},
        {"entities", "<r>a&lt;b&gt;c&amp;d&quot;&apos;&#65;&#0x42;&nbsp;e&cr;f&foo;g</r>",
         "S:r T:a<b>c&d\"'AB e\nfg E:r | end"},
        {"out-of-range and empty numbers", "<r>a&#1114112;&#;&#-5;b</r>", "S:r T:ab E:r | end"},
        {"beyond U+FFFF a surrogate pair", "<r>&#128512;&#0x10FFFF;</r>", "S:r T:\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF E:r | end"},
        {"unclosed entity swallows the text", "<r>a&amp b</r>", "S:r T:a E:r | end"},
        {"end tag keeps spaces", "<r></r >", "S:r E:r  | end"},
        {"UTF-8 text", "<r>\xC3\xA9t\xC3\xA9 \xE2\x82\xAC</r>", "S:r T:\xC3\xA9t\xC3\xA9 \xE2\x82\xAC E:r | end"},
        {"BOM", "\xEF\xBB\xBF<r>x</r>", "S:r T:x E:r | end"},
        {"ends after the root", "<r/>\n\n", "S:r E:r | end"},
        {"text runs to the end", "<r>tail", "S:r T:tail | end"},
        {"ends inside an element", "<r><s>", "S:r S:s | end"},
    };
    for (const auto& r : rows) EXPECT_EQ(Items(r.xml), r.items) << r.name;

    // Exact attribute names on request.
    EXPECT_EQ(Items("<r a='1' A='2'/>", UTFReader::kUtf8Bom, false, false), "S:r{A=2,a=1} E:r | end");
    // Scene files: single bytes, forced.
    EXPECT_EQ(Items("<r>\xE9</r>", UTFReader::kSingleByte), "S:r T:\xEF\xBF\xA9 E:r | end");
}

TEST(XMLParser, SyntaxErrorsCarryTheirLine) {
    const struct {
        const char* name;
        std::string xml;
        std::string items;
    } rows[] = {
        {"tab after '='", "<r>\n<a x=\t'1'/>", "S:r | failed on line 2"},
        {"missing '='", "<r\n\nx '1'>", "| failed on line 3"},
        {"value without quote", "<r x=1>", "| failed on line 1"},
        {"unterminated value", "<r>\n<a\n x='open\n\n/>", "S:r | failed on line 3"},
        {"unterminated comment", "<r>\n<!-- never\nclosed", "S:r | failed on line 2"},
        {"end tag without '>'", "<r>\n</r", "S:r | failed on line 2"},
        {"tag cut by the end", "<r>\n\n<abc", "S:r | failed on line 3"},
        {"lone '<' at the end", "<r/>\n<", "S:r E:r | failed on line 2"},
        {"malformed UTF-8 text", "<r>\nok\xC0\x80</r>", "S:r | failed on line 2"},
        // A line feed that ends a name is overwritten, and still counted.
        {"line feed after names", "<r\n a='1'\n>\n<b\n/>\n<c x=\t'2'/>", "S:r{a=1} S:b E:b | failed on line 6"},
    };
    for (const auto& r : rows) EXPECT_EQ(Items(r.xml), r.items) << r.name;
}

// A comment ("<!" and whatever follows) ends at the first "-->" found by a
// match that a wrong byte clears, and that wrong byte is not taken again as a
// new start: after "--", a third '-' breaks the match, so "--->" and "---->"
// end nothing, while "----->" (two dashes, a breaking one, then "-->") does.
// A scan that let the breaking dash begin a new match loaded "<!---->" and
// "<!-- --->", and ended the comment of the swallowing rows early.
TEST(XMLParser, CommentEndsAtTheFirstDashDashGreaterMatchedWithoutRetry) {
    const std::string ok = "S:r E:r | end", unterminated = "| failed on line 1";
    const struct {
        const char* xml;
        std::string items;
    } rows[] = {
        // Well-formed.
        {"<!-- c --><r/>", ok},
        {"<!--c--><r/>", ok},
        {"<!--><r/>", ok},  // the "--" after "<!" is the end's start
        {"<!-- a -- b --><r/>", ok},
        {"<!-- a - -> --><r/>", ok},
        {"<!---- --><r/>", ok},
        {"<!-----><r/>", ok},
        {"<!-- -----><r/>", ok},
        {"<r><!-- c -->x<s/></r>", "S:r S:s E:s E:r | end"},  // text after a comment is dropped
        // Unterminated: the dash that breaks "--" starts nothing.
        {"<!---><r/>", unterminated},
        {"<!----><r/>", unterminated},
        {"<!-- ---><r/>", unterminated},
        {"<!-- ----><r/>", unterminated},
        {"<!-- a -- ><r/>", unterminated},
        {"<!-- a -><r/>", unterminated},
        {"<!-- a", unterminated},
        {"<r><!---->x</r>", "S:r " + unterminated},
        {"<!DOCTYPE r><r/>", unterminated},
        // What stands between a false end and the true one is comment.
        {"<!-- a ---><s/>--><r/>", ok},
        {"<!-- a ----><s/>--><r/>", ok},
        {"<!DOCTYPE r><s/>--><r/>", ok},
    };
    for (const auto& r : rows) EXPECT_EQ(Items(r.xml), r.items) << r.xml;
}

// The tag scanner reads several bytes a step and relies on the zero byte after
// the file's copy to stop at its end: names, values and texts of every length
// over a few steps, cut by the end of the input, and zero bytes inside the file
// (read as any other byte) must come out as a byte at a time would read them.
TEST(XMLParser, ScansAtEveryLengthAndOverZeroBytes) {
    for (size_t n = 1; n <= 10; ++n) {
        const std::string name(n, 'n'), value(n, 'v');
        EXPECT_EQ(Items("<" + name + " " + name + "='" + value + "' b=\"" + value + "\">" + value + "</" + name + ">"),
                  "S:" + name + "{b=" + value + "," + name + "=" + value + "} T:" + value + " E:" + name + " | end")
            << n;
        EXPECT_EQ(Items("<" + name), "| failed on line 1") << n;
        EXPECT_EQ(Items("<r\n" + name), "| failed on line 2") << n;
        EXPECT_EQ(Items("<r\n" + name + "="), "| failed on line 2") << n;
        EXPECT_EQ(Items("<r a=\n\"" + value), "| failed on line 2") << n;
        EXPECT_EQ(Items("<r>" + value), "S:r T:" + value + " | end") << n;
        EXPECT_EQ(Items("<!--" + value), "| failed on line 1") << n;
    }
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string xml;
        std::string items;
    } rows[] = {
        {"in an element's name", "<r\0s a='1'/>"s, "S:r{a=1} E:r | end"s},
        {"in an attribute's name", "<r a\0b='1' c='2'/>"s, "S:r{a=1,c=2} E:r | end"s},
        {"in a value", "<r a='x\0y' b='2'/>"s, "S:r{a=x,b=2} E:r | end"s},
        {"in a text", "<r>a\0b</r>"s, "S:r T:a\0b E:r | end"s},
        {"last in the file", "<r a\0"s, "| failed on line 1"s},
    };
    for (const auto& r : rows) EXPECT_EQ(Items(r.xml), r.items) << r.name;
}

TEST(XMLParser, SkipAttributesAndSkipElement) {
    EXPECT_EQ(Items("<Cell a='x/y' b=\"//\"><Data t='a>b'>v</Data></Cell><E ss:x='1'/>", UTFReader::kUtf8Bom, true),
              "S:Cell S:Data T:b'>v E:Data E:Cell S:E E:E | end");

    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(WriteXml("<a><b><c/>t</b><x/></a>"), UTFReader::kUtf8Bom, false));
    XMLElement e;
    ASSERT_TRUE(parser.NextElement(e));
    ASSERT_TRUE(parser.NextElement(e));
    EXPECT_TRUE(e.NameIs("b"));
    EXPECT_TRUE(parser.SkipElement("b"));
    ASSERT_TRUE(parser.NextElement(e));
    EXPECT_TRUE(e.NameIs("x"));
    EXPECT_FALSE(parser.SkipElement("nothing"));
    EXPECT_FALSE(parser.HasFailed());
}

// Small attribute lists stay in file order and are searched straight through,
// larger ones are sorted: on either side of that size, with names given in
// reverse order, in mixed case and repeated, every lookup must find the first
// value of its name, a walk must go in name order, and both must agree with the
// pairs in no order.
TEST(XMLParser, AttributeLookupsAgreeOnEverySize) {
    for (size_t count = 1; count <= XMLAttributeMap::kSmall + 4; ++count) {
        for (bool caseInsensitive : {true, false}) {
            // Names "n<count-1>" down to "n0", every third one given again later
            // (in upper case) with another value.
            std::string xml = "<r";
            for (size_t i = count; i-- > 0;) xml += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
            for (size_t i = 0; i < count; i += 3) xml += " N" + std::to_string(i) + "='again'";
            xml += "/>";
            XMLParser parser;
            ASSERT_TRUE(parser.OpenFile(WriteXml(xml), UTFReader::kUtf8Bom, false));
            XMLElement e(caseInsensitive);
            ASSERT_TRUE(parser.NextElement(e)) << xml;
            const std::string where = xml + (caseInsensitive ? " (any case)" : " (exact)");
            const size_t repeats = (count + 2) / 3;
            EXPECT_EQ(e.GetAttributes().size(), caseInsensitive ? count : count + repeats) << where;
            for (int pass = 0; pass < 2; ++pass) {  // before and after a walk in order
                for (size_t i = 0; i < count; ++i) {
                    std::string value;
                    EXPECT_TRUE(e.GetAttributeString(("n" + std::to_string(i)).c_str(), value)) << where;
                    EXPECT_EQ(value, std::to_string(i)) << where;
                    const bool upperFound = e.GetAttributeString(("N" + std::to_string(i)).c_str(), value);
                    EXPECT_EQ(upperFound, caseInsensitive || i % 3 == 0) << where << " N" << i;
                    if (upperFound) {
                        EXPECT_EQ(value, caseInsensitive ? std::to_string(i) : "again") << where;
                    }
                }
                const char* missing = nullptr;
                EXPECT_FALSE(e.GetAttribute("n", missing)) << where;
                EXPECT_FALSE(e.GetAttribute("n00", missing)) << where;
                if (pass == 0) {
                    std::vector<std::string> unordered;
                    for (const auto& a : e.GetAttributes().Unordered()) unordered.push_back(a.first);
                    std::vector<std::string> walked;
                    for (const auto& a : e.GetAttributes()) walked.push_back(a.first);
                    EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end(), [&](const std::string& a, const std::string& b) {
                        return StringLess(caseInsensitive)(a.c_str(), b.c_str());
                    })) << where;
                    std::sort(unordered.begin(), unordered.end());
                    std::sort(walked.begin(), walked.end());
                    EXPECT_EQ(unordered, walked) << where;
                }
            }
            // A set name replaces the value; a new one is added once. The
            // names lie in the parser's copy until one is set by hand.
            EXPECT_TRUE(e.GetAttributes().NamesInCopy()) << where;
            e.SetAttribute("N0", "set");
            EXPECT_TRUE(e.GetAttributes().NamesInCopy()) << where;
            e.SetAttribute("extra", "x");
            EXPECT_FALSE(e.GetAttributes().NamesInCopy()) << where;
            e.SetAttribute("extra", "y");
            std::string value;
            EXPECT_TRUE(e.GetAttributeString(caseInsensitive ? "n0" : "N0", value));
            EXPECT_EQ(value, "set") << where;
            EXPECT_TRUE(e.GetAttributeString("extra", value));
            EXPECT_EQ(value, "y") << where;
        }
    }
}

TEST(XMLParser, ElementAccessorsAndMissingFile) {
    XMLParser parser;
    ASSERT_TRUE(parser.OpenFile(WriteXml("<r Name='v'/>"), UTFReader::kUtf8Bom, false));
    XMLElement e;
    ASSERT_TRUE(parser.NextElement(e));
    const char* value = "untouched";
    EXPECT_TRUE(e.GetAttribute("name", value));
    EXPECT_STREQ(value, "v");
    const char* missing = "untouched";
    EXPECT_FALSE(e.GetAttribute("other", missing));
    EXPECT_STREQ(missing, "untouched");
    std::string s;
    EXPECT_TRUE(e.GetAttributeString("NAME", s));
    EXPECT_EQ(s, "v");
    e.SetAttribute("name", "w");
    EXPECT_TRUE(e.GetAttributeString("Name", s));
    EXPECT_EQ(s, "w");
    EXPECT_FALSE(e.NameIs("R"));

    XMLParser none;
    EXPECT_FALSE(none.OpenFile("no/such/file.xml", UTFReader::kUtf8Bom, false));
    EXPECT_TRUE(none.HasFailed());
    EXPECT_EQ(none.GetFileName(), "no/such/file.xml");
    EXPECT_EQ(none.GetCurrentLineNum(), 1);
    EXPECT_FALSE(none.NextElement(e));
}

}  // namespace
}  // namespace Kelm
