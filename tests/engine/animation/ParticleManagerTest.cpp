// The particle manager: slots, automatic removal, hiding, spawning by name; and
// the resource manager's particle lookups.
#include <gtest/gtest.h>

#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleElement.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/resources/ResourceManager.h"
#include "engine/io/XMLParser.h"
#include "engine/shell/System.h"
#include "tests/engine/animation/ParticleTestSupport.h"

namespace Kelm {
namespace {

using PFX::pfxParticleManager;
using PFX::pfxParticleSystem;
typedef boost::shared_ptr<pfxParticleSystem> SystemPtr;

// Emits 30 per second for the lifetime; each particle lives `life` seconds.
SystemPtr MakeSystem(float lifetime, float life = 0.1f) {
    SystemPtr s(new pfxParticleSystem);
    PFX::TPfxParticleSystemInfo& d = s->GetInfo();
    // At 30 per second and a fixed step of 1/30 s, each step adds one particle, so even a short
    // update leaves something alive to count.
    d.nEmission = 30;
    d.fLifetime = lifetime;
    // Equal minimum and maximum leave no random spread in the lives, so the tests can say exactly
    // when the last particle is gone.
    d.fParticleLifeMin = d.fParticleLifeMax = life;
    d.m_colorsActive = 2;
    // The system is returned unstarted; AddSystemAt, SpawnSystem or CreateParticleSystemAt starts
    // it.
    return s;
}

// Stands in for a loaded manifest: one known id gives a new endless system on each call, so the
// spawning code can be tested without files.
class SpawningResources : public ResourceManager {
public:
    boost::shared_ptr<pfxParticleSystem> GetParticle(const std::string& id) override {
        if (id == "PARTICLE_SPARK") return MakeSystem(-1);
        // An unknown id throws with the same text as the real ResourceManager, so callers meet the
        // failure they have to handle in the game.
        throw ResourceManagerException("Particle resource not found: " + id);
    }
};

TEST(ParticleManager, SlotsAreFixedAndKeepTheirOrder) {
    pfxParticleManager m;
    std::vector<SystemPtr> added;
    // Fills all 100 slots, so that the next add is the one that finds no room.
    for (int i = 0; i < 100; ++i) {
        added.push_back(MakeSystem(-1));
        // The manager returns the very pointer it was given, not a copy. It is an ASSERT because
        // the slot numbers below depend on every add having worked.
        ASSERT_EQ(m.AddSystemAt(added.back(), static_cast<float>(i), 0), added.back());
    }
    EXPECT_EQ(added[5]->GetLocation().GetTranslation().x, 5.0f);  // started there
    EXPECT_TRUE(added[5]->IsManaged());
    const SystemPtr extra = MakeSystem(-1);
    // The 101st system is refused with a null result, and the refusal must leave it as it was:
    // neither started nor marked as managed.
    EXPECT_FALSE(m.AddSystemAt(extra, 1, 1));
    EXPECT_EQ(extra->GetAge(), pfxParticleSystem::kStopped);  // not started
    EXPECT_FALSE(extra->IsManaged());
    // Removing the first: the others move down with their flags.
    m.SetSystemHidden(added[2], true);
    // added[2] was hidden in slot 2. After the removal it sits in slot 1, so its flag must be
    // found at 1 and slot 0 must be active; a flag left behind in slot 2 would hide the wrong
    // system.
    m.RemoveSystem(added[0]);
    EXPECT_EQ(m.GetCount(), 99);
    EXPECT_EQ(m.GetSystem(0), added[1]);
    EXPECT_EQ(m.GetSystem(1), added[2]);
    EXPECT_TRUE(m.IsActive(0));
    EXPECT_FALSE(m.IsActive(1));
    // The one remaining reference is the test's own vector. A stale pointer in a vacated slot
    // would keep the count at 2.
    EXPECT_EQ(added[0].use_count(), 1);  // the manager let go
    m.RemoveSystem(added[0]);             // not held: nothing
    EXPECT_EQ(m.GetCount(), 99);
    m.RemoveAll();
    EXPECT_EQ(m.GetCount(), 0);
    // RemoveAll has to release the pointers as well as reset the count.
    EXPECT_EQ(added[1].use_count(), 1);
}

TEST(ParticleManager, UpdateDropsFinishedSystemsAndGoesOn) {
    pfxParticleManager m;
    const SystemPtr ends = MakeSystem(0.05f), endless = MakeSystem(-1), paused = MakeSystem(0.05f),
                    kept = MakeSystem(0.05f), hidden = MakeSystem(0.05f), after = MakeSystem(-1);
    // The slots are ends 0, endless 1, paused 2, kept 3, hidden 4, after 5. Each system that will
    // be dropped stands directly before one that stays, which is where a removal loop could skip
    // an entry.
    for (const SystemPtr& s : {ends, endless, paused, kept, hidden, after}) m.AddSystemAt(s, 0, 0);
    kept->SetKeepAlive(true);
    m.SetSystemHidden(hidden, true);
    // The 0.05 s emitters are over after this, but their particles live 0.1 s, so nothing may be
    // removed yet.
    m.Update(0.1f);
    EXPECT_GT(ends->GetAliveCount(), 0);
    EXPECT_EQ(m.GetCount(), 6);
    paused->SetPaused(true);
    m.Update(0.45f);  // the lifetimes are over and the particles have died
    // Only ends and hidden go. Being paused or kept alive holds a finished system in its slot,
    // while being hidden does not.
    ASSERT_EQ(m.GetCount(), 4);
    EXPECT_EQ(m.GetSystem(0), endless);
    EXPECT_EQ(m.GetSystem(1), paused);
    EXPECT_EQ(m.GetSystem(2), kept);
    EXPECT_EQ(m.GetSystem(3), after);
    // The systems moved down into a freed slot were updated in the same call.
    // A system updated with both calls, and one with the first only, tell them apart.
    const SystemPtr both = MakeSystem(-1), first = MakeSystem(-1);
    // These two run outside the manager with the same time slices and serve as references. 0.55 s
    // is 16 steps of 1/30 s with about 0.0167 s left over, whereas 0.1 s lies almost exactly on a
    // step boundary.
    both->Update(0.1f);
    both->Update(0.45f);
    first->Update(0.1f);
    // Without this difference, the comparison below would pass even for a system that missed the
    // second update.
    ASSERT_NE(both->GetStepTime(), first->GetStepTime());
    // The leftover step time advances for a paused system too, so all four survivors must match
    // the reference.
    for (const SystemPtr& s : {endless, paused, kept, after}) EXPECT_EQ(s->GetStepTime(), both->GetStepTime());
    EXPECT_GT(after->GetAliveCount(), 0);
}

TEST(ParticleManager, SpawnByNameAndResourceLookups) {
    System system;
    system.mResourceManager.reset(new SpawningResources);
    // The particle manager is handed no resource manager, so its lookup by name depends on this
    // global instance being set first.
    System::SetInstance(&system);
    {
        // The inner block destroys the manager and the systems before the instance is cleared at
        // the end of the test.
        pfxParticleManager m;
        const SystemPtr spark = m.SpawnSystem("PARTICLE_SPARK", 7, 8);
        ASSERT_TRUE(spark);
        EXPECT_EQ(m.GetCount(), 1);
        EXPECT_EQ(spark->GetLocation().GetTranslation().y, 8.0f);
        // The lookup throws for this id, but SpawnSystem turns that into a null result and takes
        // no slot.
        EXPECT_FALSE(m.SpawnSystem("PARTICLE_NONE", 0, 0));
        EXPECT_EQ(m.GetCount(), 1);
        // A system made this way is placed and started but belongs to the caller; no manager
        // updates or removes it.
        const SystemPtr free = PFX::CreateParticleSystemAt("PARTICLE_SPARK", 3, 4);
        ASSERT_TRUE(free);
        EXPECT_FALSE(free->IsManaged());
        // An age of -1 marks a running emitter without end, as opposed to kStopped.
        EXPECT_EQ(free->GetAge(), -1.0f);  // started
        EXPECT_FALSE(PFX::CreateParticleSystemAt("PARTICLE_NONE", 3, 4));
    }
    System::SetInstance(nullptr);
}

TEST(ParticleElement, MakesAStartedControllerOrNothing) {
    System system;
    system.mResourceManager.reset(new SpawningResources);
    System::SetInstance(&system);
    {
        // The common part carries what is independent of the element's own attributes: resource,
        // position, scale and colour.
        ParticleElementCommon common;
        common.path = "PARTICLE_SPARK";
        common.x = 30, common.y = 40;
        common.scaleX = 2;
        common.color = Color(255, 0, 0, 255);
        // An element without attributes shows the defaults: particles move along and the system is
        // not kept alive.
        XMLElement defaults;
        const boost::shared_ptr<TParticleControler> plain = MakeParticleContent(defaults, common);
        ASSERT_TRUE(plain && plain->GetSystem());
        EXPECT_TRUE(plain->GetMoveParticles());
        EXPECT_FALSE(plain->GetSystem()->IsKeepAlive());
        EXPECT_EQ(plain->GetSystem()->GetLocation().GetTranslation().x, 30.0f);
        EXPECT_EQ(plain->GetSystem()->GetScale(), 2.0f);
        // The common colour is pure red, so a green of 0 shows that it reached the system's
        // effective colour.
        EXPECT_EQ(plain->GetSystem()->GetEffectiveColor().g, 0.0f);
        XMLElement e;
        // bInfinite ends up as the keep-alive flag. The attributes use both spellings of a
        // boolean, "true" and "1".
        e.SetAttribute("bInfinite", "true");
        e.SetAttribute("bMoveParticles", "false");
        e.SetAttribute("optional", "1");
        e.SetAttribute("delay", "0.5");
        const boost::shared_ptr<TParticleControler> set = MakeParticleContent(e, common);
        ASSERT_TRUE(set);
        EXPECT_FALSE(set->GetMoveParticles());
        EXPECT_TRUE(set->GetSystem()->IsKeepAlive());
        EXPECT_TRUE(set->GetSystem()->IsOptional());
        EXPECT_EQ(set->GetSystem()->GetAge(), pfxParticleSystem::kStopped);  // waits for its delay
        // 0.6 s exceeds the 0.5 s delay, so this update of the controller is what starts the
        // system.
        set->Update(0.6f);
        EXPECT_EQ(set->GetSystem()->GetAge(), -1.0f);
        // Only the path changes, so the null result comes from the failed lookup alone.
        common.path = "PARTICLE_NONE";
        EXPECT_FALSE(MakeParticleContent(defaults, common));
    }
    System::SetInstance(nullptr);
}

TEST(ParticleManager, ResourceManagerRecordsAndCopies) {
    test::WriteFile("good.xml", test::XmlOf(test::SampleInfo()));
    test::WriteFile("broken.xml", "not a description");
    test::WriteFile("manifest.xml",
                    "<ResourceManifest><Resources id=\"Fx\">"
                    "<Particle id=\"PARTICLE_GOOD\" path=\"good.xml\"/>"
                    "<Particle id=\"PARTICLE_BROKEN\" path=\"broken.xml\"/>"
                    "</Resources></ResourceManifest>");
    System system;
    boost::shared_ptr<ResourceManager> resources(new ResourceManager);
    // The loader must be set before LoadManifest, which reads the descriptions through it.
    resources->SetParticleLoader(CreateParticleLoader());
    system.mResourceManager = resources;
    System::SetInstance(&system);
    {
        // The manifest loads successfully although one of its descriptions is unreadable; that
        // failure stays with its own record.
        ASSERT_TRUE(resources->LoadManifest("manifest.xml")) << resources->GetErrorText();
        const SystemPtr a = resources->GetParticle("PARTICLE_GOOD");
        const SystemPtr b = resources->GetParticle("PARTICLE_GOOD");
        ASSERT_TRUE(a && b);
        EXPECT_NE(a, b);  // copies of the template
        EXPECT_EQ(a->mName, "PARTICLE_GOOD");
        // Copying a system sets its play mode to -1, whatever the template holds.
        EXPECT_EQ(a->GetInfo().mPlayMode, -1);
        // A listed id whose description could not be read gives null, while an id that is not
        // listed throws, as checked next.
        EXPECT_FALSE(resources->GetParticle("PARTICLE_BROKEN"));
        try {
            resources->GetParticle("PARTICLE_MISSING");
            ADD_FAILURE() << "no exception";
        } catch (const ResourceManagerException& e) {
            EXPECT_STREQ(e.what(), "Particle resource not found: PARTICLE_MISSING");
        }
    }
    System::SetInstance(nullptr);
}

// A manifest that names one description for several effects reads it once; the
// other records get templates of their own ids, as a second read would give
// them, and an unreadable file is tried once and reported for each record.
TEST(ParticleManager, EachDescriptionIsReadOncePerManifest) {
    // Wraps the real loader and forwards every call, so the manager behaves as usual while the
    // reads are logged.
    struct CountingLoader : ParticleLoader {
        boost::shared_ptr<ParticleLoader> real = CreateParticleLoader();
        std::vector<std::string> reads;
        SystemPtr Read(const std::string& id, const std::string& path) override {
            // Logged before the read, so that an attempt that fails counts too.
            reads.push_back(path);
            return real->Read(id, path);
        }
        std::string GetTexturePath(const PFX::pfxParticleSystem& s) override { return real->GetTexturePath(s); }
        void SetTexture(PFX::pfxParticleSystem& s, const boost::shared_ptr<Image>& image) override {
            real->SetTexture(s, image);
        }
        SystemPtr Copy(const PFX::pfxParticleSystem& s) override { return real->Copy(s); }
        SystemPtr Rename(const PFX::pfxParticleSystem& s, const std::string& id) override {
            return real->Rename(s, id);
        }
    };
    test::WriteFile("good.xml", test::XmlOf(test::SampleInfo()));
    test::WriteFile("broken.xml", "not a description");
    test::WriteFile("manifest.xml",
                    "<ResourceManifest><Resources id=\"Fx\">"
                    "<Particle id=\"PARTICLE_GOOD\" path=\"good.xml\"/>"
                    "<Particle id=\"PARTICLE_BROKEN\" path=\"broken.xml\"/>"
                    "<Particle id=\"PARTICLE_AGAIN\" path=\"good.xml\"/>"
                    "<Particle id=\"PARTICLE_BROKEN_AGAIN\" path=\"broken.xml\"/>"
                    "</Resources></ResourceManifest>");
    const boost::shared_ptr<CountingLoader> loader(new CountingLoader);
    ResourceManager resources;
    resources.SetParticleLoader(loader);
    // Load errors are written to stderr; the captured text is searched at the end of the test.
    testing::internal::CaptureStderr();
    resources.LoadManifest("manifest.xml");
    const std::string err = testing::internal::GetCapturedStderr();
    // Four records name two files, which makes two reads, in the order in which the files first
    // appear.
    EXPECT_EQ(loader->reads, (std::vector<std::string>{"good.xml", "broken.xml"}));

    const ResourceManager::ParticleRes* first = resources.FindParticleRes("PARTICLE_GOOD");
    const ResourceManager::ParticleRes* again = resources.FindParticleRes("PARTICLE_AGAIN");
    ASSERT_TRUE(first && again && first->mSystem && again->mSystem);
    // The two records need separate objects because the name is stored in the system itself; a
    // shared one could carry only one id.
    EXPECT_NE(first->mSystem, again->mSystem);
    EXPECT_EQ(first->mSystem->mName, "PARTICLE_GOOD");
    EXPECT_EQ(again->mSystem->mName, "PARTICLE_AGAIN");
    // Read with a separate loader as the reference for a direct read; comparing the XML text
    // covers what the description writes out.
    const SystemPtr fresh = CreateParticleLoader()->Read("PARTICLE_AGAIN", "good.xml");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(test::XmlOf(again->mSystem->GetInfo()), test::XmlOf(fresh->GetInfo()));

    // The record of an unreadable description still exists, with a null system.
    ASSERT_NE(resources.FindParticleRes("PARTICLE_BROKEN_AGAIN"), nullptr);
    EXPECT_FALSE(resources.FindParticleRes("PARTICLE_BROKEN_AGAIN")->mSystem);
    // The closing quote belongs to the search: without it, the message for PARTICLE_BROKEN_AGAIN
    // would satisfy this check as well.
    EXPECT_NE(err.find("PARTICLE_BROKEN'"), std::string::npos) << err;
    EXPECT_NE(err.find("PARTICLE_BROKEN_AGAIN'"), std::string::npos) << err;
}

// The sounds the manifests' effects look up when a manifest loads are listed by
// a manager that only lists files (for decoding them ahead) exactly as the real
// load asks for them: each description's start and end sounds, once per
// manifest (its path shortened the same way; a sound an earlier effect named is
// not loaded again), none for a description that cannot be read; and the lister
// decodes nothing itself.
TEST(ParticleManager, AListingManagerNamesTheSoundsTheManifestLoads) {
    // Logs each path a load asks for and returns false, so no sound file has to exist.
    struct SoundLog : ResourceManager {
        std::vector<std::string> loads;
        bool LoadSound(SoundRes* record) override {
            loads.push_back(record->mPath);
            return false;
        }
    };
    PFX::TPfxParticleSystemInfo both = test::SampleInfo();
    both.m_soundStartPath = "C:\\Game\\data\\Game\\sounds\\start";
    both.m_soundEndPath = "sounds/end";
    PFX::TPfxParticleSystemInfo ending = test::SampleInfo();
    // Only the end sound is replaced, so this description still names the sample's start sound,
    // which the plain one names again.
    ending.m_soundEndPath = "sounds/other";
    test::WriteFile("both.xml", test::XmlOf(both));
    test::WriteFile("ending.xml", test::XmlOf(ending));
    test::WriteFile("plain.xml", test::XmlOf(test::SampleInfo()));
    test::WriteFile("broken.xml", "not a description");
    // Traced in order: ENDING asks for glow and other, BOTH for start and end, PLAIN only for its
    // end sound since glow is already known, BROKEN for nothing, and BOTH_AGAIN for nothing new.
    // That makes five requests.
    test::WriteFile("manifest.xml",
                    "<ResourceManifest><Resources id=\"Fx\">"
                    "<Particle id=\"PARTICLE_ENDING\" path=\"ending.xml\"/>"
                    "<Particle id=\"PARTICLE_BOTH\" path=\"both.xml\"/>"
                    "<Particle id=\"PARTICLE_PLAIN\" path=\"plain.xml\"/>"
                    "<Particle id=\"PARTICLE_BROKEN\" path=\"broken.xml\"/>"
                    "<Particle id=\"PARTICLE_BOTH_AGAIN\" path=\"both.xml\"/>"
                    "</Resources></ResourceManifest>");
    System system;
    boost::shared_ptr<SoundLog> real(new SoundLog);
    real->SetParticleLoader(CreateParticleLoader());
    system.mResourceManager = real;
    // Effects look their sounds up through the global instance, so the real manager must be
    // installed before its manifest loads.
    System::SetInstance(&system);
    // The broken description is reported on stderr; the text is caught here and dropped to keep
    // the test output short.
    testing::internal::CaptureStderr();
    real->LoadManifest("manifest.xml");
    testing::internal::GetCapturedStderr();

    SoundLog lister;
    // The mode has to be chosen before LoadManifest, because it changes what loading does.
    lister.SetListsFilesOnly(true);
    lister.SetParticleLoader(CreateParticleLoader());
    EXPECT_TRUE(lister.LoadManifest("manifest.xml"));
    // The sample description's own sounds come with "ending" (start) and "plain".
    EXPECT_EQ(real->loads, (std::vector<std::string>{"sounds\\glow.ogg", "sounds/other", "sounds\\start", "sounds/end",
                                                     "sounds\\end.ogg"}));
    // The order must match too, not just the set of paths.
    EXPECT_EQ(lister.ReadListedEffectSounds(), real->loads);
    EXPECT_TRUE(lister.loads.empty());
    // A manager in the normal mode keeps no list, since it has already asked for the sounds.
    EXPECT_TRUE(real->ReadListedEffectSounds().empty());
    System::SetInstance(nullptr);
}

}  // namespace
}  // namespace Kelm
