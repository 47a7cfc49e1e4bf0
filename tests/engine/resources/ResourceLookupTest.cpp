/*
 * Exercises resource lookups by id and by path, the loading and release of groups, and the
 * handling of sounds, against a manager whose work is logged as text. A test usually writes a
 * manifest, loads it to define records, then triggers loads and compares the log in loads or
 * soundCalls with the exact expected sequence. An extra, missing or reordered load therefore fails
 * even when the returned object is right. One test swaps in a plain ResourceManager with a
 * recording sound manager, so the manager's own sound operations run too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SilentSound.h"
#include "tests/support/ResourceTestSupport.h"

namespace Kelm {
namespace {

using test::ResourceTest;
using Entries = std::vector<std::string>;

class LookupTest : public ResourceTest {};

// A path that no manifest defines can serve as an image id. Its record is keyed by the normalised
// path, so different spellings of one file must share one record, one image and one load.
TEST_F(LookupTest, PathIdsAreDefinedAndLoadedOnceWhateverTheCase) {
    // The first request defines the record, with the extension dropped from its path and no group,
    // and loads the image at once.
    boost::shared_ptr<Image> button = resources->GetImage("images/ui/Button.png");
    ASSERT_TRUE(button);
    ResourceManager::ImageRes* record = resources->FindImageRes("images/ui/Button");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mPath, "images/ui/Button");
    EXPECT_TRUE(record->mGroup.empty());
    EXPECT_EQ(button->GetResourceRecord(), record);

    // These spellings reduce to one key: the extension goes, backslashes become slashes and case
    // is ignored. IMAGES\UI\BUTTON.PNG thus reaches the record made for images/ui/Button.png.
    EXPECT_EQ(resources->GetImage("images/ui/Button.png"), button);
    EXPECT_EQ(resources->GetImage("images/ui/button"), button);
    EXPECT_EQ(resources->GetImage("IMAGES\\UI\\BUTTON.PNG"), button);
    EXPECT_EQ(resources->GetImagePtr("images/ui/Button"), button.get());
    // Five lookups have been made by now, and the single entry proves only the first one loaded.
    // An entry names the colour file, then the alpha file, which by default is the same name with
    // an underscore added.
    EXPECT_EQ(loads.Entries(), Entries{"load images/ui/Button images/ui/Button_"});

    // Bit 0 of the flag: the colour file is its own alpha file.
    resources->GetImage("pics/pic.png", 1);
    // With the flag set, the second name has no underscore.
    EXPECT_EQ(loads.Entries(), (Entries{"load images/ui/Button images/ui/Button_", "load pics/pic pics/pic"}));

    // An empty id gives a null image from both forms, not an exception.
    EXPECT_FALSE(resources->GetImage(""));
    EXPECT_EQ(resources->GetImagePtr(""), nullptr);
}

// Loading a manifest only defines images; the first lookup by id reads the file. A lookup by path
// may match several records, so the choice between them is checked before and after one has its
// image.
TEST_F(LookupTest, ManifestImagesLoadOnFirstUseAndPathLookupsPreferLoadedRecords) {
    // IMAGE_TITLE and IMAGE_A_TITLE have paths that differ only in case, which makes both match
    // one path lookup. The dot in dir.v2 tests where the alpha underscore is inserted.
    WriteManifest("m.xml",
                  "<Resources id=\"G\">\n"
                  "<Image path=\"images/Title\" id=\"IMAGE_TITLE\" cols=\"2\" rows=\"4\"/>\n"
                  "<Image path=\"images/title\" id=\"IMAGE_A_TITLE\"/>\n"
                  "<Image path=\"images/Logo.png\" id=\"IMAGE_LOGO\"/>\n"
                  "<Image path=\"dir.v2/pic\" id=\"IMAGE_PIC\"/>\n"
                  "</Resources>\n");
    // This size has to be set before the image is loaded, since the cel size is worked out from
    // it.
    loads.sizes["images/Title"] = {64, 32};
    ASSERT_TRUE(Load("m.xml"));
    EXPECT_TRUE(loads.Entries().empty());
    // Two records match by path: the first in id order while neither has an image.
    EXPECT_EQ(resources->FindImageRes("images/TITLE.jpg"), resources->FindImageRes("IMAGE_A_TITLE"));

    Image* title = resources->GetImagePtr("IMAGE_TITLE");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(loads.Entries(), Entries{"load images/Title images/Title_"});
    const ResourceManager::ImageRes* record = resources->FindImageRes("IMAGE_TITLE");
    // The 64 by 32 image is split into 2 columns and 4 rows: 64 / 2 = 32 wide and 32 / 4 = 8 high.
    EXPECT_EQ(record->mCelWidth, 32.0f);
    EXPECT_EQ(record->mCelHeight, 8.0f);
    EXPECT_EQ(resources->GetImagePtr("IMAGE_TITLE"), title);
    EXPECT_EQ(loads.Entries().size(), 1u);
    // Now the one holding an image wins.
    EXPECT_EQ(resources->FindImageRes("images/TITLE.jpg"), record);

    // The alpha name goes before the extension of the last path part only.
    resources->GetImage("IMAGE_LOGO");
    // A plain search for the last dot would turn dir.v2/pic into dir_.v2/pic. The Logo entry also
    // shows that a manifest path keeps its extension when loaded, unlike a path used as an id.
    resources->GetImage("IMAGE_PIC");
    EXPECT_EQ(loads.Entries(), (Entries{"load images/Title images/Title_", "load images/Logo.png images/Logo_.png",
                                        "load dir.v2/pic dir.v2/pic_"}));
}

// Fonts, sounds, music and particles throw for an unknown id, whereas an unknown image path is
// defined on the spot.
TEST_F(LookupTest, UndefinedIdsThrowWithTheirMessage) {
    // p.xml is not written by this test, so PARTICLE_DEFINED becomes a record without a particle
    // system. The capture keeps the resulting report out of the test output.
    WriteManifest("m.xml", "<Resources id=\"G\"><Particle path=\"p.xml\" id=\"PARTICLE_DEFINED\"/></Resources>\n");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load("m.xml"));
    testing::internal::GetCapturedStderr();
    struct Case {
        const char* what;
        std::function<void()> lookup;
        std::string message;
    } cases[] = {
        {"font", [&] { resources->GetFont("FONT_NONE"); }, "Font resource not found: FONT_NONE"},
        {"sound", [&] { resources->GetSound("SOUND_NONE"); }, "Sound resource not found: SOUND_NONE"},
        {"music", [&] { resources->GetMusic("MUSIC_NONE"); }, "Music resource not found: MUSIC_NONE"},
        {"particle", [&] { resources->GetParticle("PARTICLE_NONE"); },
         "Particle resource not found: PARTICLE_NONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.lookup();
            // Reached only when the lookup returned normally, which is itself the failure.
            ADD_FAILURE() << "no exception";
        } catch (const ResourceManagerException& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
            // The message is kept as the manager's error text, yet HadError stays false. Error
            // text alone is therefore no sign that the manager is in a failed state.
            EXPECT_EQ(resources->GetErrorText(), c.message);
            EXPECT_FALSE(resources->HadError());
        }
    }
    // The lookups that do not throw.
    EXPECT_EQ(resources->FindFont("FONT_NONE"), nullptr);
    EXPECT_EQ(resources->GetDefaultFont(), nullptr);
    EXPECT_FALSE(resources->CreateParticleSystem("PARTICLE_DEFINED"));
    // A record whose description could not be read is defined: no system, no error.
    EXPECT_FALSE(resources->GetParticle("PARTICLE_DEFINED"));
}

// GetSoundId tells a defined sound from an undefined one: the first is left unloaded until its
// group loads, the second is defined and loaded at once.
TEST_F(LookupTest, SoundIdsAreMadeOnDemandAndFailuresReported) {
    WriteManifest("m.xml",
                  "<Resources id=\"G\">\n<Sound path=\"sounds/click.ogg\" id=\"SOUND_CLICK\"/>\n"
                  "<Sound path=\"sounds/broken.ogg\" id=\"SOUND_BROKEN\"/>\n</Resources>\n");
    ASSERT_TRUE(Load("m.xml"));
    // The set is matched against the path in the manifest, extension included, and must be filled
    // before the group loads.
    resources->failingSounds.insert("sounds/broken.ogg");

    // Defined but never loaded: no id, and no load is tried.
    EXPECT_EQ(resources->GetSoundId("SOUND_CLICK"), -1);
    EXPECT_EQ(resources->GetSoundId(""), -1);
    EXPECT_TRUE(resources->soundCalls.empty());
    // Undefined: defined with the id as its path, loaded, a fresh id.
    EXPECT_EQ(resources->GetSoundId("sounds/ding.ogg"), 0);
    // The repeated lookups reuse id 0; the call list at the end holds a single load for this
    // sound.
    EXPECT_EQ(resources->GetSoundId("sounds/ding.ogg"), 0);
    EXPECT_EQ(resources->GetSound("sounds/ding.ogg"), 0);

    testing::internal::CaptureStderr();
    // The group load succeeds although one of its sounds fails. The failure shows only in the
    // error text, on stderr and in the sound's id of -1.
    EXPECT_TRUE(resources->LoadGroupNow("G"));
    const std::string err = testing::internal::GetCapturedStderr();
    // Id 0 already belongs to ding.ogg, so click.ogg gets 1. broken.ogg is tried with 2 and,
    // having failed, does not keep it.
    EXPECT_EQ(resources->GetSound("SOUND_CLICK"), 1);
    EXPECT_EQ(resources->GetSound("SOUND_BROKEN"), -1);
    EXPECT_EQ(resources->GetErrorText(), "Failed to load sound: sounds/broken.ogg");
    EXPECT_NE(err.find("SOUND_BROKEN"), std::string::npos) << err;

    // Only id 1 is released, because SOUND_BROKEN has no id to give back.
    resources->DeleteResources("G");
    EXPECT_EQ(resources->GetSound("SOUND_CLICK"), -1);
    EXPECT_EQ(resources->soundCalls,
              (Entries{"load 0 sounds/ding.ogg", "load 1 sounds/click.ogg", "load 2 sounds/broken.ogg", "release 1"}));
    // Defined on demand: in no group, so the group's release leaves it.
    EXPECT_EQ(resources->GetSoundId("sounds/ding.ogg"), 0);
}

// The platform's sound manager as the manager's own (not overridden) sound
// operations see it: the ids it hands out and what it is asked to load.
class RecordingSounds : public SilentSoundManager {
public:
    // Returns the lowest slot whose name is empty, so a released id is handed out again, or -1
    // when all kMaxSoundIds slots are taken.
    int GetFreeSoundId() override {
        for (unsigned i = 0; i < kMaxSoundIds; ++i)
            if (names[i].empty()) return static_cast<int>(i);
        return -1;
    }
    // The call is logged before its outcome is decided, so failed loads appear too. A failure
    // leaves the name empty and the slot free. The id must be below kMaxSoundIds, as it indexes
    // names directly.
    bool LoadSound(unsigned id, const std::string& name) override {
        calls.push_back(test::Fmt("load %u %s", id, name.c_str()));
        if (name == "sounds/broken") return false;
        names[id] = name;
        return true;
    }
    // Clearing the name is what makes the slot free for GetFreeSoundId.
    void ReleaseSound(unsigned id) override {
        calls.push_back(test::Fmt("release %u", id));
        names[id].clear();
    }

    // An empty string marks a free slot; there is no separate flag.
    std::string names[kMaxSoundIds];
    Entries calls;
};

// Runs the same group twice, first without a sound manager and then with one, to show that neither
// a missing manager nor a failed sound makes the group load fail.
TEST_F(LookupTest, ManifestSoundsLoadIntoThePlatformSoundManager) {
    WriteManifest("m.xml",
                  "<Resources id=\"G\">\n<Sound path=\"sounds/click\" id=\"SOUND_CLICK\"/>\n"
                  "<Sound path=\"sounds/broken\" id=\"SOUND_BROKEN\"/>\n</Resources>\n");
    ResourceManager plain;
    ASSERT_TRUE(plain.LoadManifest("m.xml")) << plain.GetErrorText();

    // Without a sound manager there is no id to load into.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(plain.LoadGroupNow("G"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(plain.GetSound("SOUND_CLICK"), -1);
    // Puts the group back to its unloaded state before the second attempt.
    plain.DeleteResources("G");

    boost::shared_ptr<RecordingSounds> sounds(new RecordingSounds);
    // The plain manager is not handed the recorder; it finds it through the system when it loads,
    // so the recorder can be installed after the manifest was read.
    scoped.system.mSoundManager = sounds;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(plain.LoadGroupNow("G"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(plain.GetSound("SOUND_CLICK"), 0);
    EXPECT_EQ(plain.GetSound("SOUND_BROKEN"), -1);
    EXPECT_NE(err.find("SOUND_BROKEN"), std::string::npos) << err;
    plain.DeleteResources("G");
    EXPECT_EQ(plain.GetSound("SOUND_CLICK"), -1);
    // SOUND_CLICK takes slot 0, SOUND_BROKEN is tried in slot 1 and fails, and so the release
    // covers slot 0 alone.
    EXPECT_EQ(sounds->calls, (Entries{"load 0 sounds/click", "load 1 sounds/broken", "release 0"}));
    // The system has no sound manager from here on, so the plain manager is destroyed without one
    // to call.
    scoped.system.mSoundManager.reset();
}

TEST_F(LookupTest, TransientImagesLeaveTheCallerTheOnlyReference) {
    WriteManifest("m.xml", "<Resources id=\"G\"><Image path=\"images/kept\" id=\"KEPT\"/></Resources>\n");
    ASSERT_TRUE(Load("m.xml"));
    boost::shared_ptr<Image> kept = resources->GetImageTransient("KEPT");
    ASSERT_TRUE(kept);
    EXPECT_EQ(resources->FindImageRes("KEPT")->mImage, kept);  // a table id keeps its image

    boost::shared_ptr<Image> once = resources->GetImageTransient("images/once.png");
    ASSERT_TRUE(once);
    // Any copy still held by the record or elsewhere would make unique() false.
    EXPECT_TRUE(once.unique());
    // The record outlives the transient load and can still be found, without an image.
    EXPECT_FALSE(resources->FindImageRes("images/once")->mImage);
}

// Walks a group one resource at a time. The order of the assertions matters: each LoadNextResource
// call loads one resource, and the checks after it depend on which one that was.
TEST_F(LookupTest, GroupStepsFontsFirstAndPassesOverWhatNeedsNoLoad) {
    Write("fonts/Main.txt", test::FontDefinitionText(L"AB_"));
    // The font is listed last here but is loaded first.
    WriteManifest("m.xml",
                  "<Resources id=\"G\">\n"
                  "<Image path=\"one\" id=\"ONE\"/>\n"
                  "<Music path=\"theme.ogg\" id=\"MUSIC\"/>\n"
                  "<Sound path=\"s.ogg\" id=\"SOUND\"/>\n"
                  "<Image path=\"two\" id=\"TWO\"/>\n"
                  "<Font path=\"fonts/Main.txt\" id=\"FONT_DEFAULT\"/>\n"
                  "</Resources>\n");
    ASSERT_TRUE(Load("m.xml"));
    EXPECT_EQ(resources->GetSoundId("SOUND"), -1);
    // Of the five elements, the music is not counted because it has nothing to load. The empty
    // name counts over all groups, and an unknown group counts as 0.
    EXPECT_EQ(resources->CountGroupResources("G"), 4);
    EXPECT_EQ(resources->CountGroupResources(""), 4);
    EXPECT_EQ(resources->CountGroupResources("Other"), 0);

    resources->StartLoadingGroup("G");
    ASSERT_TRUE(resources->LoadNextResource());  // the font, with its image
    ASSERT_NE(resources->FindFont("FONT_DEFAULT"), nullptr);
    // The font with the id FONT_DEFAULT serves as the default font once it is loaded.
    EXPECT_EQ(resources->GetDefaultFont(), resources->FindFont("FONT_DEFAULT"));
    EXPECT_EQ(resources->FindFont("FONT_DEFAULT")->GetPath(), "fonts/Main.txt");
    // The font's image name comes from its definition file's: fonts/Main.txt gives fonts/_Main,
    // with fonts/_Main_ as its alpha.
    EXPECT_EQ(loads.Entries(), Entries{"load fonts/_Main fonts/_Main_"});
    ASSERT_TRUE(resources->LoadNextResource());  // ONE
    ASSERT_TRUE(resources->LoadNextResource());  // the sound (music passed over)
    EXPECT_EQ(resources->GetSoundId("SOUND"), 0);
    ASSERT_TRUE(resources->LoadNextResource());  // TWO
    EXPECT_FALSE(resources->LoadNextResource());
    EXPECT_EQ(loads.Entries(), (Entries{"load fonts/_Main fonts/_Main_", "load one one_", "load two two_"}));

    // Loaded sounds and fonts are passed over: the images are all that is left.
    resources->StartLoadingGroup("G");
    // A loaded image still takes a step, although its file is not read again. Of the five records
    // only ONE and TWO remain, hence 2.
    int steps = 0;
    while (resources->LoadNextResource()) ++steps;
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(loads.Entries().size(), 3u);  // loaded images are not read again

    // A name no section uses: nothing to step, and LoadGroupNow fails.
    resources->StartLoadingGroup("Nothing");
    EXPECT_FALSE(resources->LoadNextResource());
    EXPECT_FALSE(resources->LoadGroupNow("Nothing"));
    EXPECT_FALSE(resources->IsGroupLoaded("Nothing"));
    EXPECT_TRUE(resources->LoadGroupNow("G"));
    EXPECT_TRUE(resources->IsGroupLoaded("G"));

    // Releasing the group drops what was loaded; the records stay defined.
    resources->DeleteResources("G");
    EXPECT_FALSE(resources->IsGroupLoaded("G"));
    EXPECT_EQ(resources->FindFont("FONT_DEFAULT"), nullptr);
    EXPECT_FALSE(resources->FindImageRes("ONE")->mImage);
    EXPECT_EQ(resources->GetSoundId("SOUND"), -1);
    EXPECT_TRUE(resources->IsImageDefined("ONE"));
    // The font image was defined by its path, in no group: it stays loaded.
    EXPECT_TRUE(resources->FindImageRes("fonts/_Main")->mImage);

    // Unloading under the empty name drops every record and every group.
    EXPECT_TRUE(resources->LoadGroupNow("G"));
    // Unlike DeleteResources("G") above, this also reaches the font image, which belongs to no
    // group.
    resources->UnloadGroup("");
    EXPECT_FALSE(resources->IsGroupLoaded("G"));
    EXPECT_FALSE(resources->FindImageRes("ONE")->mImage);
    EXPECT_FALSE(resources->FindImageRes("fonts/_Main")->mImage);
}

TEST_F(LookupTest, AResourceThatFailsDoesNotStopItsGroup) {
    // Two kinds of font failure are set up: Bad.txt exists but holds no valid definition, while
    // Missing.txt is never written.
    Write("fonts/Bad.txt", "Define Nonsense\n");
    WriteManifest("m.xml",
                  "<Resources id=\"G\">\n"
                  "<Font path=\"fonts/Bad.txt\" id=\"FONT_BAD\"/>\n"
                  "<Font path=\"fonts/Missing.txt\" id=\"FONT_MISSING\"/>\n"
                  "<Image path=\"images/missing\" id=\"IMAGE_MISSING\"/>\n"
                  "<Image path=\"images/fine\" id=\"IMAGE_FINE\"/>\n"
                  "</Resources>\n");
    ASSERT_TRUE(Load("m.xml"));
    loads.missingFiles.insert("images/missing");
    testing::internal::CaptureStderr();
    // Three of the four resources fail, yet the call returns true and HadError stays false.
    // Callers learn of such failures from stderr or from the records.
    EXPECT_TRUE(resources->LoadGroupNow("G"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(resources->HadError());
    for (const char* id : {"FONT_BAD", "FONT_MISSING", "IMAGE_MISSING"}) EXPECT_NE(err.find(id), std::string::npos) << id;
    EXPECT_NE(err.find("Failed to load font: fonts/Missing.txt"), std::string::npos) << err;
    EXPECT_EQ(resources->FindFont("FONT_BAD"), nullptr);
    // The image that failed keeps its (placeholder) image object.
    EXPECT_TRUE(resources->FindImageRes("IMAGE_MISSING")->mImage);
    // This image is listed after the failures, so its load proves that the group went on to the
    // end.
    EXPECT_EQ(loads.Count("load images/fine images/fine_"), 1u);
}

}  // namespace
}  // namespace Kelm
