/*
 * Checks how the application base looks up texts, loads text tables, and chooses between packed
 * archives and loose folders. Table tests write small XML files and compare the return value, the
 * rows kept and the exact line on stderr. Archive tests install a Platform, make a "bin" folder
 * current and call MountPaks, then read a file through the layer to see which source won. The
 * Platform and the current folder must be in place before MountPaks, because it looks up relative
 * paths and records its result in the installed layer and services. The last test loads the demo
 * tables both loose and packed and expects equal results.
 */
#include "engine/shell/KelmAppBase.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "engine/io/PakInterface.h"
#include "engine/io/PakWriter.h"
#include "engine/core/OSServices.h"
#include "engine/shell/System.h"
#include "engine/core/TextUtils.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

using namespace testfiles;

// Exposes the protected text table so tests can count its rows. The folder prefix returned here
// turns up in the search folders MountPaks adds, as in "../Morvane/data/Game/".
class TestApp : public KelmAppBase {
public:
    bool LoadTextTables() override { return true; }
    std::string GetFolderPrefix() override { return "Morvane"; }
    const TextTable& Table() const { return mTextTable; }
};

class FakeServices : public OSServices {
public:
    explicit FakeServices(const std::string& language) : mDefault(language) {}
    void Start() override {}
    void Stop() override {}
    uint32_t GetMilliseconds() override { return 0; }
    int GetDesktopWidth() override { return 1024; }
    int GetDesktopHeight() override { return 768; }
    std::wstring GetClipboardText() override { return L""; }
    bool SetClipboardText(const std::string&) override { return false; }
    void Sleep(int) override {}
    int ShowMessage(const std::string&) override { return 0; }
    // The language the system would suggest. The tests read the one MountPaks settled on through
    // the inherited GetLanguage, so the two can differ.
    std::string GetDefaultLanguage() override { return mDefault; }
    std::string GetLocaleName() override { return "C"; }
    bool GetEnvironmentVariable(const std::string&, std::string&) override { return false; }
    int GetProcessId() override { return 1; }
    std::wstring GetExecutablePath() override { return L""; }

private:
    std::string mDefault;
};

// A platform object with the given services and a file layer of its own, for one test.
class Platform {
public:
    // The services may be an empty pointer, which one test uses on purpose. SetPakInterface
    // returns the layer it replaces, and that is kept so the destructor can put it back.
    explicit Platform(boost::shared_ptr<OSServices> services) {
        mSystem.mOSServices = services;
        System::SetInstance(&mSystem);
        mSavedLayer = SetPakInterface(&layer);
    }
    // Both process-wide pointers are reset here, because they would otherwise point into this
    // object after it is gone.
    ~Platform() {
        SetPakInterface(mSavedLayer);
        System::SetInstance(nullptr);
    }
    PakInterface layer;

private:
    System mSystem;
    PakInterface* mSavedLayer;
};

// Makes a sheet with a single row whose first cell is the id and second the text. Nothing is
// escaped, so characters such as '<' or '&' would change the XML.
std::string Sheet(const std::string& id, const std::string& text) {
    return "<Workbook><Worksheet><Table><Row><Cell><Data>" + id + "</Data></Cell><Cell><Data>" + text +
           "</Data></Cell></Row></Table></Worksheet></Workbook>";
}

std::string ReadAll(PakInterface& layer, const char* name) {
    PakFileHandle* h = layer.OpenFile(name, "rb");
    if (!h) return "<none>";
    std::string out(256, '\0');
    out.resize(layer.Read(&out[0], 1, out.size(), h));
    layer.CloseFile(h);
    return out;
}

TEST(TextTable, Lookups) {
    TestApp app;
    app.SetLocalizedText("HELLO", L"Hello");
    app.SetLocalizedText("HELLO", L"Hello again");  // a later entry replaces the text

    std::wstring out = L"untouched";
    // A failed Find leaves the output as it was, which the "untouched" text makes visible.
    EXPECT_FALSE(app.FindLocalizedText("", out));
    EXPECT_EQ(out, L"untouched");
    EXPECT_TRUE(app.FindLocalizedText("HELLO", out));
    EXPECT_EQ(out, L"Hello again");
    // Unlike Find, Get fills the output with the id even when it returns false. The byte 0xE9 must
    // become U+00E9, and widening it as a negative char would give another character.
    EXPECT_FALSE(app.GetLocalizedText("MISSING_\xE9", out));
    EXPECT_EQ(out, L"MISSING_\u00e9");  // the id widened byte by byte

    EXPECT_EQ(app.GetText("HELLO"), L"Hello again");
    EXPECT_EQ(app.GetText("MISSING"), L"MISSING");
    EXPECT_EQ(app.GetText(""), L"");
    // GetTextOr returns its fallback for a missing or empty id, where GetText returns the id
    // itself.
    EXPECT_EQ(app.GetTextOr("HELLO", "fallback"), L"Hello again");
    EXPECT_EQ(app.GetTextOr("MISSING", "fallback"), L"fallback");
    EXPECT_EQ(app.GetTextOr("", "fallback"), L"fallback");
    EXPECT_EQ(app.GetText("hello"), L"hello");  // ids are exact
}

