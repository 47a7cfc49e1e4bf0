#pragma once
// Saving a scene's object graph to a binary archive and reading it back. Every
// entry point catches whatever the reading or writing raises (the archive's
// errors, the integer 0 of a sentinel or of a refused object, anything else) and
// answers false with a one-line error text. A file is written whole or not at
// all (temporary file, then rename).
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class Scene;

// The archive bytes of the scene.
bool SaveSceneArchive(const boost::shared_ptr<Scene>& scene, std::string& bytes, std::string& error);
bool SaveSceneArchiveFile(const boost::shared_ptr<Scene>& scene, const std::string& path, std::string& error);
// A new scene read from the bytes; empty on failure.
boost::shared_ptr<Scene> LoadSceneArchive(const std::string& bytes, std::string& error);
boost::shared_ptr<Scene> LoadSceneArchiveFile(const std::string& path, std::string& error);

}  // namespace Kelm

namespace Kelm {

class TClipContent;

// The export key of the content's class; "-" without a content, "?" for a class
// without a key (it cannot be written).
std::string ContentExportKey(const TClipContent* content);
// What a scene archive keeps of a scene, one line each: every clip of the root
// and library trees depth first (full path, content key, translation, visibility,
// own colour), then every variable in name order with its value and sub-values.
std::string DumpScene(const Scene& scene);

}  // namespace Kelm
