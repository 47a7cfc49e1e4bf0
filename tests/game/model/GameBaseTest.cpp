// The game screen base: Escape and the in-game menu, which particle system a
// name starts, the manager's limit, the elapsed time.
#include <gtest/gtest.h>

#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/shell/System.h"
#include "engine/resources/PlayerProfile.h"
#include "game/model/GameBase.h"
#include "tests/game/framework/MenuTestSupport.h"
#include "tests/game/model/GameAppTestSupport.h"

namespace {

using Kelm::Clip;
using Kelm::Scene;
using Kelm::TParticleControler;
using PFX::pfxParticleSystem;
typedef boost::shared_ptr<pfxParticleSystem> SystemPtr;

// Each call returns a separate object, so a test can tell by pointer whether a spawn took an
// emitter's own system or had a new one made.
SystemPtr MakeEndlessSystem() {
    SystemPtr s(new pfxParticleSystem);
    PFX::TPfxParticleSystemInfo& d = s->GetInfo();
    d.nEmission = 30;
    d.fLifetime = -1;
    d.fParticleLifeMin = d.fParticleLifeMax = 0.1f;
    d.m_colorsActive = 2;
    return s;
}

// Counts the systems it makes from "SPARK"; knows no other name.
class CountingResources : public Kelm::ResourceManager {
public:
    // An unknown name throws before the counter moves, so made holds successful lookups only. The
    // spawn of "NONE" below relies on the screen not letting this exception out.
    SystemPtr GetParticle(const std::string& id) override {
        if (id != "SPARK") throw Kelm::ResourceManagerException("Particle resource not found: " + id);
        ++made;
        return MakeEndlessSystem();
    }
    int made = 0;
};

// A game screen with its owner and a System of its own, which it installs as the global instance.
// Only one may live at a time: a second would replace the instance, and whichever ended first
// would clear it for both.
struct GameScreen {
    GameScreen() : owner(new menutest::FakeOwner), screen(new TGameBase) {
        // The System's pointer owns the resources; the raw member is a borrowed view for reading
        // the counter, valid as long as system lives.
        system.mResourceManager.reset(resources = new CountingResources);
        Kelm::System::SetInstance(&system);
        EXPECT_TRUE(screen->Init(screen, owner, "ignored.xml"));
        screen->LoadLayout();
    }
    // The screen and then the owner's manager are released while the System instance is still set,
    // so their destructors can reach it. The instance is cleared last because it points at a
    // member that is about to be destroyed.
    ~GameScreen() {
        screen.reset();
        owner->manager.reset();
        Kelm::System::SetInstance(nullptr);
    }
    // The emitter has a system of its own that never came from the resources, so finding it leaves
    // the made counter at 0.
    boost::shared_ptr<TParticleControler> AddEmitter(const Clip::Ptr& parent, const std::string& name) {
        boost::shared_ptr<TParticleControler> c(new TParticleControler(MakeEndlessSystem(), false));
        parent->AddChild(c, name);
        return c;
    }
    int Count() const { return screen->GetParticleManager()->GetCount(); }

