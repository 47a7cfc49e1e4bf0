/*
 * Runs the figure tool in-process and checks its exit code, its messages, the files it leaves and
 * how the engine uses them. Figureart wraps each run and hands back a ToolRun. Three tests then go
 * on to the engine: they make a FigureData on the data folder, load the figure's manifest, write a
 * small Level.xml that includes the figure and look its clip up in the loaded scene. Two of those
 * also give the clip to a TCharacter and compare its hit test or its tints with the pixels of the
 * written sheets. The other tests stay with files, exit codes and messages.
 */
#include "tools/figureart/FigureArt.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/graphics/ImageLib.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "game/model/Character.h"
#include "tests/support/PixelImage.h"
#include "tests/support/ResourceTestSupport.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = Kelm::testfiles::fs;
using KelmTools::RunFigureArt;

struct ToolRun {
    int code = 0;
    std::string out, err;
};

// The arguments start with the output folder, without a program name before it. The tool writes to
// string streams, so a test can search its messages and show them when a check fails.
ToolRun Figureart(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    ToolRun run;
    run.code = RunFigureArt(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Width and height from a PNG's header, and its colour type.
bool PngHeader(const fs::path& file, uint32_t& width, uint32_t& height, int& colorType) {
    const std::string bytes = Kelm::testfiles::ReadBytes(file);
    // The colour type sits at byte 25, so 26 bytes are the least that can be read below. The
    // signature's first byte is not a letter, so the comparison starts at byte 1.
    if (bytes.size() < 26 || bytes.compare(1, 3, "PNG") != 0) return false;
    // PNG stores its numbers with the high byte first. Each char goes through uint8_t before it is
    // widened, since a signed char of 0x80 or more would otherwise spread its sign over the higher
    // bytes. The bytes 00 00 00 3C give 60.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    width = be32(16);
    height = be32(20);
    colorType = uint8_t(bytes[25]);
    return true;
}

// Names come in child order, each followed by a space, so the expected strings end with a space
// too.
std::string ChildNames(const boost::shared_ptr<Kelm::Clip>& clip) {
    std::string names;
    for (const auto& child : clip->GetChildren()) names += child->GetName() + " ";
    return names;
}

// A data folder (the parent of "images/figures") as current folder, with the
// fake renderer and a resource manager in place, for loading a figure's level.
struct FigureData {
    explicit FigureData(const fs::path& dataRoot) : cwd(dataRoot), resources(new Kelm::test::TestResourceManager) {
        scoped.system.mRenderer.reset(new Kelm::test::FakeRenderer(loads));
        scoped.system.mResourceManager = resources;
    }
    // Members are built in this order and destroyed in reverse: the log outlives the system whose
    // renderer was given it, and the current folder is the last to be let go.
    Kelm::testfiles::ScopedCurrentFolder cwd;
    Kelm::test::LoadLog loads;
    Kelm::test::ScopedSystem scoped;
    // The same manager that the system holds, kept here so that tests can load manifests and
    // groups into it.
    boost::shared_ptr<Kelm::test::TestResourceManager> resources;
};

TEST(FigureArt, WritesSheetsManifestAndAnIncludableTemplate) {
    const fs::path folder = Kelm::testfiles::FreshFolder("figure") / "data" / "images" / "figures";
    // The colours mix upper and lower case to show that hex digits are taken either way. Three
    // actions in three directions make nine animations.
    const ToolRun run = Figureart({folder.string(), "Hero", "--actions", "Idle,Walk,Joy", "--directions",
                               "Right,Left,UpRight", "--size", "20x30", "--cels", "3", "--colors", "ff0000,00Ff00"});
    ASSERT_EQ(run.code, 0) << run.err;

    uint32_t width = 0, height = 0;
    int colorType = 0;
    ASSERT_TRUE(PngHeader(folder / "Hero_Walk_UpRight.png", width, height, colorType));
    EXPECT_EQ(width, 60u);  // three cels in a row
    EXPECT_EQ(height, 30u);
    EXPECT_EQ(colorType, 6);  // RGBA: the figure's outline is its alpha
    EXPECT_TRUE(fs::exists(folder / "Hero_Joy_Left.png"));

    const std::string manifest = Kelm::testfiles::ReadBytes(folder / "HeroManifest.xml");
    // The manifest names its folder from the data root on, not by the longer path given to the
    // tool, because the engine resolves it with the data folder as current folder.
    EXPECT_NE(manifest.find("<SetDefaults path=\"images/figures\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("<Image path=\"Hero_Idle_Right\" id=\"IMAGE_HERO_IDLE_RIGHT\" cols=\"3\""),
              std::string::npos)
        << manifest;

    // With the manifest loaded, a level whose library includes the figure gets the template clip.
    const fs::path dataRoot = folder.parent_path().parent_path();
    // From here relative names such as Level.xml resolve in the data folder. Paths built from
    // dataRoot are still used afterwards, so they must be absolute.
    FigureData data(dataRoot);
    ASSERT_TRUE(data.resources->LoadManifest("images/figures/HeroManifest.xml")) << data.resources->GetErrorText();
    Kelm::testfiles::WriteBytes(dataRoot / "Level.xml",
                                "<scene><library><include name=\"images/figures/Hero.xml\"/></library><root/></scene>");
    const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    ASSERT_TRUE(scene->Load("Level.xml"));
    // The level's root is empty, so the clip is looked up in the library and not under _root.
    const boost::shared_ptr<Kelm::Clip> hero = scene->GetObject("_library.Hero");
    ASSERT_TRUE(hero);
    // Actions form the outer order and directions the inner one, both as listed on the command
    // line.
    EXPECT_EQ(ChildNames(hero),
              "AnimIdleRight AnimIdleLeft AnimIdleUpRight AnimWalkRight AnimWalkLeft AnimWalkUpRight AnimJoyRight "
              "AnimJoyLeft AnimJoyUpRight ");
}

// A figure stands with its feet on its clip's position; its hit test answers
// over the picture (48 x 72 above the feet), not below the feet nor in the
// picture's height above it.
TEST(FigureArt, FigureStandsOnItsPositionAndIsHitOverItsPicture) {
    const fs::path folder = Kelm::testfiles::FreshFolder("standing") / "data" / "images" / "figures";
    ASSERT_EQ(Figureart({folder.string(), "Guest", "--actions", "Idle", "--size", "48x72"}).code, 0);
    const fs::path dataRoot = folder.parent_path().parent_path();
    FigureData data(dataRoot);
    // The fake renderer reads no files, so it is told each sheet's size before the group loads.
    // Without --directions and --cels the figure has Right and Left sheets of four cels, 4 * 48 =
    // 192 wide.
    for (const char* sheet : {"images/figures/Guest_Idle_Right", "images/figures/Guest_Idle_Left"})
        data.loads.sizes[sheet] = {4 * 48, 72};
    ASSERT_TRUE(data.resources->LoadManifest("images/figures/GuestManifest.xml")) << data.resources->GetErrorText();
    ASSERT_TRUE(data.resources->LoadGroupNow("FigureGuest"));
    Kelm::testfiles::WriteBytes(dataRoot / "Level.xml",
                                "<scene><library><include name=\"images/figures/Guest.xml\"/></library>"
                                "<root><import name=\"Guest\" id=\"Guest\" transx=\"100\" transy=\"300\"/></root>"
                                "</scene>");
    const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    ASSERT_TRUE(scene->Load("Level.xml"));
    const boost::shared_ptr<Kelm::Clip> clip = scene->GetObject("_root.Guest");
    ASSERT_TRUE(clip);
    const boost::shared_ptr<TCharacter> guest(new TCharacter);
    // The character receives its own shared pointer. The game and the configuration stay empty, as
    // the hit test needs neither.
    guest->Init(guest, boost::weak_ptr<IGame>(), clip, boost::shared_ptr<TCharacterConfig>());
    const boost::shared_ptr<Kelm::Clip> idle = guest->FindAnimation(1, 1);
    ASSERT_TRUE(idle);
    // Drawn centred half a picture above the feet: its bottom edge is the feet.
    EXPECT_FLOAT_EQ(idle->GetAbsolutePosition().y, 300.0f - 36.0f);
    // The sheet's first cel with its real pixels: the fake renderer reads none.
    Kelm::PixelBuffer pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Kelm::LoadImageFile((folder / "Guest_Idle_Right.png").string(), pixels, width, height, false));
    ASSERT_EQ(width, 4 * 48);
    const boost::shared_ptr<Kelm::test::PixelImage> cel(new Kelm::test::PixelImage(48, 72));
    // Rows step by the sheet's width, not the cel's: the cel's last pixel (47, 71) is at 71 * 192
    // + 47 = 13679. With x below 48 the other cels are left out.
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 48; ++x) cel->At(x, y) = pixels[static_cast<size_t>(y) * width + x];
    // The content is swapped before the hit map is made, so that the mask comes from the drawn
    // pixels.
    idle->SetContentDerived(boost::shared_ptr<Kelm::TImageExRenderable>(new Kelm::TImageExRenderable(cel)));
    ASSERT_TRUE(guest->CreateHitMapFromClip(idle));
    EXPECT_TRUE(guest->HitTest(100, 300 - 40));   // the body, by its mask
    EXPECT_FALSE(guest->HitTest(100, 300 + 10));  // below the feet
    guest->ReleaseImageHitMaps();  // the picture's box, whatever its pixels
    // The box runs from 300 - 72 = 228 up to, but not including, 300: rows 228 and 299 hit, 227
    // and 300 miss.
    const struct {
        int y;
        bool hit;
    } rows[] = {{299, true}, {280, true}, {264, true}, {228, true}, {227, false}, {200, false}, {300, false},
                {320, false}};
    for (const auto& row : rows) EXPECT_EQ(guest->HitTest(100, row.y), row.hit) << "y " << row.y;
    // Across, the box is centred on x 100: from 100 - 24 = 76 up to, but not including, 124.
    EXPECT_TRUE(guest->HitTest(77, 280));
    EXPECT_FALSE(guest->HitTest(124, 280));
}

