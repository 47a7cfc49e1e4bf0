// archivetool: scene files and scene archives.
//   archivetool save SCENE OUT   the scene file's scene written as an archive
//   archivetool load IN [OUT]    an archive read into a new scene: its dump, and
//                                the scene written again to OUT when given
//   archivetool dump SCENE       the dump of a scene file
// The demo data (manifests, text tables) is found beside the tool as the game
// finds it: "../Morvane/data/Game/" from the tool's folder. Any failure is one
// line on stderr naming the file, and exit code 1.
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Files.h"
#include "engine/io/PakInterface.h"
#include "engine/io/PropertiesParser.h"
#include "engine/io/RealFile.h"
#include "engine/io/TextTable.h"
#include "engine/persist/SceneArchive.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "engine/shell/System.h"

namespace {

using namespace Kelm;

class Texts : public TextTable {
public:
    void SetLocalizedText(const std::string& id, const std::wstring& text) override { mTexts[id] = text; }
    bool GetLocalizedText(const std::string& id, std::wstring& text) const override {
        const auto it = mTexts.find(id);
        if (it == mTexts.end()) return false;
        text = it->second;
        return true;
    }

private:
    std::map<std::string, std::wstring> mTexts;
};

Texts gTexts;

bool LookupText(const std::string& id, std::wstring& text) { return gTexts.GetLocalizedText(id, text); }

int Fail(const std::string& file, const std::string& error) {
    std::cerr << "archivetool: " << file << ": " << error << "\n";
    return 1;
}

int Usage() {
    std::cerr << "usage: archivetool save SCENE OUT | load IN [OUT] | dump SCENE\n";
    return 1;
}

// A path given on the command line, made absolute before the folder changes.
std::string Absolute(const std::string& path) { return WideToUtf8(GetFullPath(Utf8ToWide(path))); }

// The demo data as the game finds it: the tool's folder is the current one.
void OpenDemoData(System& system) {
    ChangeDirectory(GetExecutableFolder());
    GetPakInterface()->AddSearchFolder("../Morvane/data/Game/");
    system.mRenderer.reset(new NullRenderer);
    system.mResourceManager.reset(new ResourceManager);
    system.mResourceManager->SetParticleLoader(CreateParticleLoader());
    RegisterAnimationObjectKinds();
    for (const char* manifest : {"properties/ResourceManifest.xml", "properties/ResourceManifest_fonts.xml",
                                 "properties/ResourceManifest_platform_images.xml"})
        system.mResourceManager->LoadManifest(manifest);
    for (const char* table : {"properties/localized/Text.xml", "properties/localized/TextPlatformSpecific.xml"}) {
        PropertiesParser parser(&gTexts);
        parser.ParseFile(table);
    }
    SetTextLookup(&LookupText);
}

boost::shared_ptr<Scene> LoadSceneFile(const std::string& path, std::string& error) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    if (!Scene::Load(scene, path)) {
        error = "the scene file could not be read";
        return boost::shared_ptr<Scene>();
    }
    return scene;
}

// A scene that cannot be written is the source's fault, a file that cannot be
// made the target's.
int Write(const boost::shared_ptr<Scene>& scene, const char* source, const char* target, const std::string& path) {
    std::string bytes, error;
    if (!SaveSceneArchive(scene, bytes, error)) return Fail(source, error);
    if (!WriteFileAtomically(Utf8ToWide(path), bytes)) return Fail(target, "the file could not be written");
    return 0;
}

int Run(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const std::string first = Absolute(argv[2]);
    const std::string second = argc > 3 ? Absolute(argv[3]) : std::string();
    System system;
    System::SetInstance(&system);
    OpenDemoData(system);
    std::string error;
    int result = 0;
    if (command == "save" && argc == 4) {
        const auto scene = LoadSceneFile(first, error);
        if (!scene) result = Fail(argv[2], error);
        else result = Write(scene, argv[2], argv[3], second);
    } else if (command == "load" && (argc == 3 || argc == 4)) {
        const auto scene = LoadSceneArchiveFile(first, error);
        if (!scene) {
            result = Fail(argv[2], error);
        } else {
            std::cout << DumpScene(*scene);
            if (argc == 4) result = Write(scene, argv[2], argv[3], second);
        }
    } else if (command == "dump" && argc == 3) {
        const auto scene = LoadSceneFile(first, error);
        if (!scene) result = Fail(argv[2], error);
        else std::cout << DumpScene(*scene);
    } else {
        result = Usage();
    }
    system.Shutdown();
    System::SetInstance(nullptr);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        return Fail(argc > 2 ? argv[2] : "archivetool", e.what());
    } catch (...) {
        return Fail(argc > 2 ? argv[2] : "archivetool", "unknown error");
    }
}
