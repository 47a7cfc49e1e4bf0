#pragma once
// Small level scenes for the configuration tests, written as scene files.
#include <string>

#include "engine/scene/Scene.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace testing_support {

// A scene read from "<scene><root>ROOT</root><variables>VARIABLES</variables></scene>".
inline boost::shared_ptr<Scene> SceneFromText(const std::string& root, const std::string& variables) {
    const testfiles::fs::path file = testfiles::FreshFolder("scene") / "Level.xml";
    testfiles::WriteBytes(file, "<scene><root>" + root + "</root><variables>" + variables + "</variables></scene>");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    EXPECT_TRUE(scene->Load(file.string()));
    return scene;
}

}  // namespace testing_support
}  // namespace Kelm
