#pragma once
// The scene reader as an entry point over one file, for the corpus replay test
// and the libFuzzer target: the file is read as a scene file and, through a
// scene of its own that includes it, as an included library.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

inline Outcome ReadSceneFile(const std::string& path) {
    Outcome outcome;
    const boost::shared_ptr<Scene> scene = Scene::Create();
    outcome.accepted = scene->Load(path);
    if (!outcome.accepted) outcome.error = "Scene: the file " + path + " was refused";

    // The library path: a wrapper scene that includes the file, written once
    // per path into the temporary folder.
    const std::string wrapper = (std::filesystem::temp_directory_path() /
                                 ("kelm_scene_include_" + std::to_string(std::hash<std::string>()(path)) + ".xml"))
                                    .string();
    if (!std::filesystem::exists(wrapper)) {
        FILE* f = std::fopen(wrapper.c_str(), "wb");
        if (!f) return outcome;
        const std::string text = "<scene><library><include name=\"" + path + "\"/></library><root/></scene>";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    const boost::shared_ptr<Scene> including = Scene::Create();
    // An included file's failures stay inside the include.
    if (!including->Load(wrapper)) {
        outcome.accepted = false;
        outcome.error = "Scene: the wrapper of " + path + " was refused";
    }
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
