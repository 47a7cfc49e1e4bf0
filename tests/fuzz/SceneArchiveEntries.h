#pragma once
// The scene archive reader as one entry point over a file: the corpus replay
// test and the libFuzzer target call the same code. A scene that loads is
// written again, as a game would save it.
#include <string>

#include "engine/persist/SceneArchive.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

inline Outcome ReadSceneArchive(const std::string& path) {
    Outcome outcome;
    std::string error;
    const boost::shared_ptr<Scene> scene = LoadSceneArchiveFile(path, error);
    outcome.accepted = scene != nullptr;
    if (!outcome.accepted) {
        outcome.error = "SceneArchive: " + error;
        return outcome;
    }
    std::string bytes;
    if (!SaveSceneArchive(scene, bytes, error)) {
        outcome.accepted = false;
        outcome.error = "SceneArchive: written again: " + error;
    }
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
