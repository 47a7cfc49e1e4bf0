// The boarding house's frame in the item panel: an item hovered (its hint, its
// preview re-applied over twenty records of three kinds, a pulsing highlight),
// five visitors walking through nested depth bands. Beside it, the scene's own
// update plus a null-renderer draw of the same garden: a yardstick, not a lower
// bound (it does other work than the screen's logic, none of the hover, the
// records re-applied, the visitors' walks or their depth bands), so the target
// is a budget against the engine's own frame of the same garden rather than a
// peer's ratio. The ratio of processor times is printed at the end, with its
// budget from the two timed in turn.
//
//   BoardingHouse_Update   TBoardingHouseImpl::Update (the screen's logic alone)
//   Scene_UpdateAndDraw    Scene::Update + a draw of the root through the null renderer
//   InTurn_BoardingHouse   40 frames of each, each in a garden of its own and after
//                          an untimed frame of that garden, timed in turn (bench/InTurn.h)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <boost/make_shared.hpp>

#include "bench/InTurn.h"
#include "bench/RatioReporter.h"
#include "engine/core/GameRand.h"
#include "engine/graphics/Graphics.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/shell/System.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/boardinghouse/BoardingHouseVisitor.h"
#include "game/framework/MenuOwner.h"

namespace {

namespace fs = std::filesystem;
using namespace Kelm;

const float kStep = 1.0f / 60.0f;

class BenchOwner : public IMenuOwner {
public:
    EMenuId::TYPE GetNextScreen() override { return EMenuId::ID_MAIN; }
    void SetNextScreen(EMenuId::TYPE) override {}
    bool IsRetry() override { return false; }
    std::string GetLevelCutscenePath() override { return std::string(); }
    void RequestClose() override {}
    void AddScreen(const boost::shared_ptr<Widget>&, int) override {}
    void RemoveScreen(Widget*) override {}
    void SetScreenVisible(Widget*, bool) override {}
    boost::shared_ptr<TMenuManager> GetMenuManager() override { return boost::shared_ptr<TMenuManager>(); }
    void PlaySound(const std::string&) override {}
};

struct OverFlag : Widget {
    static void Set(Widget& widget, bool on) { widget.*(&OverFlag::mIsOver) = on; }
};

// A garden of twenty items of three kinds, nested bands with furniture in them,
// a walk graph and five visitors.
std::string GardenFile() {
    std::string root = "<FilledRect name=\"Lawn\" align=\"left\" valign=\"top\" width=\"1024\" height=\"768\" color=\"0xFF408040\"/>"
                       "<clip name=\"ItemPanel\">";
    for (int i = 0; i < 4; ++i)
        root += "<clip name=\"Item0" + std::to_string(i) + "\" transx=\"" + std::to_string(300 + 80 * i) +
                "\" transy=\"700\"><clip name=\"Button\"/><clip name=\"Check\"/></clip>";
    root += "</clip><clip name=\"ItemHintPanel\"><clip name=\"Title\"><text name=\"Text\" sText=\"\"/></clip>"
            "<clip name=\"Price\"><text name=\"Text\" sText=\"\"/><clip name=\"Star\"/></clip>"
            "<clip name=\"BottomArrow\"><clip name=\"Pivot\"/></clip></clip>"
            "<clip name=\"Back\"><clip name=\"PointA\" transx=\"1024\" transy=\"430\"/><clip name=\"PointB\" transy=\"430\"/>";
    std::string front = "<clip name=\"Front\"><clip name=\"PointA\" transx=\"1024\" transy=\"600\"/>"
                        "<clip name=\"PointB\" transy=\"600\"/>";
    std::string variables;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "F" + std::to_string(i);
        std::string& band = i % 2 ? front : root;
        band += "<clip name=\"" + name + "\" transx=\"" + std::to_string(40 + 48 * i) + "\" transy=\"" +
                std::to_string(i % 2 ? 560 : 400) + "\">";
        std::string steps;
        for (int k = 0; k < 3; ++k) {
            band += "<FilledRect name=\"K" + std::to_string(k) + "\" width=\"40\" height=\"40\" visible=\"false\" color=\"0xFF" +
                    std::to_string(300000 + 111111 * k) + "\"/>";
            steps += (k ? ", " : "") + std::to_string(10 * (k + 1)) + ", (clip = " + (i % 2 ? "Back.Front." : "Back.") +
                     name + ".K" + std::to_string(k) + ", icon = IMAGE_NONE, title = T, hint = H)";
        }
        band += "</clip>";
        variables += "<struct name=\"Item" + name + "Cfg\" GlobalUpgrades=\"" + steps + "\" Title=\"T\" Hint=\"H\"/>";
    }
    root += front + "</clip></clip>";
    root += "<graph name=\"walk\">"
            "<node name=\"OffL\" id=\"Offscreen\" transx=\"-40\" transy=\"650\"><neighbour name=\"A\" weight=\"1\"/></node>"
            "<node name=\"OffR\" id=\"Offscreen\" transx=\"1064\" transy=\"650\"><neighbour name=\"B\" weight=\"1\"/></node>"
            "<node name=\"A\" transx=\"100\" transy=\"700\"><neighbour name=\"OffL\" weight=\"1\"/><neighbour name=\"C\" weight=\"1\"/></node>"
            "<node name=\"B\" transx=\"900\" transy=\"700\"><neighbour name=\"OffR\" weight=\"1\"/><neighbour name=\"C\" weight=\"1\"/></node>"
            "<node name=\"C\" transx=\"500\" transy=\"380\"><neighbour name=\"A\" weight=\"1\"/><neighbour name=\"B\" weight=\"1\"/></node>"
            "</graph>";
    for (int v = 0; v < 5; ++v)
        variables += "<struct name=\"VisitorV" + std::to_string(v) + "Cfg\" Template=\"Walker\" Speed=\"20\"/>";
    return "<scene><library><clip name=\"Walker\"><clip name=\"AnimIdleRight\"><FilledRect name=\"R\" width=\"20\" "
           "height=\"40\"/></clip><clip name=\"AnimWalkRight\"><FilledRect name=\"R\" width=\"20\" height=\"40\"/></clip>"
           "</clip></library><root>" +
           root + "</root><variables>" + variables + "</variables></scene>";
}