    Kelm::System system;
    CountingResources* resources = nullptr;
    boost::shared_ptr<menutest::FakeOwner> owner;
    boost::shared_ptr<TGameBase> screen;
};

TEST(GameBase, InitIgnoresTheLayoutAndCountsTimeFromZero) {
    GameScreen g;
    EXPECT_TRUE(g.screen->GetLayoutPath().empty());
    ASSERT_TRUE(g.screen->GetParticleManager());
    g.screen->Update(0.25f);
    g.screen->Update(0.5f);
    EXPECT_FLOAT_EQ(g.screen->GetElapsedTime(), 0.75f);
    // A second Init on the same screen starts the time again: 0.25 + 0.5 has given 0.75, and it
    // must drop to 0.
    g.screen->Init(g.screen, g.owner, std::string());
    EXPECT_EQ(g.screen->GetElapsedTime(), 0.0f);
}

TEST(GameBase, EscapeOpensTheInGameMenuOnlyOnceTheManagerStarted) {
    menutest::ScopedIndexedFactories factories;
    GameScreen g;
    g.screen->OnKey(27);  // no manager at all
    g.owner->manager = TMenuManager::Create(EMenuId::ID_MAIN, g.owner);
    // The manager exists but has not started, so Escape must leave the stack at the single entry
    // it has had since its creation.
    g.owner->manager->SetInitialised(false);
    g.screen->OnKey(27);
    EXPECT_EQ(g.owner->manager->GetStack().size(), 1u);
    g.owner->manager->SetInitialised(true);
    // Another key (13, Enter) leaves the stack alone even with the manager started, so the entry
    // that follows comes from Escape.
    g.screen->OnKey(13);
    EXPECT_EQ(g.owner->manager->GetStack().size(), 1u);
    g.screen->OnKey(27);
    ASSERT_EQ(g.owner->manager->GetStack().size(), 2u);
    EXPECT_TRUE(g.owner->manager->GetStack()[1].overlay);
    EXPECT_EQ(menutest::FakeOwner::Name(g.owner->manager->GetStack()[1].screen.get()), "4");
}

TEST(GameBase, SpawnPrefersTheFullPathThenTheRootChildThenTheResource) {
    GameScreen g;
    const boost::shared_ptr<Scene> scene = g.screen->GetLayoutScene();
    const auto child = g.AddEmitter(scene->GetRoot(), "SPARK");
    // A root child of the resource's name: its system, no new one.
    g.screen->SpawnParticle("SPARK", 1, 2);
    ASSERT_EQ(g.Count(), 1);
    EXPECT_EQ(g.screen->GetParticleManager()->GetSystem(0), child->GetSystem());
    EXPECT_EQ(g.resources->made, 0);
    // The full path names the same object.
    g.screen->GetParticleManager()->RemoveAll();
    // The manager was emptied just before, so the count of 1 and slot 0 can only come from this
    // spawn by full path.
    g.screen->SpawnParticleAt("_root.SPARK", Kelm::KelmVector2(3, 4));
    ASSERT_EQ(g.Count(), 1);
    EXPECT_EQ(g.screen->GetParticleManager()->GetSystem(0), child->GetSystem());
    // A name only the resources know, and one nobody knows.
    g.screen->GetParticleManager()->RemoveAll();
    // As long as the root child exists it wins over the resource of the same name, so it has to go
    // before the lookup can reach the resources.
    scene->GetRoot()->RemoveChild(scene->GetRoot()->FindChild("SPARK"));
    g.screen->PlayParticleInScene("SPARK", 5, 6);
    g.screen->SpawnParticle("NONE", 5, 6);
    // Two requests leave one system: "SPARK" is made by the resources, while "NONE" throws there
    // and adds nothing.
    EXPECT_EQ(g.Count(), 1);
    EXPECT_EQ(g.resources->made, 1);
}

TEST(GameBase, RestartFindsOnlyParticleControllers) {
    GameScreen g;
    const boost::shared_ptr<Scene> scene = g.screen->GetLayoutScene();
    const auto emitter = g.AddEmitter(scene->GetRoot(), "fx");
    // A clip that exists but has no content, so that a failed search for it differs from one for a
    // missing name.
    const Clip::Ptr plain = scene->GetRoot()->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "plain");
    EXPECT_EQ(FindParticleControler(scene, "_root.fx"), emitter);
    EXPECT_FALSE(FindParticleControler(scene, "_root.plain"));
    EXPECT_FALSE(FindParticleControler(scene, "_root.missing"));
    EXPECT_FALSE(FindParticleControler(boost::shared_ptr<Scene>(), "_root.fx"));
    EXPECT_FALSE(GetParticleControler(plain));
    EXPECT_EQ(emitter->GetSystem()->GetAge(), pfxParticleSystem::kStopped);
    g.screen->PlayParticle("_root.fx");
    EXPECT_NE(emitter->GetSystem()->GetAge(), pfxParticleSystem::kStopped);
    g.screen->PlayParticle("_root.plain");  // nothing to restart
}

TEST(GameBase, SpawnsBeyondOneHundredAreDroppedUntilSomeFinish) {
    GameScreen g;
    // One spawn more than the hundred in the test's name; the surplus one is dropped without an
    // error and the count stops at kSlots.
    for (int i = 0; i < 101; ++i) g.screen->SpawnParticle("SPARK", 0, 0);
    EXPECT_EQ(g.Count(), PFX::pfxParticleManager::kSlots);
    // Removing one system leaves kSlots - 1, and the next spawn fills that place again, so
    // reaching the limit does not block later spawns.
    g.screen->GetParticleManager()->RemoveSystem(g.screen->GetParticleManager()->GetSystem(0));
    g.screen->SpawnParticle("SPARK", 0, 0);
    EXPECT_EQ(g.Count(), PFX::pfxParticleManager::kSlots);
}

}  // namespace

// Leaving a game screen writes the current profile to disk, only when the
// screen belongs to the game's application.
namespace {

using gametest::ApplicationOwner;

// Loads the profile afresh from its files instead of asking the current one, so a value set only
// in memory does not show. "<unreadable>" means the load failed, "<absent>" that it worked but the
// key is not in the file.
std::wstring StoredOnDisk(Kelm::testing_support::ProfileTestEnvironment& env) {
    boost::shared_ptr<Kelm::PlayerProfile> read;
    std::wstring value = L"<unreadable>";
    if (env.manager->LoadProfile(read, std::wstring(L"Ann")) && read) read->GetValue("1.Mark", value, L"<absent>");
    return value;
}

TEST(GameBase, DestructionSavesTheProfileOnlyForTheGameApplication) {
    Kelm::testing_support::ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    const boost::shared_ptr<gametest::TestApplication> app = gametest::TestApplication::Make();
    ASSERT_TRUE(app);
    app->CreateManagers();
    ASSERT_TRUE(Kelm::GetCurrentPlayerProfile());
    // The unowned pass has to come first: it expects no mark on disk, and after the owned pass the
    // file would already hold "saved".
    for (const bool owned : {false, true}) {
        SCOPED_TRACE(owned);
        boost::shared_ptr<ApplicationOwner> owner(new ApplicationOwner);
        // Without this the owner's application stays null, which is how the screen sees that it
        // does not belong to the game.
        if (owned) owner->application = app.get();
        boost::shared_ptr<TGameBase> screen(new TGameBase);
        ASSERT_TRUE(screen->Init(screen, owner, std::string()));
        Kelm::GetCurrentPlayerProfile()->SetValue("1.Mark", owned ? L"saved" : L"kept in memory");
        // The save happens in the screen's destructor, so the last reference must go here, before
        // the file is read.
        screen.reset();
        EXPECT_EQ(StoredOnDisk(env), owned ? L"saved" : L"<absent>");
    }
}

}  // namespace
