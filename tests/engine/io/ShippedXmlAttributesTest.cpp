// The shipped data of both titles: no element carries two attributes whose
// names are equal without regard to case. The data readers match attribute
// names that way and keep the first, so the second is lost without a word: a
// room record's "Color" (the room's colour) hid the "color" its upgrade button's
// text was meant to take, and the button's text drew black.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/TextUtils.h"
#include "engine/io/UTFReader.h"
#include "engine/io/XMLParser.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Kelm::UTFReader;
using Kelm::XMLElement;
using Kelm::XMLParser;

// The file's elements whose attribute lists hold two names equal without regard
// to case, as "element path: first, second". The file is read with exact names,
// so both are kept (the data readers, which ignore case, keep one). An element
// is named by its path from the file's root, with its "name" attribute when it
// has one. False when the file does not read as XML; where tells the line.
bool RepeatedAttributes(const std::string& file, std::vector<std::string>& found, std::string& where) {
    XMLParser parser;
    if (!parser.OpenFile(file, UTFReader::kUtf8Bom, false)) {
        where = "cannot be opened";
        return false;
    }
    XMLElement element(false);
    std::vector<std::string> path;
    while (parser.NextElement(element)) {
        if (element.mType == XMLElement::kEndTag) {
            if (!path.empty()) path.pop_back();
            continue;
        }
        if (element.mType != XMLElement::kStartTag) continue;
        std::string name = element.mName;
        const char* label = nullptr;
        if (element.GetAttribute("name", label)) name += std::string("[") + label + "]";
        path.push_back(name);
        std::string at;
        for (const std::string& step : path) at += (at.empty() ? "" : "/") + step;
        const auto& pairs = element.GetAttributes().Unordered();
        for (size_t i = 0; i < pairs.size(); ++i)
            for (size_t j = i + 1; j < pairs.size(); ++j)
                if (Kelm::CompareNoCase(pairs[i].first, pairs[j].first) == 0)
                    found.push_back(at + ": " + pairs[i].first + ", " + pairs[j].first);
    }
    if (parser.HasFailed()) {
        where = "line " + std::to_string(parser.GetCurrentLineNum());
        return false;
    }
    return true;
}

}  // namespace

TEST(ShippedXml, RepeatedAttributeNamesAreFoundWithTheirElement) {
    const struct {
        const char* xml;
        std::vector<std::string> found;
    } cases[] = {
        // The room record's fault: the room's colour and its button's text colour.
        {"<scene><variables><struct name=\"HotelRoom01Cfg\" Color=\"red\" text=\"T\" "
         "color=\"-1\"/></variables></scene>",
         {"scene/variables/struct[HotelRoom01Cfg]: Color, color"}},
        {"<a sText=\"1\"><b STEXT=\"1\" stext=\"2\"/></a>", {"a/b: STEXT, stext"}},
        // Names alike but not equal, and one name on two elements, are fine.
        {"<a Color=\"red\" colour=\"1\"><b color=\"1\"/></a>", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const fs::path file =
            fs::absolute(fs::path(KELM_TEST_WORK_DIR) / Kelm::testfiles::TestScoped("repeat" + std::to_string(n++) + ".xml"));
        Kelm::testfiles::WriteBytes(file, c.xml);
        std::vector<std::string> found;
        std::string where;
        ASSERT_TRUE(RepeatedAttributes(file.string(), found, where)) << where;
        EXPECT_EQ(found, c.found);
    }
}

TEST(ShippedXml, NoElementOfEitherTitleRepeatsAnAttributeName) {
    for (const char* title : {"data", "dataQX"}) {
        SCOPED_TRACE(title);
        const fs::path root = fs::path(KELM_SOURCE_DIR) / title;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
            // The layout broken on purpose (the showcase's error report) is no XML;
            // particle systems are serialization archives, read by their own reader.
            if (entry.is_regular_file() && extension == ".xml" && entry.path().filename() != "Broken.xml" &&
                Kelm::testfiles::ReadBytes(entry.path()).find("<!DOCTYPE boost_serialization>") == std::string::npos)
                files.push_back(entry.path());
        }
        ASSERT_GE(files.size(), 20u) << "the title's data is missing";
        std::vector<std::string> found;
        for (const fs::path& file : files) {
            const std::string name = fs::relative(file, root.parent_path()).generic_string();
            std::vector<std::string> repeats;
            std::string where;
            if (!RepeatedAttributes(file.string(), repeats, where)) ADD_FAILURE() << name << " does not read: " << where;
            for (const std::string& repeat : repeats) found.push_back(name + ": " + repeat);
        }
        std::string listed;
        for (const std::string& repeat : found) listed += "\n  " + repeat;
        EXPECT_TRUE(found.empty()) << "attributes the readers take as one:" << listed;
    }
}
