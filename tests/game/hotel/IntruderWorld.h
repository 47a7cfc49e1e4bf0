#pragma once
// A small hotel for the intruder, trap and servant tests. Walk graph (ids in
// brackets; floors joined by stairs, no elevator):
//   floor 0 (y 690): Floor00Entrance [Entrance] x 0, Floor00Start [StartDef] x 100,
//                    Floor00Hall x 200, Floor00Igor [IgorDef] x 300
//   floor 1 (y 470): Floor01Offscreen01 [Offscreen] x -50, Floor01Room01 [Room01Def] x 100,
//                    Floor01Trap [Trap] x 200, Floor01Room02 [Room02Def] x 300,
//                    Floor01Offscreen02 [Offscreen] x 500, Floor01Entrance [Entrance] x 600
//   floor 2 (y 250): Floor02Room03 [Room03Def] x 100, Floor02Trap [Trap] x 200,
//                    Floor02Offscreen [Offscreen] x 0
//   Floor00Offscreen01 [Offscreen] beside Floor00Entrance, Floor00Offscreen02
//   [Offscreen] beside Floor01Entrance: floor 0's ends, joined only over floor 1.
// Hall - Room01 and Room01 - Room03 are the stairs. Rooms 01-03 each have a
// "TrapDeny"; trap layers "Floor01Trap" and "Floor02Trap"; "_library.TrapA"
// holds the four trap animations.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/InputManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelIntruder.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Customer.h"
#include "game/model/Request.h"
#include "tests/game/hotel/HotelLevelFixture.h"
#include "tests/support/FakeGame.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/TestFiles.h"

namespace intruder_test {

typedef boost::shared_ptr<Kelm::TGraphNode> NodePtr;
typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

inline std::string Figure(const std::string& name) {
    return "<clip name='" + name +
           "'><clip name='AnimIdle'/><clip name='AnimWalk'/><clip name='AnimHit'/><clip name='AnimPick'/></clip>";
}

const char kDefaultVariables[] =
    "<struct name='Room01Def' w='1'/><struct name='Room02Def' w='1'/><struct name='Room03Def' w='1'/>"
    "<struct name='Level00Cfg' Time='100' Customers='500, Nobody'/>"
    "<struct name='Huckster01Cfg' Trap='TrapA' MinTime='8' MaxTime='14' TrapDeployTime='3'/>"
    "<struct name='Granny01Cfg' Floor='1' MinTime='2' MaxTime='4'/>"
    "<struct name='CatCfg' MinTime='2' MaxTime='6'/>"
    "<struct name='CharacterIgorCfg' Speed='200'/>";

const char kTrapTemplate[] =
    "<clip name='TrapA'><clip name='Start'/><clip name='Stop'/><clip name='Run'/><clip name='Pick'/></clip>";

// A guest of a room that answers the granny and the traps, recording what it hears.
class FakeGuest : public TCustomer, public TIntruderVictim {
public:
    int GetState() const override { return state; }
    void OnGrannyArrived() override { log.push_back("arrived"); }
    void OnGrannyLeft() override { log.push_back("left"); }
    void AddTrap(const boost::shared_ptr<THotelTrap>& trap) override {
        for (const auto& t : traps)
            if (t == trap) return;
        traps.push_back(trap);
    }
    void RemoveTrap(const boost::shared_ptr<THotelTrap>& trap) override {
        for (size_t i = 0; i < traps.size(); ++i)
            if (traps[i] == trap) traps.erase(traps.begin() + static_cast<long>(i--));
    }
    int state = 2;
    std::vector<std::string> log;
    std::vector<boost::shared_ptr<THotelTrap> > traps;
};

struct World {
    Kelm::test::ScopedSystem system;
    boost::shared_ptr<Kelm::InputManager> input{new Kelm::InputManager};
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<TGameBase> screen;
    hotel_test::SoundScreen* sounds = nullptr;
    boost::shared_ptr<THotelImpl> hotel;
    // Pictures hold their images weakly: the test's images live here.
    std::vector<boost::shared_ptr<void> > keep;

    // The script feeds the draws of the level's set-up (its intruders' timers).
    explicit World(const std::string& characters = Figure("Igor") + Figure("Huckster01") + Figure("Granny01"),
                   const std::string& variables = kDefaultVariables, const std::string& library = kTrapTemplate,
                   const std::vector<int>& script = {}, const std::string& extraRoot = "") {
        system.system.mInputManager = input;
        input->SetMousePosition(-5000, -5000);
        const std::string root = "<clip name='Characters'>" + hotel_test::PlayerClip() + characters +
                                 "</clip><clip name='Room01'><clip name='TrapDeny'/></clip>"
                                 "<clip name='Room02'><clip name='TrapDeny'/></clip>"
                                 "<clip name='Room03'><clip name='TrapDeny'/></clip>"
                                 "<clip name='Floor01Trap'/><clip name='Floor02Trap'/>" + extraRoot;
        const Kelm::testfiles::fs::path file = Kelm::testfiles::FreshFolder("intruders") / "Level.xml";
        Kelm::testfiles::WriteBytes(file, "<scene><library>" + library + "</library><root>" + root + "</root><variables>" +
                                        variables + "</variables></scene>");
        scene = Kelm::Scene::Create();
        EXPECT_TRUE(scene->Load(file.string()));
        scene->SetActiveGroups(1);
        BuildGraph();
        sounds = new hotel_test::SoundScreen(scene);
        screen.reset(sounds);
        Kelm::SetGameRandScript(script);
        hotel = THotelImpl::Create(screen);
        Kelm::SetGameRandScript({});
    }
    ~World() { Kelm::SetGameRandScript({}); }

