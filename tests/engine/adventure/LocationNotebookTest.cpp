// The location notebook read from the current profile, and the application
// reloading it when the profile changes or is saved.
#include <gtest/gtest.h>

#include "engine/adventure/LocationNotebook.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "tests/engine/widgets/ControlFakes.h"
#include "tests/support/ProfileTestSupport.h"

namespace Kelm {
namespace {

// Makes a fresh profile the current one for as long as the object lives. The destructor releases
// the globals, so code after the enclosing scope runs with no profile; the flags test below
// depends on that.
struct CurrentProfile {
    CurrentProfile() : profile(new PlayerProfile) { SetCurrentPlayerProfile(profile); }
    ~CurrentProfile() { ReleaseGamesBaseGlobals(); }
    // Writes only the name key, such as NOTEBOOK_NOTE_0_NAME for index 0. Type, location and
    // content stay absent unless a test sets them, which is how the defaults get checked.
    void Note(int index, const char* name) { profile->SetString("NOTEBOOK_NOTE_" + std::to_string(index) + "_NAME", name); }
    boost::shared_ptr<PlayerProfile> profile;
};

TEST(LocationNotebook, NotesAreReadUpToTheFirstGap) {
    struct Case {
        const char* what;
        std::vector<const char*> names;  // null: no note of that index
        size_t loaded;
    } cases[] = {
        {"0, 1 and 3: note 3 is not read", {"a", "b", nullptr, "d"}, 2},
        {"a note named empty ends the list", {"a", "empty", "c"}, 1},
        {"no notes", {}, 0},
    };
    for (const Case& c : cases) {
        // Made inside the loop so that each case starts from an empty profile; notes left from the
        // case before would change the count.
        CurrentProfile current;
        for (size_t i = 0; i < c.names.size(); ++i)
            if (c.names[i]) current.Note(static_cast<int>(i), c.names[i]);
        LocationNotebook notebook;  // no locations: the notes still load
        notebook.LoadFromProfile();
        EXPECT_EQ(notebook.GetNotes().size(), c.loaded) << c.what;
    }

    CurrentProfile current;
    current.Note(0, "letter");
    current.profile->SetInt("NOTEBOOK_NOTE_0_TYPE", 2);
    current.profile->SetInt("NOTEBOOK_NOTE_0_LOC", 5);
    current.profile->SetWString("NOTEBOOK_NOTE_0_CONTENT", L"Meet me at the mill.");
    current.Note(1, "map");  // only its name
    current.profile->SetString("NOTEBOOK_NOTE_1_TYPE", "x");  // damaged: the default
    LocationNotebook notebook;
    notebook.LoadFromProfile();
    ASSERT_EQ(notebook.GetNotes().size(), 2u);
    const NotebookNote& letter = notebook.GetNotes()[0];
    EXPECT_EQ(letter.name, "letter");
    EXPECT_EQ(letter.type, 2);
    EXPECT_EQ(letter.location, 5);
    EXPECT_EQ(letter.content, L"Meet me at the mill.");
    const NotebookNote& map = notebook.GetNotes()[1];
    // "x" is no number, so the type falls back to 0. The location key is missing and gives 0 too,
    // and a missing content gives the text "empty".
    EXPECT_EQ(map.type, 0);
    EXPECT_EQ(map.location, 0);
    EXPECT_EQ(map.content, L"empty");
}

TEST(LocationNotebook, FlagsFollowTheProfileAndNoProfileClearsAll) {
    LocationNotebook notebook;
    notebook.AddLocation("Garden", 7);
    notebook.AddLocation("Cellar");
    {
        CurrentProfile current;
        current.profile->SetBool("NOTEBOOK_LOC_DISCOV_Garden", true);
        current.profile->SetBool("NOTEBOOK_LOC_COMPL_Garden", true);
        current.profile->SetBool("NOTEBOOK_LOC_DISCOV_Cellar", true);
        current.Note(0, "letter");
        notebook.LoadFromProfile();
        EXPECT_TRUE(notebook.GetLocations()[0].discovered);
        EXPECT_TRUE(notebook.GetLocations()[0].completed);
        EXPECT_TRUE(notebook.GetLocations()[1].discovered);
        EXPECT_FALSE(notebook.GetLocations()[1].completed);
        EXPECT_EQ(notebook.GetDiscoveredCount(), 2);

        // The key is erased, not set to false: a reload has to reset a flag whose key is missing,
        // or the old true would survive and the count would stay at 2.
        current.profile->m_Vars.erase("NOTEBOOK_LOC_DISCOV_Cellar");
        notebook.LoadFromProfile();
        EXPECT_FALSE(notebook.GetLocations()[1].discovered);
        EXPECT_EQ(notebook.GetDiscoveredCount(), 1);
    }
    // The profile is gone: nothing discovered or completed, no notes.
    notebook.LoadFromProfile();
    EXPECT_EQ(notebook.GetDiscoveredCount(), 0);
    EXPECT_FALSE(notebook.GetLocations()[0].completed);
    EXPECT_TRUE(notebook.GetNotes().empty());
    // The 7 came from AddLocation, not from the profile, so clearing the flags leaves it alone.
    EXPECT_EQ(notebook.GetLocations()[0].value, 7);
    NotebookNote note;
    EXPECT_FALSE(notebook.LoadNote(0, note));
}

// An application that keeps a notebook, as a game does.
class NotebookApp : public test::TextApp {
public:
    NotebookApp() { notebook.AddLocation("Garden"); }
    // The test below does not call LoadFromProfile itself, so the application can reach the
    // notebook only through this override.
    LocationNotebook* GetNotebook() override { return &notebook; }
    LocationNotebook notebook;
};

TEST(LocationNotebook, TheApplicationReloadsItOnAChangeAndAfterASave) {
    // Declared before the application, so it is destroyed after it.
    testing_support::ProfileTestEnvironment env;
    NotebookApp app;
    ASSERT_TRUE(CreateAndSelectProfile(L"Ann"));
    GetCurrentPlayerProfile()->SetBool("NOTEBOOK_LOC_DISCOV_Garden", true);
    // Writing a flag into the profile does not touch the notebook. The count stays 0 until the
    // save below triggers a reload.
    EXPECT_EQ(app.notebook.GetDiscoveredCount(), 0);
    ASSERT_TRUE(SaveCurrentProfile());
    EXPECT_EQ(app.notebook.GetDiscoveredCount(), 1);

    // Bob's new profile has no flags, so Ann's discovery must vanish. Loading Ann again brings it
    // back from what was saved.
    ASSERT_TRUE(CreateAndSelectProfile(L"Bob"));
    EXPECT_EQ(app.notebook.GetDiscoveredCount(), 0);
    ASSERT_TRUE(LoadAndSelectProfile(L"Ann"));
    EXPECT_EQ(app.notebook.GetDiscoveredCount(), 1);
    // Setting an empty pointer counts as a change as well, and the reload without a profile clears
    // the flag.
    SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>());
    EXPECT_EQ(app.notebook.GetDiscoveredCount(), 0);
}

}  // namespace
}  // namespace Kelm