// With the shirt left to the character's colour, colouring the figure tints
// the shirt's own sheet and nothing else: face, hair and trousers keep their
// colours, and the shirt sheet holds only the shirt as it shows.
TEST(FigureArt, ATintedShirtTakesTheCharactersColourAloneAndLeavesTheFace) {
    const fs::path folder = Kelm::testfiles::FreshFolder("tinted") / "data" / "images" / "figures";
    ASSERT_EQ(Figureart({folder.string(), "Walker", "--actions", "Idle,Walk", "--directions", "Right,DownLeft",
                         "--size", "48x72", "--tinted-shirt"})
                  .code,
              0);
    const fs::path dataRoot = folder.parent_path().parent_path();
    FigureData data(dataRoot);
    // Each action and direction has a figure sheet and a shirt sheet, 2 * 2 * 2 = 8 sizes in all.
    for (const char* action : {"Idle", "Walk"})
        for (const char* direction : {"Right", "DownLeft"})
            for (const char* layer : {"", "_Shirt"})
                data.loads.sizes[std::string("images/figures/Walker_") + action + "_" + direction + layer] = {4 * 48, 72};
    ASSERT_TRUE(data.resources->LoadManifest("images/figures/WalkerManifest.xml")) << data.resources->GetErrorText();
    ASSERT_TRUE(data.resources->LoadGroupNow("FigureWalker"));
    Kelm::testfiles::WriteBytes(dataRoot / "Level.xml",
                                "<scene><library><include name=\"images/figures/Walker.xml\"/></library>"
                                "<root><import name=\"Walker\" id=\"Walker\" transx=\"100\" transy=\"300\"/></root>"
                                "</scene>");
    const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    ASSERT_TRUE(scene->Load("Level.xml"));
    const boost::shared_ptr<Kelm::Clip> clip = scene->GetObject("_root.Walker");
    ASSERT_TRUE(clip);
    // The shirts add no animations of their own; they hang below each animation's Normal clip.
    // This check also reports an empty clip, which the loop below would pass without testing
    // anything.
    EXPECT_EQ(ChildNames(clip), "AnimIdleRight AnimIdleDownLeft AnimWalkRight AnimWalkDownLeft ");
    const boost::shared_ptr<TCharacter> walker(new TCharacter);
    walker->Init(walker, boost::weak_ptr<IGame>(), clip, boost::shared_ptr<TCharacterConfig>());
    walker->SetColorId(3);
    const Kelm::Color white(255, 255, 255, 255), blue(0, 50, 190, 255);
    // A missing clip, or one whose content is no picture, gives a colour that is neither white nor
    // blue, so the comparison fails instead of a null pointer being followed.
    const auto tintOf = [](const boost::shared_ptr<Kelm::Clip>& c) {
        const auto picture = c ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(c->GetContent())
                               : boost::shared_ptr<Kelm::TImageExRenderable>();
        return picture ? picture->GetTint() : Kelm::Color(1, 2, 3, 4);
    };
    for (const auto& animation : clip->GetChildren()) {
        SCOPED_TRACE(animation->GetName());
        const boost::shared_ptr<Kelm::Clip> normal = animation->FindChild("Normal");
        ASSERT_TRUE(normal);
        EXPECT_TRUE(tintOf(normal) == white);
        EXPECT_TRUE(tintOf(normal->FindChild("Shirt")) == blue);
    }
    // The walk toward the viewer: the face (default skin F0C8A0) is on the
    // figure's sheet and not on the shirt's; every shirt pixel is the figure's
    // own pixel there, in greys that the tint turns into the colour.
    Kelm::PixelBuffer figure, shirt;
    int width = 0, height = 0, shirtWidth = 0, shirtHeight = 0;
    ASSERT_TRUE(Kelm::LoadImageFile((folder / "Walker_Walk_DownLeft.png").string(), figure, width, height, false));
    ASSERT_TRUE(
        Kelm::LoadImageFile((folder / "Walker_Walk_DownLeft_Shirt.png").string(), shirt, shirtWidth, shirtHeight, false));
    // Equal sizes let one index stand for the same spot on both sheets in the loop below.
    ASSERT_EQ(shirtWidth, width);
    ASSERT_EQ(shirtHeight, height);
    int skin = 0, shirtPixels = 0;
    for (size_t i = 0; i < figure.size(); ++i) {
        const uint32_t f = figure[i], t = shirt[i];
        if ((f & 0xFFFFFFu) == 0xA0C8F0u || (f & 0xFFFFFFu) == 0xF0C8A0u) {  // either byte order
            ++skin;
            EXPECT_EQ(t >> 24, 0u) << "face pixel " << i << " on the shirt sheet";
        }
        // A transparent shirt pixel shows nothing, so its colour is not compared.
        if (t >> 24 == 0) continue;
        ++shirtPixels;
        // The whole 32 bits are compared, so alpha must match as well as colour.
        EXPECT_EQ(t, f) << i;
        EXPECT_TRUE((t & 0xFF) == (t >> 8 & 0xFF) && (t & 0xFF) == (t >> 16 & 0xFF)) << std::hex << t;
    }
    // The lower bounds keep the loop from passing on blank sheets, where none of its checks would
    // run.
    EXPECT_GT(skin, 40);
    EXPECT_GT(shirtPixels, 200);
}

