// The scene files of the demo data: each loads (the one broken on purpose
// fails), and every image, font, text and scene file it names is defined.
#include <gtest/gtest.h>

#include <cstring>

#include <set>

#include "engine/io/XMLParser.h"
#include "engine/scene/Scene.h"
#include "tests/support/ResourceTestSupport.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;

// Loads each scene file found under data/ against the shipped resource manifests and a fake
// renderer, then reads the same file again with a bare XMLParser and looks up the ids its elements
// carry. SceneFiles finds the files by content, so a new scene is tested without a change here.
// The manifests go in before the first scene, since the lookups ask the resource manager they
// fill.
const fs::path kData = fs::path(KELM_SOURCE_DIR) / "data";

// Every XML file under data/ whose first element is "scene", relative to data/.
std::vector<std::string> SceneFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(kData)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        XMLParser parser;
        XMLElement element;
        // Only the first element decides, so manifests and text tables pass by unlisted.
        if (parser.OpenFile(entry.path().string(), 1, true) && parser.NextElement(element) &&
            element.mType == XMLElement::kStartTag && element.NameIs("scene"))
            files.push_back(fs::relative(entry.path(), kData).generic_string());
    }
    // Directory iteration has no set order; sorting keeps runs alike.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SceneData, EverySceneFileLoadsAndNamesOnlyDefinedIds) {
    // Manifest and scene names below are relative to data/.
    testfiles::ScopedCurrentFolder cwd(kData);
    test::LoadLog loads;
    test::ScopedSystem scoped;
    boost::shared_ptr<test::TestResourceManager> resources(new test::TestResourceManager);
    scoped.system.mRenderer.reset(new test::FakeRenderer(loads));
    scoped.system.mResourceManager = resources;
    for (const char* manifest : {"properties/ResourceManifest.xml", "properties/ResourceManifest_fonts.xml",
                                 "properties/ResourceManifest_platform_images.xml"})
        ASSERT_TRUE(resources->LoadManifest(manifest)) << resources->GetErrorText();
    const std::string texts = testfiles::ReadBytes(kData / "properties/localized/Text.xml");

    const std::vector<std::string> files = SceneFiles();
    // With an empty list the loop would check nothing and still pass.
    ASSERT_GE(files.size(), 3u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // A path holding "Broken" must fail to load and write to stderr; the others must load and
        // write nothing there.
        const bool broken = file.find("Broken") != std::string::npos;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Scene::Create()->Load(file), !broken);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.empty(), !broken) << said;

        XMLParser parser;
        ASSERT_TRUE(parser.OpenFile(file, 1, true));
        XMLElement e;
        while (parser.NextElement(e)) {
            std::string id;
            // A sound clip's path names a sound file, not an image id; a
            // particle element's names a particle description.
            const bool sound = e.NameIs("SoundXAudio");
            const bool particle = e.NameIs("particle");
            if (particle && e.GetAttributeString("Path", id)) {
                EXPECT_NE(resources->FindParticleRes(id), nullptr) << "Path=" << id;
            }
            // "Path" is left out here for sounds and particles, while their border and corner
            // images are still looked up.
            for (const char* name : {"Path", "borderIm", "cornerIm"}) {
                if (!((sound || particle) && std::strcmp(name, "Path") == 0) && e.GetAttributeString(name, id) &&
                    !id.empty()) {
                    EXPECT_NE(resources->FindImageRes(id), nullptr) << name << "=" << id;
                }
            }
            if (e.GetAttributeString("sFont", id) && !id.empty()) {
                EXPECT_NE(resources->FindFontRes(id), nullptr) << id;
            }
            if (e.GetAttributeString("sText", id) && !id.empty()) {
                // "L#HELLO" is searched as ">HELLO<", so a part of a longer id does not count as
                // found.
                if (id.compare(0, 2, "L#") == 0) id.erase(0, 2);
                EXPECT_NE(texts.find(">" + id + "<"), std::string::npos) << id;
            }
            // The element name is tested first, so id holds the file name only for a merge or an
            // include.
            const bool names = (e.NameIs("merge") && e.GetAttributeString("scene", id)) ||
                               (e.NameIs("include") && e.GetAttributeString("name", id));
            if (names) {
                EXPECT_TRUE(fs::exists(kData / id)) << id;
            }
        }
    }
}

}  // namespace
}  // namespace Kelm
