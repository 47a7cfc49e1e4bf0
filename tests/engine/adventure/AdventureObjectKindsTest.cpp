// "item" and "HoItem" scene elements handed to the scene's take-and-use game.
#include "engine/adventure/AdventureObjectKinds.h"

#include <gtest/gtest.h>

#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/engine/adventure/GameTestSupport.h"
#include "tests/support/PixelImage.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

using namespace test;

// A scene without a particle manager reads its "particle" elements with the
// current game's manager, else with the one of its game logic.
TEST(AdventureObjectKinds, ParticlesUseTheCurrentGamesManagerElseTheSceneGameLogics) {
    RegisterAnimationObjectKinds();
    RegisterAdventureObjectKinds();
    GameFixture f;
    GiveParticles(f);
    const testfiles::fs::path folder = testfiles::FreshFolder("adventure_kinds_particle");
    // Load is given the bare name "s.xml", so the folder written to must be the current one.
    testfiles::ScopedCurrentFolder cwd(folder);
    testfiles::WriteBytes(folder / "s.xml",
                          "<scene><root><particle name=\"Glow\" Path=\"PARTICLE_SPARK\"/></root></scene>");
    // With neither source the element yields no object; the current game alone or the scene's
    // logic alone is enough.
    const struct {
        bool current, logic, read;
    } rows[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const auto& row : rows) {
        // Message writes a bool as a word, so a failure in the second row is traced as
        // "truefalse".
        SCOPED_TRACE(testing::Message() << row.current << row.logic);
        // Set, like the game logic below, before Load, because the manager is looked for while the
        // elements are read.
        SetCurrentGamesBase(row.current ? f.game.get() : nullptr);
        const boost::shared_ptr<Scene> scene = Scene::Create();
        if (row.logic) scene->SetGameLogic(f.game.get());
        ASSERT_TRUE(scene->Load("s.xml"));
        EXPECT_EQ(static_cast<bool>(scene->GetObject("_root.Glow")), row.read);
        EXPECT_EQ(f.game->GetParticleManager()->GetCount(), 0);  // the clip owns the system
    }
    // The current game is set from a plain pointer that does not keep it alive, so it is cleared
    // before the fixture destroys the game.
    SetCurrentGamesBase(nullptr);
}

// The same file is loaded twice: first into a scene with no game, then into one whose game has a
// current sub-game. Only the second load may turn the elements into items and a list entry.
TEST(AdventureObjectKinds, ItemsGoToTheTakeAndUseGameOnlyWhenTheSceneHasOne) {
    RegisterAdventureObjectKinds();
    GameFixture f;
    // The ids the file uses for pictures get 8 by 8 images. KEY_HINT is left out because it is a
    // text id, read back below through GetClickHintTextId.
    for (const char* id : {"KEY_LAY", "KEY_ICON", "KEY_TEX", "COIN_IMG"})
        f.env.images->images[id].reset(new PixelImage(8, 8));
    const testfiles::fs::path folder = testfiles::FreshFolder("adventure_kinds");
    testfiles::ScopedCurrentFolder cwd(folder);
    testfiles::WriteBytes(folder / "s.xml",
                          "<scene><variables>"
                          "<struct name=\"KeyDef\" Lay=\"KEY_LAY\" Icon=\"KEY_ICON\" Tex=\"KEY_TEX\" Hint=\"KEY_HINT\"/>"
                          "</variables><root>"
                          "<item name=\"key\" def=\"KeyDef\" type=\"tool\" transx=\"30\" transy=\"40\"/>"
                          "<item name=\"spare\" def=\"KeyDef\" bNoMaskCollision=\"true\" bEnabled=\"false\"/>"
                          "<HoItem name=\"coin\" Path=\"COIN_IMG\" HoList=\"finds\" InvNameID=\"COIN\"/>"
                          "</root></scene>");

    // Without a game the elements are plain clips.
    const boost::shared_ptr<Scene> plain = Scene::Create();
    ASSERT_TRUE(plain->Load("s.xml"));
    EXPECT_TRUE(plain->GetObject("_root.key"));
    // The clip exists but holds nothing, so the element was read without an item being made.
    EXPECT_FALSE(plain->GetObject("_root.key")->GetContent());

    const boost::shared_ptr<Scene> scene = Scene::Create();
    // Sub-game, current scene and game logic are joined up before Load, as the items are made
    // during it. The test leaves the container empty; the check after loading shows that reading
    // the items created it.
    boost::shared_ptr<TakeUseGamesBase::sSubGame> sub(new TakeUseGamesBase::sSubGame);
    sub->scene = scene;
    f.game->SetCurrentSubGame(sub);
    f.game->SetCurrentScene(scene.get());
    scene->SetGameLogic(f.game.get());
    ASSERT_TRUE(scene->Load("s.xml"));

    ASSERT_TRUE(sub->container);
    // Two items and one HoItem, in the order of the file, so index 0 is "key" and index 1 is
    // "spare".
    ASSERT_EQ(sub->container->GetObjects().size(), 3u);
    const boost::shared_ptr<Item> key = boost::dynamic_pointer_cast<Item>(sub->container->GetObjects()[0]);
    const boost::shared_ptr<Item> spare = boost::dynamic_pointer_cast<Item>(sub->container->GetObjects()[1]);
    // An assert rather than an expect, as both pointers are followed below.
    ASSERT_TRUE(key && spare);
    EXPECT_EQ(key->GetType(), "tool");
    EXPECT_EQ(key->GetClickHintTextId(), "KEY_HINT");
    EXPECT_EQ(key->GetTransform()->GetTranslation().x, 30.0f);  // placed at its clip
    EXPECT_FALSE(key->GetUseHitMask());                         // the mask dropped
    EXPECT_TRUE(spare->GetUseHitMask());                        // kept by bNoMaskCollision
    // From bEnabled="false" in the file.
    EXPECT_FALSE(spare->IsActive());

    // Nobody registered a list here: the HoList attribute of "coin" alone brings "finds" into
    // being, makes it the active one and puts one object in it.
    ASSERT_TRUE(f.game->GetActiveHoList());
    EXPECT_EQ(f.game->GetActiveHoList()->GetName(), "finds");
    EXPECT_EQ(f.game->GetActiveHoList()->GetObjectCount(), 1);
    // The list's name is also left in the scene as a variable.
    ASSERT_TRUE(scene->GetVariable("HO_LIST_NAME"));
    EXPECT_EQ(scene->GetVariable("HO_LIST_NAME")->value, "finds");

    // The sub-game gives up its container and its scene while the game is still alive, then the
    // game lets go of the sub-game, so nothing of them waits for the fixture's teardown.
    sub->container.reset();
    sub->scene.reset();
    f.game->SetCurrentSubGame(boost::shared_ptr<TakeUseGamesBase::sSubGame>());
}

}  // namespace
}  // namespace Kelm