    void BuildGraph() {
        boost::shared_ptr<Kelm::NavigationGraph> graph(new Kelm::NavigationGraph("Hotel"));
        struct N {
            const char *name, *id;
            float x, y;
            std::vector<std::string> links;
        } const nodes[] = {
            {"Floor00Entrance", "Entrance", 0, 690, {"Floor00Start", "Floor00Offscreen01"}},
            {"Floor00Start", "StartDef", 100, 690, {"Floor00Entrance", "Floor00Hall"}},
            {"Floor00Hall", "Hall", 200, 690, {"Floor00Start", "Floor00Igor", "Floor01Room01"}},
            {"Floor00Igor", "IgorDef", 300, 690, {"Floor00Hall"}},
            {"Floor01Offscreen01", "Offscreen", -50, 470, {"Floor01Room01"}},
            {"Floor01Room01", "Room01Def", 100, 470, {"Floor01Offscreen01", "Floor01Trap", "Floor00Hall", "Floor02Room03"}},
            {"Floor01Trap", "Trap", 200, 470, {"Floor01Room01", "Floor01Room02"}},
            {"Floor01Room02", "Room02Def", 300, 470, {"Floor01Trap", "Floor01Offscreen02"}},
            {"Floor01Offscreen02", "Offscreen", 500, 470, {"Floor01Room02", "Floor01Entrance"}},
            {"Floor01Entrance", "Entrance", 600, 470, {"Floor01Offscreen02", "Floor00Offscreen02"}},
            {"Floor02Room03", "Room03Def", 100, 250, {"Floor01Room01", "Floor02Trap", "Floor02Offscreen"}},
            {"Floor02Trap", "Trap", 200, 250, {"Floor02Room03"}},
            {"Floor02Offscreen", "Offscreen", 0, 250, {"Floor02Room03"}},
            // Two floor-00 ends whose only path runs over floor 1.
            {"Floor00Offscreen01", "Offscreen", -50, 690, {"Floor00Entrance"}},
            {"Floor00Offscreen02", "Offscreen", 700, 690, {"Floor01Entrance"}},
        };
        for (const N& n : nodes) {
            NodePtr node(new Kelm::TGraphNode);
            node->name = n.name;
            node->id = n.id;
            node->x = n.x;
            node->y = n.y;
            node->groupMask = 1;
            for (const std::string& target : n.links) {
                boost::shared_ptr<Kelm::TGraphNeighbour> link(new Kelm::TGraphNeighbour);
                link->targetName = target;
                link->weight = 1.0f;
                node->links.push_back(link);
            }
            graph->AddNode(node);
        }
        graph->ScaleLinkWeights();
        scene->GetGraphs().insert(scene->GetGraphs().begin(), graph);
    }

    NodePtr Node(const std::string& name) const { return hotel->FindNodeByName(name); }
    ClipPtr Object(const std::string& path) const { return scene->GetObject(path); }
    boost::shared_ptr<THotelRoom> Room(int number) const { return hotel->GetRooms().at(number); }
    boost::shared_ptr<IGame> Game() const { return hotel; }
    template <class T>
    boost::shared_ptr<T> Intruder() const {
        for (const auto& intruder : hotel->GetIntruders())
            if (const boost::shared_ptr<T> found = boost::dynamic_pointer_cast<T>(intruder)) return found;
        return boost::shared_ptr<T>();
    }
    // Puts a fake guest into the room, its clip "GuestNN" under "Characters".
    boost::shared_ptr<FakeGuest> Guest(int room, int state) {
        boost::shared_ptr<FakeGuest> guest(new FakeGuest);
        guest->state = state;
        const ClipPtr clip = Object("_root.Characters")
                                 ->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Guest0" + std::to_string(room));
        guest->Init(guest, hotel, clip, boost::shared_ptr<TCharacterConfig>(new TCharacterConfig));
        Room(room)->SetCustomer(guest);
        return guest;
    }
    // An open request of the kind under the guest's name.
    boost::shared_ptr<TRequest> Ask(const boost::shared_ptr<FakeGuest>& guest, int kind) {
        boost::shared_ptr<TRequestConfig> config(new TRequestConfig);
        config->kind = kind;
        const boost::shared_ptr<TRequest> request(new TRequest);
        request->Init(request, boost::weak_ptr<void>(), guest, config, 0.0f);
        request->Update(0.01f);
        hotel->AddRequest(guest->GetClip()->GetName(), request);
        return request;
    }
    void RunCommands(int frames, float dt = 0.0f) {
        for (int i = 0; i < frames; ++i) hotel->GetCommandList()->Update(dt);
    }
};

}  // namespace intruder_test
