// The committed data is what the generators of tools/ write today: each
// generator runs in a stand-in for the source root below the work folder (the
// source tree is never written), and every file it writes must equal the
// committed one. A generator changed without its data made again fails here,
// naming the first file that differs and the command that makes it.
//
// One suite per generator, so that ctest runs them side by side.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "tests/tools/generators/GeneratorRuns.h"

namespace {

using generated::GeneratorRun;

void ExpectUpToDate(const GeneratorRun& run) {
    const std::filesystem::path work = Kelm::testfiles::FreshFolder("run");
    const std::string fault = generated::CheckRun(run, KELM_SOURCE_DIR, KELM_GENERATOR_DIR, work);
    EXPECT_EQ(fault, "");
    if (fault.empty()) std::filesystem::remove_all(work);
}

TEST(GeneratedByImagegen, CommittedFilesAreUpToDate) {
    ExpectUpToDate({{"imagegen data/images/demo", "imagegen dataQX/images/demo"},
                    {},
                    {},
                    {"data/images/demo", "dataQX/images/demo"},
                    {}});
}

// Title 1's adventure screen shows six of the pictures.
TEST(GeneratedByDemoart, CommittedFilesAreUpToDate) {
    std::vector<std::string> notKept;
    for (const char* name : {"Coin", "Cup", "Door", "DoorOpen", "Key", "Pointer", "PointerOver", "Stone", "Strike"})
        notKept.push_back(std::string("dataQX/images/adventure/") + name + ".png");
    std::vector<std::string> owned;
    for (const char* data : {"data", "dataQX"})
        for (const char* folder :
             {"fonts", "images/adventure", "images/common", "images/game", "images/layout", "images/title"})
            owned.push_back(std::string(data) + "/" + folder);
    // The title screen's atlas; atlasgen packs the others.
    for (const char* data : {"data", "dataQX"})
        for (const char* file : {"properties/atlases/Title.xml", "properties/atlases/textures/Title1.png"})
            owned.push_back(std::string(data) + "/" + file);
    ExpectUpToDate({{"demoart data", "demoart dataQX --quister"}, {}, notKept, owned, {}});
}

// The corpus and the fixtures do not depend on the data folder; each title keeps
// the sounds it plays. The fixtures' mp3, which it reads, was made once by an encoder.
TEST(GeneratedByMakesounds, CommittedFilesAreUpToDate) {
    ExpectUpToDate({{"makesounds data tests/corpus/sound tests/fixtures/sound",
                     "makesounds dataQX tests/corpus/sound tests/fixtures/sound"},
                    {"tests/fixtures/sound/tone.mp3"},
                    {"data/sounds/hotel_*", "dataQX/sounds/over.wav"},
                    {"data/sounds", "data/music", "dataQX/sounds", "dataQX/music", "tests/corpus/sound",
                     "tests/fixtures/sound"},
                    {"tests/fixtures/sound/tone.mp3"}});
}

TEST(GeneratedByMakeparticles, CommittedFilesAreUpToDate) {
    ExpectUpToDate({{"makeparticles data tests/corpus/particle", "makeparticles dataQX tests/corpus/particle"},
                    {},
                    {"dataQX/particles/HintCircle.xml", "dataQX/particles/HintTrail.xml"},
                    {"data/particles", "dataQX/particles", "tests/corpus/particle"},
                    {"tests/corpus/particle/bad_cut_in_closing_tag.xml"}});
}

TEST(GeneratedByMenuart, CommittedFilesAreUpToDate) {
    ExpectUpToDate({{"menuart data 0", "menuart dataQX 1"},
                    {},
                    {},
                    {"data/images/menu", "dataQX/images/menu", "dataQX/images/hud"},
                    {}});
}

// gardenart draws the garden's visitors through figureart too; their image
// records live in the title's manifest, so figureart's own is not kept.
TEST(GeneratedByGardenart, CommittedFilesAreUpToDate) {
    ExpectUpToDate({{"gardenart dataQX"}, {}, {}, {"dataQX/images/boardinghouse"}, {}});
}

// The model showcase's figures (their commands are in the folder's README.txt).
TEST(GeneratedByFigureart, CommittedFilesAreUpToDate) {
    const std::string look = " --actions Idle,Walk,Joy --directions Right,Left --size 40x64 --colors ";
    ExpectUpToDate({{"figureart data/images/model Porter" + look + "3060C0,F0C8A0,303848,402818",
                     "figureart data/images/model Guest" + look + "C04040,E0B090,404030,202020",
                     "figureart data/images/model Customer --actions Idle,Walk,Joy,Sorrow --directions Right,Left "
                     "--size 40x64 --colors 40A060,F0C8A0,504060,806020"},
                    {},
                    {},
                    {"data/images/model"},
                    {"data/images/model/README.txt"}});
}

TEST(GeneratedByHandart, CommittedFilesAreUpToDate) {
    ExpectUpToDate({{"handart dataQX"}, {}, {}, {"dataQX/images/hand"}, {}});
}



// The level files each level's writer makes, "Level_LL" + suffix + ".xml" for
// the levels from `first` on.
std::vector<std::string> LevelFiles(const char* suffix, int first = 0) {
    std::vector<std::string> files;
    for (int level = first; level < 5; ++level)
        files.push_back("dataQX/properties/level/Level_0" + std::to_string(level) + suffix + ".xml");
    return files;
}

// The pictures, and where each level's background paints its pieces of furniture.
TEST(GeneratedByHotelart, CommittedFilesAreUpToDate) {
    std::vector<std::string> owned = {"dataQX/images/hotel"};
    for (const std::string& pieces : LevelFiles("_Pieces")) owned.push_back(pieces);
    ExpectUpToDate({{"hotelart dataQX"}, {}, {}, owned, {}});
}

// stagegen and levelgen rewrite their rows of the text table in place: the
// committed table must be what each of them makes of it. They share the level
// folder with the files kept by hand. The cutscenes of the first days and the
// last one, before the credits, are kept by hand.
TEST(GeneratedByStagegen, CommittedFilesAreUpToDate) {
    std::vector<std::string> owned = LevelFiles("_Stages");
    for (const char* path : {"dataQX/properties/level/Level_00_Tutorial.xml", "dataQX/properties/cutscene",
                             "dataQX/properties/localized/Text.xml"})
        owned.push_back(path);
    ExpectUpToDate(
        {{"stagegen dataQX"},
         {"dataQX/properties/localized/Text.xml"},
         {},
         owned,
         {"dataQX/properties/cutscene/Cutscene_00_00.xml", "dataQX/properties/cutscene/Cutscene_00_01.xml",
          "dataQX/properties/cutscene/PostCutscene_00_00.xml", "dataQX/properties/cutscene/PostCutscene_04_09.xml"}});
}

// The first two levels' scene files are kept by hand; every level's rooms are levelgen's.
TEST(GeneratedByLevelgen, CommittedFilesAreUpToDate) {
    std::vector<std::string> owned = LevelFiles("", 2);
    for (const std::string& rooms : LevelFiles("_Rooms")) owned.push_back(rooms);
    owned.push_back("dataQX/properties/localized/Text.xml");
    ExpectUpToDate({{"levelgen dataQX"}, {"dataQX/properties/localized/Text.xml"}, {}, owned, {}});
}

// atlasgen packs the committed pictures: it runs on a copy of the whole title.
// Its sets share the atlas folder with demoart's title screen and the sets kept by hand.
TEST(GeneratedByAtlasgen, CommittedFilesAreUpToDate) {
    std::vector<std::string> owned;
    for (const char* set : {"CommonGame", "Init"}) {
        owned.push_back(std::string("dataQX/properties/atlases/") + set + ".xml");
        owned.push_back(std::string("dataQX/properties/atlases/textures/") + set + "1.png");
    }
    ExpectUpToDate({{"atlasgen dataQX"}, {"dataQX"}, {}, owned, {}});
}

}  // namespace