TEST(TextTable, LoadPropertiesRequiredAndOptional) {
    const fs::path root = FreshFolder("tables");
    // The line break after the closing tag checks that trailing white space is accepted.
    WriteBytes(root / "first.xml", Sheet("A", "first") + "\n");
    WriteBytes(root / "second.xml", Sheet("A", "second"));
    WriteBytes(root / "broken.xml", "<Workbook><Worksheet><Table>\n<Row><Cell><Data>B</Data></Cell></Row>\n<Row x=\"");
    WriteBytes(root / "bad.xml", "<Workbook><Worksheet><Table>\n<Row><Cell><Data>C</Data></Cell></Row>\n"
                                 "<Row><Cell><Data>D<b/></Data></Cell></Row></Table></Worksheet></Workbook>");
    TestApp app;

    EXPECT_TRUE(app.LoadProperties((root / "first.xml").string(), true));
    EXPECT_TRUE(app.LoadProperties((root / "second.xml").string(), false));
    // Both files hold the id A, so the table loaded later wins and the row count stays at one.
    EXPECT_EQ(app.GetText("A"), L"second");

    testing::internal::CaptureStderr();
    EXPECT_TRUE(app.LoadProperties((root / "missing.xml").string(), false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a missing optional table is normal
    EXPECT_EQ(app.Table().size(), 1u);

    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.LoadProperties((root / "missing.xml").string(), true));
    const std::string missing = testing::internal::GetCapturedStderr();
    EXPECT_NE(missing.find("KelmAppBase: PropertiesParser::Cannot open file on Line 1 in File '"), std::string::npos)
        << missing;

    // Rows read before a failure stay in the table.
    testing::internal::CaptureStderr();
    // Required and optional tables differ in result as well as wording. A required table with a
    // fault returns false, while the optional one below returns true and is reported as skipped.
    EXPECT_FALSE(app.LoadProperties((root / "broken.xml").string(), true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KelmAppBase: PropertiesParser::XML syntax error on Line 3 in File '" + (root / "broken.xml").string() +
                  "'\n");
    EXPECT_EQ(app.Table().count("B"), 1u);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(app.LoadProperties((root / "bad.xml").string(), false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KelmAppBase: optional text table skipped: PropertiesParser::Unexpected Section: 'b' on Line 3 in File '" +
                  (root / "bad.xml").string() + "'\n");
    EXPECT_EQ(app.Table().count("C"), 1u);
    // The fault came inside row D's cell, before the row was finished, so nothing of it is stored,
    // while row C before it remains.
    EXPECT_EQ(app.Table().count("D"), 0u);

    // A required table that parses but holds no row (a layout the reader does not
    // know) fails; an optional one is only empty.
    WriteBytes(root / "empty.xml", "<Workbook><Worksheet><Sheet><Row/></Sheet></Worksheet></Workbook>");
    // One capture spans both loads, so the single expected line also shows that the optional load
    // printed nothing.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(app.LoadProperties((root / "empty.xml").string(), false));
    EXPECT_FALSE(app.LoadProperties((root / "empty.xml").string(), true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "KelmAppBase: PropertiesParser::No text rows in File '" + (root / "empty.xml").string() + "'\n");
}

// A table cut short keeps the rows before the cut and its result (no error), but
// says so in one line naming the file: the texts after the cut would show their ids.
TEST(TextTable, ATableCutShortIsReadAsFarAsItGoesWithOneLine) {
    const fs::path root = FreshFolder("cuttables");
    const std::string shipped = ReadBytes(fs::path(KELM_SOURCE_DIR) / "dataQX/properties/localized/Text.xml");
    // Guards the halving below, since a nearly empty source file would make the later row counts
    // meaningless.
    ASSERT_GT(shipped.size(), 1000u);
    // The uncut table serves as the reference. It must load without output, so the message seen
    // later comes from the cut alone.
    TestApp whole;
    WriteBytes(root / "whole.xml", shipped);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(whole.LoadProperties((root / "whole.xml").string(), true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const struct {
        bool required;
        const char* said;
    } rows[] = {{true, "KelmAppBase: text table '"}, {false, "KelmAppBase: optional text table '"}};
    for (const auto& r : rows) {
        // Cut between two rows: a cut inside a tag is a syntax error, reported already.
        const fs::path half = root / "half.xml";
        // Searches for the next row start after the middle and keeps the text before it, so the
        // last row kept is complete. If no row followed, the whole file would be written and the
        // check for fewer rows would fail.
        WriteBytes(half, shipped.substr(0, shipped.find("<Row", shipped.size() / 2)));
        TestApp app;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(app.LoadProperties(half.string(), r.required));
        const std::string said = testing::internal::GetCapturedStderr();
        // The table must hold more than ten rows but fewer than the uncut one, which shows that
        // reading went up to the cut and stopped there.
        EXPECT_GT(app.Table().size(), 10u);
        EXPECT_LT(app.Table().size(), whole.Table().size());
        // The count in the message must equal the rows in the table, so the line can be trusted
        // when working out how much text was lost.
        EXPECT_EQ(said, r.said + half.string() + "' ends early; " + std::to_string(app.Table().size()) +
                            " rows read\n");
    }
}

// Each case: the archives present (relative to a folder "bin" that is the current
// folder), and the expected outcome.
TEST(ArchiveDiscovery, CandidateOrder) {
    // An archive in the system's language is preferred, then the English one, and the current
    // folder comes before Resources. With "de", Game.pak and ../Resources/Game_en.pak, the text is
    // read from the English archive and the language becomes "en", not "de".
    const struct {
        const char* name;
        std::vector<std::string> archives;  // "which.txt" in each holds the archive's own path
        const char* language;
        bool mounted;
        const char* which;     // what which.txt reads
        const char* setLanguage;
    } rows[] = {
        {"main only: English tried, language en", {"Game.pak"}, "de", true, "Game.pak", "en"},
        {"language archive", {"Game.pak", "Game_de.pak", "../Resources/Game_en.pak"}, "de", true, "Game_de.pak", "de"},
        {"language archive in Resources", {"Game.pak", "../Resources/Game_de.pak"}, "de", true,
         "../Resources/Game_de.pak", "de"},
        {"English fallback", {"Game.pak", "../Resources/Game_en.pak"}, "de", true, "../Resources/Game_en.pak", "en"},
        {"main in Resources", {"../Resources/Game.pak"}, "de", true, "../Resources/Game.pak", "en"},
        {"beside the executable first", {"Game.pak", "../Resources/Game.pak"}, "fr", true, "Game.pak", "en"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path base = FreshFolder("mountcase");
        fs::create_directories(base / "bin");
        fs::create_directories(base / "Resources");
        for (size_t i = 0; i < r.archives.size(); ++i) {
            const std::string& archive = r.archives[i];
            // Each archive is packed from its own source folder, so their which.txt files stay
            // separate although they share a name.
            const fs::path source = base / ("src" + std::to_string(i));
            WriteBytes(source / "which.txt", archive);
            std::vector<PakSourceFile> files;
            std::string error;
            ASSERT_TRUE(CollectPakFolder(source.string(), files, error)) << error;
            // An entry such as "../Resources/Game_de.pak" is resolved from bin here, just as the
            // application resolves it with bin as the current folder.
            ASSERT_TRUE(WritePakArchive((base / "bin" / archive).string(), files, error)) << error;
        }
        const boost::shared_ptr<FakeServices> services = boost::make_shared<FakeServices>(r.language);
        Platform platform(services);
        ScopedCurrentFolder here(base / "bin");
        TestApp app;
        EXPECT_EQ(app.MountPaks(), r.mounted);
        // With several archives holding which.txt, the content names the one that takes priority.
        // For the "language archive" case this is Game_de.pak, ahead of the main archive.
        EXPECT_EQ(ReadAll(platform.layer, "which.txt"), r.which);
        EXPECT_EQ(services->GetLanguage(), r.setLanguage);
        // The loose folders are a replacement for archives, so none may be added once an archive
        // was mounted.
        EXPECT_TRUE(platform.layer.GetSearchFolders().empty());
    }
}

TEST(ArchiveDiscovery, LooseFoldersWithoutArchives) {
    const fs::path base = FreshFolder("loose");
    fs::create_directories(base / "bin");
    // Seen from bin, this is "../Morvane/data/Game/", one of the folders MountPaks is expected to
    // add.
    WriteBytes(base / "Morvane/data/Game/only.txt", "from the search folder");
    WriteBytes(base / "Morvane/data/Game/both.txt", "from the search folder");
    WriteBytes(base / "bin/both.txt", "beside the executable");
    const boost::shared_ptr<FakeServices> services = boost::make_shared<FakeServices>("de");
    Platform platform(services);
    ScopedCurrentFolder here(base / "bin");
    TestApp app;
    EXPECT_FALSE(app.MountPaks());
    // Order matters, because the first folder holding a file supplies it. The language folder
    // comes before the common one at each level, and the near level comes before the one four
    // folders up.
    EXPECT_EQ(platform.layer.GetSearchFolders(),
              (std::vector<std::string>{"../Morvane/data/Game_de/", "../Morvane/data/Game/",
                                        "../../../../Morvane/data/Game_de/", "../../../../Morvane/data/Game/"}));
    // Without an archive no language is set, even though "de" was used to name the search folders.
    EXPECT_EQ(services->GetLanguage(), "");
    // The file was written as only.txt, so this name is found without regard to case.
    EXPECT_EQ(ReadAll(platform.layer, "ONLY.txt"), "from the search folder");
    // The copy in the current folder wins over the one in a search folder.
    EXPECT_EQ(ReadAll(platform.layer, "both.txt"), "beside the executable");
}

TEST(ArchiveDiscovery, WithoutServicesTheLanguageIsEnglish) {
    const fs::path base = FreshFolder("noservices");
    // Braces are needed here. With round brackets the line would declare a function named platform
    // instead of creating the object.
    Platform platform{boost::shared_ptr<OSServices>()};
    ScopedCurrentFolder here(base);
    TestApp app;
    EXPECT_FALSE(app.MountPaks());
    // With no services to ask for a language, "en" goes into the folder name.
    EXPECT_EQ(platform.layer.GetSearchFolders()[0], "../Morvane/data/Game_en/");
}

// The demo data: the build links build/Morvane/data/Game to data/, so the game
// running in build/bin finds it through the search folders; packed, the same
// tables come out of the archive.
TEST(DemoData, TextTablesLoadTheSameLooseAndPacked) {
    // Declared outside the block so that its table outlives the Platform. The texts are compared
    // after both platforms are gone.
    TestApp loose;
    {
        Platform platform{boost::make_shared<FakeServices>("en")};
        ScopedCurrentFolder here(fs::path(KELM_TEST_WORK_DIR) / "../../../../bin");
        EXPECT_FALSE(loose.MountPaks());
        EXPECT_TRUE(loose.LoadProperties("properties/localized/Text.xml", true));
        // Backslashes in the path must find the same file as forward slashes.
        EXPECT_TRUE(loose.LoadProperties("properties\\localized\\TextPlatformSpecific.xml", true));
    }
    TestApp packed;
    {
        const fs::path base = FreshFolder("demo");
        std::vector<PakSourceFile> files;
        std::string error;
        ASSERT_TRUE(CollectPakFolder(std::string(KELM_SOURCE_DIR) + "/data", files, error)) << error;
        ASSERT_TRUE(WritePakArchive((base / "Game.pak").string(), files, error)) << error;
        // A new Platform brings an empty file layer, so no search folder from the loose run can
        // supply the tables in place of the archive.
        Platform platform{boost::make_shared<FakeServices>("en")};
        ScopedCurrentFolder here(base);
        EXPECT_TRUE(packed.MountPaks());
        EXPECT_TRUE(packed.LoadProperties("properties/localized/Text.xml", true));
        // The spelling differs in case from the loose run, so lookup inside an archive must ignore
        // case as well.
        EXPECT_TRUE(packed.LoadProperties("PROPERTIES/Localized/TextPlatformSpecific.xml", true));
    }
    EXPECT_EQ(loose.GetText("COMMON_TITLE"), L"Morvane Tovin");
    EXPECT_GT(loose.Table().size(), 10u);
    // Compares whole tables, ids and texts alike. The minimum count above keeps two empty tables
    // from passing as equal.
    EXPECT_EQ(loose.Table(), packed.Table());
    // GetText returns the id when nothing is found, so a differing result proves that the
    // platform-specific table was loaded too.
    EXPECT_NE(loose.GetText("PLATFORM_QUIT_CONFIRM"), L"PLATFORM_QUIT_CONFIRM");
    // The ellipsis lies outside ASCII, so this fails if the file's bytes are widened one by one
    // instead of being decoded.
    EXPECT_EQ(loose.GetText("LOADING_TEXT"), L"Loading\u2026");
}

}  // namespace
}  // namespace Kelm
