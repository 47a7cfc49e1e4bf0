#pragma once
// The scene reader as an entry point over one file, for the corpus replay test
// and the libFuzzer target: the file is read as a scene file and, through a
// scene of its own that includes it, as an included library.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "engine/scene/Scene.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

// The wrapper scenes written so far, by the path they include: written once per
// path (every prefix of a corpus file is read through the same path) and removed
// when the process ends. Named after the process, as test processes run side by
// side and one must not remove another's.
class IncludeWrappers {
public:
    ~IncludeWrappers() {
        std::error_code ignored;
        for (const auto& written : mWritten) std::filesystem::remove(written.second, ignored);
    }
    // The wrapper of that path; empty when it cannot be written.
    std::string For(const std::string& path) {
        const auto known = mWritten.find(path);
        if (known != mWritten.end()) return known->second;
        const std::string wrapper = (std::filesystem::temp_directory_path() /
                                     ("kelm_scene_include_" + std::to_string(::getpid()) + "_" +
                                      std::to_string(mWritten.size()) + ".xml"))
                                        .string();
        FILE* f = std::fopen(wrapper.c_str(), "wb");
        if (!f) return std::string();
        const std::string text = "<scene><library><include name=\"" + path + "\"/></library><root/></scene>";
        const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        if (std::fclose(f) != 0 || !written) {
            std::remove(wrapper.c_str());
            return std::string();
        }
        return mWritten[path] = wrapper;
    }

private:
    std::map<std::string, std::string> mWritten;
};

inline Outcome ReadSceneFile(const std::string& path) {
    Outcome outcome;
    const boost::shared_ptr<Scene> scene = Scene::Create();
    outcome.accepted = scene->Load(path);
    if (!outcome.accepted) outcome.error = "Scene: the file " + path + " was refused";

    // The library path: a wrapper scene that includes the file.
    static IncludeWrappers wrappers;
    const std::string wrapper = wrappers.For(path);
    if (wrapper.empty()) return outcome;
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
