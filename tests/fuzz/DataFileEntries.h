#pragma once
// The data-file readers as entry points over one file: the corpus replay test and
// the libFuzzer targets call the same code. Each reads everything the reader
// offers and reports whether the file was accepted and, when not, the error.
#include <cstdio>
#include <string>
#include <vector>

#include <stdlib.h>

#include <filesystem>

#include "engine/resources/CurrentProfile.h"
#include "engine/graphics/FontDefinition.h"
#include "engine/graphics/SimpleFont.h"
#include "engine/io/Files.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/io/PakInterface.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/io/PropertiesParser.h"
#include "engine/resources/ResourceManager.h"
#include "engine/io/UTFReader.h"
#include "engine/io/XMLParser.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/core/PathUtils.h"
#include "engine/shell/System.h"
#include "engine/core/TextUtils.h"

namespace Kelm {
namespace fuzz {

struct Outcome {
    bool accepted = false;
    std::string error;  // empty when accepted
};

// Every item in both ways the engine opens XML: single bytes forced (scenes,
// manifests) and UTF-8 by byte-order mark, without attributes (text tables).
inline Outcome ReadXml(const std::string& path) {
    Outcome outcome;
    outcome.accepted = true;
    for (int pass = 0; pass < 2; ++pass) {
        XMLParser parser;
        if (!parser.OpenFile(path, pass == 0 ? 1 : 2, pass == 0)) return Outcome{false, "cannot open " + path};
        parser.SetSkipAttributes(pass == 1);
        XMLElement element(pass == 0);
        size_t touched = 0;
        while (parser.NextElement(element)) {
            if (element.mName) touched += std::string(element.mName).size();
            for (const auto& a : element.GetAttributes()) touched += std::string(a.first).size() + std::string(a.second).size();
            touched += element.mText.size();
        }
        (void)touched;
        if (parser.HasFailed()) {
            outcome.accepted = false;
            if (outcome.error.empty())
                outcome.error = "syntax error on line " + std::to_string(parser.GetCurrentLineNum()) + " of " +
                                parser.GetFileName();
        }
    }
    return outcome;
}

// Mounts the archive on a layer of its own and reads every stored file whole,
// by lines and with seeks.
inline Outcome ReadArchive(const std::string& path) {
    Outcome outcome;
    std::vector<PakDirectoryRecord> records;
    const bool listed = ReadPakDirectory(path, records, outcome.error);
    PakInterface layer;
    outcome.accepted = layer.AddPakFile(path, "");
    if (outcome.accepted != listed) {
        outcome.accepted = false;
        outcome.error = "the directory reader and the layer disagree on " + path;
        return outcome;
    }
    if (!outcome.accepted) return outcome;
    // Names may repeat (the last wins) or hold zero bytes, so a record's own size
    // is not what every open gives; each stored file is read to its end.
    for (const PakDirectoryRecord& r : records) {
        PakFileHandle* h = layer.OpenFile(r.mName.c_str(), "rb");
        if (!h) continue;
        std::vector<char> bytes(4096);
        while (layer.Read(bytes.data(), 1, bytes.size(), h) > 0) {
        }
        layer.Seek(h, 3, 2);
        char line[8];
        while (layer.GetLine(line, sizeof line, h)) {
        }
        layer.Seek(h, -1, 1);
        layer.UngetChar('x', h);
        while (layer.GetChar(h) >= 0) {
        }
        layer.CloseFile(h);
    }
    return outcome;
}

class TableSink : public KelmAppBase {
public:
    bool LoadTextTables() override { return true; }
    std::string GetFolderPrefix() override { return "Fuzz"; }
    size_t Rows() const { return mTextTable.size(); }
};

inline Outcome ReadTextTable(const std::string& path) {
    TableSink sink;
    PropertiesParser parser(&sink);
    Outcome outcome;
    outcome.accepted = parser.ParseFile(path);
    outcome.error = parser.GetErrorText();
    return outcome;
}

inline std::string FileBytes(const std::string& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
    return text;
}

// The values of every id="..." in the file: the candidates for group names.
inline std::vector<std::string> IdValues(const std::string& path) {
    std::vector<std::string> ids;
    const std::string text = FileBytes(path);
    for (size_t at = text.find("id=\""); at != std::string::npos; at = text.find("id=\"", at + 1)) {
        const size_t end = text.find('"', at + 4);
        if (end != std::string::npos) ids.push_back(text.substr(at + 4, end - at - 4));
    }
    return ids;
}

// A platform object with a renderer that makes image objects and nothing else,
// for the readers that ask for them (atlas sets).
class FuzzSystem {
public:
    FuzzSystem() {
        mSystem.mRenderer.reset(new NullRenderer());
        System::SetInstance(&mSystem);
    }
    ~FuzzSystem() { System::SetInstance(nullptr); }
    System mSystem;
};

// A manifest by its meaning: the records, their groups and their animation
// timing; then the same file as an atlas set, which places images.
inline Outcome ReadManifest(const std::string& path) {
    FuzzSystem system;
    ResourceManager resources;
    Outcome outcome;
    outcome.accepted = resources.LoadManifest(path);
    if (!outcome.accepted) outcome.error = resources.GetErrorText();
    for (const std::string& id : IdValues(path)) {
        const ResourceManager::GroupList* group = resources.GetGroupList(id);
        if (!group) continue;
        for (ResourceManager::BaseRes* record : *group) {
            if (record->mKind != ResourceManager::BaseRes::kImage) continue;
            const ImageAnimInfo& anim = static_cast<ResourceManager::ImageRes*>(record)->mAnim;
            for (int t : {0, 1, 99, 1000, 123456789, 2147483647, -7}) anim.GetCelAtTime(t);
        }
    }
    return outcome;
}

inline Outcome ReadAtlasSet(const std::string& path) {
    FuzzSystem system;
    ResourceManager resources;
    resources.SetAtlasFolder(GetDirectory(path, false));
    Outcome outcome;
    outcome.accepted = resources.LoadAtlasSet(GetFileName(path, false));
    if (!outcome.accepted) outcome.error = "atlas set '" + path + "' refused";
    for (const std::string& id : IdValues(path)) {
        if (ResourceManager::ImageRes* record = resources.FindImageRes(id))
            if (record->mAtlasInfo && record->mAtlasInfo->mAtlas) (void)record->mAtlasInfo->mAtlas->mCellCount;
    }
    return outcome;
}

// The definition reader, then the font's whole load (which reports, and finds no
// image without a resource manager).
inline Outcome ReadFontFile(const std::string& path) {
    Outcome outcome;
    PakFileHandle* file = PakFOpen(path.c_str(), "rb");
    if (!file) return Outcome{false, "cannot open " + path};
    FontDefinition definition;
    {
        UTFReader reader(file, UTFReader::kUtf8Bom);
        outcome.accepted = reader.LoadIntoMemory();
        PakFClose(file);
        outcome.accepted = outcome.accepted && ReadFontDefinition(reader, definition) &&
                           !definition.mLayerImageName.empty();
    }
    if (!outcome.accepted) outcome.error = "font definition '" + path + "': " + definition.mError;
    SimpleFont font;
    font.Load("FONT_FUZZ", path);
    return outcome;
}

// A user data folder for profile reads, made once (under the given folder) and
// emptied before each read: a read may keep files aside or save, and the next
// one must find only its own two files. Making and removing a folder per read
// cost more than the read itself.
class ProfileFolder {
public:
    explicit ProfileFolder(const std::filesystem::path& parent) {
        std::string pattern = (parent / "kelm_fuzz_profile.XXXXXX").string();
        if (::mkdtemp(&pattern[0])) mPath = pattern;
    }
    ~ProfileFolder() {
        std::error_code ignored;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
    }
    ProfileFolder(const ProfileFolder&) = delete;
    ProfileFolder& operator=(const ProfileFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

    // Only the bytes as the first profile and as the settings file; false when
    // the folder could not be made or written.
    bool Fill(const std::string& bytes) const {
        if (mPath.empty()) return false;
        std::error_code error;
        for (std::filesystem::directory_iterator it(mPath, error), end; !error && it != end; it.increment(error))
            std::filesystem::remove_all(it->path(), error);
        if (error) return false;
        for (const char* name : {"Profile_01.xml", "globalcfg.xml"}) {
            FILE* f = std::fopen((mPath / name).c_str(), "wb");
            if (!f) return false;
            const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
            if (std::fclose(f) != 0 || !written) return false;
        }
        return true;
    }

private:
    std::filesystem::path mPath;
};

// The file as a player profile and as the settings file of the given user data
// folder: listed, loaded, and, when it loads, saved and loaded again.
inline Outcome ReadProfileFile(const std::string& path, const ProfileFolder& folder) {
    Outcome outcome;
    if (!folder.Fill(FileBytes(path))) return Outcome{false, "no scratch folder"};
    const std::wstring savedFolder = GetUserDataFolder();
    SetUserDataFolder(Utf8ToWide(folder.Path().string()));
    {
        System system;
        boost::shared_ptr<ProfileManager> manager(new ProfileManager(1));
        system.mProfileManager = manager;
        System::SetInstance(&system);
        manager->LoadGlobalConfiguration();
        boost::shared_ptr<PlayerProfile> profile;
        outcome.accepted = manager->LoadProfile(profile, "Profile_01");
        if (outcome.accepted) {
            boost::shared_ptr<PlayerProfile> again;
            if (!manager->SaveProfile(profile) || !manager->LoadProfile(again, "Profile_01") ||
                again->m_Vars != profile->m_Vars || again->m_Name != profile->m_Name ||
                again->msCurLocation != profile->msCurLocation || again->m_completedGames != profile->m_completedGames)
                outcome = Outcome{false, "profile '" + path + "' does not read back as saved"};
        } else {
            outcome.error = "profile '" + path + "' cannot be read";
        }
        ReleaseGamesBaseGlobals();
        System::SetInstance(nullptr);
    }
    SetUserDataFolder(savedFolder);
    return outcome;
}

// The same in a folder of this process under the temporary folder ($TMPDIR),
// removed when the process ends.
inline Outcome ReadProfileFile(const std::string& path) {
    static const ProfileFolder folder(std::filesystem::temp_directory_path());
    return ReadProfileFile(path, folder);
}

}  // namespace fuzz
}  // namespace Kelm
