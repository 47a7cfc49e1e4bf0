/*
 * Saving and loading both run inside Guarded, so the caller gets a result and an error text, not
 * an exception. A save streams the scene's shared pointer into a memory buffer; the file version
 * then hands the finished bytes to the atomic writer. A load runs the other way and brackets the
 * read with an ArchiveLoadSession, which is committed only when the whole graph was read. Export
 * keys are registered before either direction touches an archive.
 */
#include "engine/persist/SceneArchive.h"

#include <cstdio>
#include <exception>
#include <sstream>

#include <boost/archive/archive_exception.hpp>

#include "engine/core/TextUtils.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/BinaryArchive.h"
#include "engine/io/Files.h"
#include "engine/persist/Callbacks.h"
#include "engine/persist/LoadSession.h"
#include "engine/persist/Records.h"

namespace Kelm {

namespace {

// Runs f, turning whatever it raises into an error text.
template <class F>
bool Guarded(F f, std::string& error) {
    try {
        f();
        return true;
    } catch (const boost::archive::archive_exception& e) {
        // archive_exception derives from std::exception, so this handler has to stay above the
        // general one, or its prefix would never appear.
        error = std::string("archive error: ") + e.what();
    } catch (int code) {
        error = "archive integrity check failed (" + std::to_string(code) + ")";
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    return false;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    FILE* file = FOpen(path, "rb");
    if (file == nullptr) {
        error = "cannot open the file";
        return false;
    }
    bytes.clear();
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.append(chunk, n);
    // fread returns 0 both at the end of the file and on an error. Only ferror tells them apart,
    // and it must be asked before the file is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) error = "cannot read the file";
    return !failed;
}

}  // namespace

bool SaveSceneArchive(const boost::shared_ptr<Scene>& scene, std::string& bytes, std::string& error) {
    RegisterArchiveExportKeys();
    if (!scene) {
        error = "no scene";
        return false;
    }
    return Guarded(
        [&] {
            std::stringbuf buffer;
            {
                // The inner scope destroys the archive before the buffer is copied, so output
                // written as late as its destructor is still included. The caller's bytes are
                // replaced only after that, so an exception while writing leaves them as they
                // were.
                BinaryOArchive ar(buffer);
                ar << scene;
            }
            bytes = buffer.str();
        },
        error);
}

bool SaveSceneArchiveFile(const boost::shared_ptr<Scene>& scene, const std::string& path, std::string& error) {
    std::string bytes;
    if (!SaveSceneArchive(scene, bytes, error)) return false;
    if (!WriteFileAtomically(Utf8ToWide(path), bytes)) {
        error = "cannot write the file";
        return false;
    }
    return true;
}

boost::shared_ptr<Scene> LoadSceneArchive(const std::string& bytes, std::string& error) {
    RegisterArchiveExportKeys();
    boost::shared_ptr<Scene> scene;
    ArchiveLoadSession session;
    const bool ok = Guarded(
        [&] {
            std::stringbuf buffer(bytes, std::ios::in);
            BinaryIArchive ar(buffer);
            ar >> scene;
            // An archive can validly hold a null pointer, so the read may succeed without giving a
            // scene. Throwing here sends that case down the same failure path, with no commit.
            if (!scene) throw ArchiveRecordError("no scene in the archive");
        },
        error);
    if (ok)
        session.Commit();
    else
        scene.reset();
    return scene;
}

boost::shared_ptr<Scene> LoadSceneArchiveFile(const std::string& path, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) return boost::shared_ptr<Scene>();
    return LoadSceneArchive(bytes, error);
}

}  // namespace Kelm