struct Garden {
    System system;
    fs::path folder;
    boost::shared_ptr<BenchOwner> owner;
    boost::shared_ptr<TBoardingHouseGame> screen;
    boost::shared_ptr<TBoardingHouseImpl> house;
    std::unique_ptr<Graphics> graphics;

    // A folder of each garden's own: two gardens stand side by side in turn.
    static int Serial() {
        static int serial = 0;
        return ++serial;
    }

    Garden()
        : folder(fs::temp_directory_path() /
                 ("kelm_bh_bench_" + std::to_string(::getpid()) + "_" + std::to_string(Serial()))),
          owner(new BenchOwner) {
        system.mRenderer = boost::make_shared<NullRenderer>();
        System::SetInstance(&system);
        fs::create_directories(folder / "properties" / "level");
        std::ofstream(folder / "properties" / "level" / "BoardingHouse.xml") << GardenFile();
        const fs::path before = fs::current_path();
        fs::current_path(folder);
        SeedGameRand(7);
        screen = boost::dynamic_pointer_cast<TBoardingHouseGame>(TBoardingHouseGame::Create(owner, ""));
        screen->LoadLayout();
        fs::current_path(before);
        house = screen->GetBoardingHouse();
        // Everyone walks in at once; the first item stays hovered.
        for (const auto& visitor : house->GetVisitors()) visitor->SetWaitTime(0.0f);
        OverFlag::Set(*house->GetItemSlots()[0]->mButton->mWidget, true);
        for (int i = 0; i < 30; ++i) house->Update(kStep);
        graphics.reset(new Graphics());
    }
    ~Garden() {
        house.reset();
        screen.reset();
        System::SetInstance(nullptr);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

void BoardingHouse_Update(benchmark::State& state) {
    Garden garden;
    int walking = 0;
    for (auto _ : state) {
        garden.house->Update(kStep);
        benchmark::ClobberMemory();
    }
    for (const auto& visitor : garden.house->GetVisitors()) walking += visitor->IsWalking() ? 1 : 0;
    state.counters["walking"] = walking;
    state.counters["highlights"] = static_cast<double>(garden.house->GetHighlights().size());
}

void Scene_UpdateAndDraw(benchmark::State& state) {
    Garden garden;
    const boost::shared_ptr<Scene> scene = garden.screen->GetScene();
    for (auto _ : state) {
        scene->Update(kStep);
        scene->GetRoot()->DrawAt(garden.graphics.get());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BoardingHouse_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scene_UpdateAndDraw)->Unit(benchmark::kMicrosecond);

Kelm::bench::InTurnTimes gInTurn;
const int kFramesAPass = 40;

void InTurn_BoardingHouse(benchmark::State& state) {
    Garden ours, theirs;
    const boost::shared_ptr<Scene> scene = theirs.screen->GetScene();
    const auto oursFrame = [&] {
        ours.house->Update(kStep);
        benchmark::ClobberMemory();
    };
    const auto theirsFrame = [&] {
        scene->Update(kStep);
        scene->GetRoot()->DrawAt(theirs.graphics.get());
        benchmark::ClobberMemory();
    };
    // Each pass after an untimed frame of its own garden, as in a loop of its
    // own: after the other garden's pass the caches hold that garden.
    Kelm::bench::TimeInTurnSettled(
        state, gInTurn, oursFrame,
        [&] {
            for (int i = 0; i < kFramesAPass; ++i) oursFrame();
        },
        theirsFrame,
        [&] {
            for (int i = 0; i < kFramesAPass; ++i) theirsFrame();
        });
}
BENCHMARK(InTurn_BoardingHouse)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Processor time: one thread, no waiting, so other programs on a loaded
    // machine do not count.
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Kelm::bench::PrintInTurn("screen logic vs the scene's frame, in turn", gInTurn,
                             "<= 5, a budget: the yardstick is no lower bound", "us", 1e6, kFramesAPass);
    std::printf("The loops of their own, one after the other (the machine can change speed between them):\n");
    reporter.PrintRatio("screen logic against the scene's frame", "BoardingHouse_Update", "Scene_UpdateAndDraw",
                        nullptr, "us");
    benchmark::Shutdown();
    return 0;
}
