// The shipped data of both titles: no element carries two attributes whose
// names are equal without regard to case. The data readers match attribute
// names that way and keep the first, so the second is lost without a word: a
// room record's "Color" (the room's colour) hid the "color" its upgrade button's
// text was meant to take, and the button's text drew black.
#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace pt = boost::property_tree;

// The attribute lists of the tree under path: each pair of names equal without
// regard to case, as "element path: first, second". An element is named by its
// path from the file's root, with its "name" attribute when it has one.
void CollectRepeatedAttributes(const pt::ptree& tree, const std::string& path, std::vector<std::string>& found) {
    for (const auto& child : tree) {
        if (child.first == "<xmlattr>") {
            std::vector<std::string> names;
            for (const auto& attribute : child.second) names.push_back(attribute.first);
            for (size_t i = 0; i < names.size(); ++i)
                for (size_t j = i + 1; j < names.size(); ++j)
                    if (boost::iequals(names[i], names[j])) found.push_back(path + ": " + names[i] + ", " + names[j]);
        } else if (child.first.compare(0, 1, "<") != 0) {
            std::string element = path.empty() ? child.first : path + "/" + child.first;
            const auto name = child.second.get_optional<std::string>("<xmlattr>.name");
            if (name) element += "[" + *name + "]";
            CollectRepeatedAttributes(child.second, element, found);
        }
    }
}

// Read with a parser that keeps every attribute as written (the engine's own
// reader keeps one per name, so it cannot see what it dropped). Throws
// pt::xml_parser_error when the text is no XML.
std::vector<std::string> RepeatedAttributes(std::istream& in) {
    pt::ptree tree;
    pt::read_xml(in, tree);
    std::vector<std::string> found;
    CollectRepeatedAttributes(tree, "", found);
    return found;
}

TEST(ShippedXml, RepeatedAttributeNamesAreFoundWithTheirElement) {
    const struct {
        const char* xml;
        std::vector<std::string> found;
    } cases[] = {
        // The room record's fault: the room's colour and its button's text colour.
        {"<scene><variables><struct name=\"HotelRoom01Cfg\" Color=\"red\" text=\"T\" "
         "color=\"-1\"/></variables></scene>",
         {"scene/variables/struct[HotelRoom01Cfg]: Color, color"}},
        {"<a><b><c x=\"1\" x=\"2\"/></b></a>", {"a/b/c: x, x"}},
        {"<a sText=\"1\"><b STEXT=\"1\" stext=\"2\"/></a>", {"a/b: STEXT, stext"}},
        // Names alike but not equal, and one name on two elements, are fine.
        {"<a Color=\"red\" colour=\"1\"><b color=\"1\"/></a>", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        std::istringstream in(c.xml);
        EXPECT_EQ(RepeatedAttributes(in), c.found);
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
            // The layout broken on purpose (the showcase's error report) is no XML.
            if (entry.is_regular_file() && extension == ".xml" && entry.path().filename() != "Broken.xml")
                files.push_back(entry.path());
        }
        ASSERT_GE(files.size(), 20u) << "the title's data is missing";
        std::vector<std::string> found;
        for (const fs::path& file : files) {
            const std::string name = fs::relative(file, root.parent_path()).generic_string();
            std::ifstream in(file);
            try {
                for (const std::string& repeat : RepeatedAttributes(in)) found.push_back(name + ": " + repeat);
            } catch (const pt::xml_parser_error& error) {
                ADD_FAILURE() << name << " does not read as XML: " << error.message() << " at line " << error.line();
            }
        }
        std::string listed;
        for (const std::string& repeat : found) listed += "\n  " + repeat;
        EXPECT_TRUE(found.empty()) << "attributes the readers take as one:" << listed;
    }
}

}  // namespace