// The direction part drops out of both names: the sheet is Cat_Walk.png and the animation
// AnimWalk.
TEST(FigureArt, WithoutDirectionsOneSheetPerAction) {
    const fs::path folder = Kelm::testfiles::FreshFolder("plain");
    ASSERT_EQ(Figureart({folder.string(), "Cat", "--actions", "Walk", "--directions", ""}).code, 0);
    EXPECT_TRUE(fs::exists(folder / "Cat_Walk.png"));
    EXPECT_NE(Kelm::testfiles::ReadBytes(folder / "Cat.xml").find("name=\"AnimWalk\""), std::string::npos);
    // Defaults: Idle and Walk, Right and Left, 4 cels of 32 x 48.
    ASSERT_EQ(Figureart({folder.string(), "Dog"}).code, 0);
    uint32_t width = 0, height = 0;
    int colorType = 0;
    ASSERT_TRUE(PngHeader(folder / "Dog_Idle_Left.png", width, height, colorType));
    EXPECT_EQ(width, 128u);
    EXPECT_EQ(height, 48u);
}

TEST(FigureArt, BadArgumentsExitTwoNamingThem) {
    // Each row pairs arguments with the text the error must contain. In a list only the faulty
    // entry is named, in its quotes: "Dance" and not "Idle,Dance". An option that lacks its value
    // is looked for without quotes.
    const struct {
        std::vector<std::string> args;
        const char* named;
    } rows[] = {
        {{"out", "Hero", "--actions", "Idle,Dance"}, "\"Dance\""},
        {{"out", "Hero", "--directions", "Right,Sideways"}, "\"Sideways\""},
        {{"out", "Hero", "--colors", "12345G"}, "\"12345G\""},
        {{"out", "Hero", "--size", "4x4"}, "\"4x4\""},
        {{"out", "Hero", "--cels", "0"}, "\"0\""},
        {{"out", "Hero", "--frames", "2"}, "\"--frames\""},
        {{"out", "../Hero"}, "\"../Hero\""},
        {{"out", "Hero", "--cels"}, "--cels"},
        {{"out"}, "usage"},
    };
    for (const auto& row : rows) {
        const ToolRun run = Figureart(row.args);
        EXPECT_EQ(run.code, 2) << row.named;
        EXPECT_NE(run.err.find(row.named), std::string::npos) << run.err;
    }
    // Help that was asked for is a success and goes to the output stream, while the usage text for
    // missing arguments goes to the error stream with code 2.
    const ToolRun help = Figureart({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: figureart OUT NAME"), std::string::npos);
    // Every row above names this same relative folder, so one check covers them all.
    EXPECT_FALSE(fs::exists("out"));  // nothing written on a refusal
}

}  // namespace
