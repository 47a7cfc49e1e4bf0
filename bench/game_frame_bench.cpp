// The playing hotel's frame: title 1's level 0, stage 1 (intruders on, guests
// placed by "place=auto"), run in-process on the shipped data after its first
// 20 seconds of play, with the guests then there multiplied 1x, 4x and 16x (the
// added guests are copies of the level's guest templates standing on the floors,
// updated and drawn as guests). Each iteration is one frame of the fixed 33 ms
// step; the figures are CPU time of this thread (llvmpipe is kept on it, so on
// OpenGL the driver's rasterising counts as drawing).
//
//   GameFrame/R/M   the application's drawing, timed (R: 0 null renderer, 1 OpenGL
//                   on SDL's offscreen display; M: the multiple); counters: the
//                   update's and the drawing's microseconds, draw calls and quads
//                   a frame, and how often the frame's drawing order changes texture.
//                   On OpenGL each frame is followed by the peer, timed the same
//                   way (counter peer_us): the quads of the row's first frame,
//                   captured, written by a flat loop into one streamed vertex
//                   buffer and drawn in one pass, one call per texture run, in
//                   the same frame (back target, window, present).
//
//   HotelQueueFrame/E  the same game on the null renderer, its whole frame (the
//                   update and the drawing) timed, with E errands queued: 0, or
//                   a full queue of 20 at the shelves beside the rack, topped up
//                   before every frame outside the time (the porter works them
//                   off). The full queue's peer is the empty one, measured the
//                   same way in the same run: what the errands add (their icons
//                   drawn, kept clear of what comes under them, laid out again
//                   as they run down) is what the ratio shows.
//
// Every row starts a game of its own with its multiple and plays a fixed number
// of frames, so the rows run in any order (--benchmark_enable_random_interleaving)
// and each measures the guests it names.
//
// Printed at the end: each OpenGL row's drawing against its peer, and how the
// calls grow against the quads from 1x to 16x (the aim: with the textures, not
// the pictures).
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/GlPeerBuffer.h"
#include "bench/InTurn.h"
#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/GameRand.h"
#include "engine/core/TextUtils.h"
#include "engine/io/Files.h"
#include "engine/platform/sdl/GlSdlRenderer.h"
#include "engine/platform/sdl/RendererFactory.h"
#include "engine/platform/sdl/SdlCursorManager.h"
#include "engine/platform/sdl/SdlInputManager.h"
#include "engine/platform/sdl/SdlMainLoop.h"
#include "engine/platform/sdl/SdlServices.h"
#include "engine/renderers/gl/GlImage.h"
#include "engine/renderers/gl/GlTexture.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/shell/System.h"
#include "engine/widgets/IZoomManager.h"
#include "game/app/GameApplication.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelGame.h"
#include "game/model/Application.h"

namespace {

namespace fs = std::filesystem;
using namespace Kelm;
using bench::PeerVertex;
using bench::ThreadSeconds;

const uint32_t kStepMs = 33;

// ---- What the OpenGL frame sends: its quads in order, with their textures ----

struct Capture {
    bool on = false;
    GlFunctions real;
    const uint8_t* vertices = nullptr;
    int vertexStride = 0;
    const uint8_t* colors = nullptr;
    int colorStride = 0;
    const uint8_t* coords = nullptr;
    int coordStride = 0;
    unsigned bound[8] = {};
    int unit = 0;
    unsigned lastDrawn = ~0u;
    int calls = 0, quads = 0, textureChanges = 0;
    // The frame's textured triangles drawn into the back target: vertices and runs.
    std::vector<PeerVertex> frame;
    std::vector<std::pair<unsigned, int> > runs;  // texture, vertex count
} gCapture;

// A fresh capture that keeps the real entry points.
void ResetCapture(bool on) {
    const GlFunctions real = gCapture.real;
    gCapture = Capture();
    gCapture.on = on;
    gCapture.real = real;
}

void CVertexPointer(int size, GlFunctions::Enum type, int stride, const void* p) {
    gCapture.vertices = static_cast<const uint8_t*>(p), gCapture.vertexStride = stride;
    gCapture.real.VertexPointer(size, type, stride, p);
}
void CColorPointer(int size, GlFunctions::Enum type, int stride, const void* p) {
    gCapture.colors = static_cast<const uint8_t*>(p), gCapture.colorStride = stride;
    gCapture.real.ColorPointer(size, type, stride, p);
}
void CTexCoordPointer(int size, GlFunctions::Enum type, int stride, const void* p) {
    if (gCapture.unit == 0) gCapture.coords = static_cast<const uint8_t*>(p), gCapture.coordStride = stride;
    gCapture.real.TexCoordPointer(size, type, stride, p);
}
void CClientActive(GlFunctions::Enum unit) {
    gCapture.unit = static_cast<int>(unit - GL_TEXTURE0) & 7;
    gCapture.real.ClientActiveTexture(unit);
}
int gActiveUnit = 0;
void CActiveTexture(GlFunctions::Enum unit) {
    gActiveUnit = static_cast<int>(unit - GL_TEXTURE0) & 7;
    gCapture.real.ActiveTextureARB(unit);
}
void CBindTexture(GlFunctions::Enum target, GlFunctions::Uint name) {
    gCapture.bound[gActiveUnit] = name;
    gCapture.real.BindTexture(target, name);
}
void CDrawArrays(GlFunctions::Enum mode, int first, int count) {
    ++gCapture.calls;
    if (mode == GL_TRIANGLES) {
        gCapture.quads += count / 6;
        if (gCapture.bound[0] != gCapture.lastDrawn) ++gCapture.textureChanges;
        gCapture.lastDrawn = gCapture.bound[0];
        if (gCapture.on && gCapture.vertices && gCapture.colors && gCapture.coords) {
            for (int i = first; i < first + count; ++i) {
                PeerVertex v;
                const float* p = reinterpret_cast<const float*>(gCapture.vertices + i * gCapture.vertexStride);
                const float* t = reinterpret_cast<const float*>(gCapture.coords + i * gCapture.coordStride);
                v.x = p[0], v.y = p[1], v.u = t[0], v.v = t[1];
                v.rgba = *reinterpret_cast<const uint32_t*>(gCapture.colors + i * gCapture.colorStride);
                gCapture.frame.push_back(v);
            }
            if (!gCapture.runs.empty() && gCapture.runs.back().first == gCapture.bound[0])
                gCapture.runs.back().second += count;
            else
                gCapture.runs.push_back(std::make_pair(gCapture.bound[0], count));
        }
    }
    gCapture.real.DrawArrays(mode, first, count);
}

class CapturingGl : public GlSdlRenderer {
public:
    bool Init(OsData* data, int width, int height) override {
        if (!GlSdlRenderer::Init(data, width, height)) return false;
        gCapture.real = mGl;
        mGl.VertexPointer = CVertexPointer;
        mGl.ColorPointer = CColorPointer;
        mGl.TexCoordPointer = CTexCoordPointer;
        mGl.ClientActiveTexture = CClientActive;
        mGl.ActiveTextureARB = CActiveTexture;
        mGl.BindTexture = CBindTexture;
        mGl.DrawArrays = CDrawArrays;
        return true;
    }
    const GlFunctions& Raw() const { return gCapture.real; }
};

// ---- The game, run in-process ----

class FixedServices : public SdlServices {
public:
    uint32_t GetMilliseconds() override { return now; }
    uint32_t now = 1000;
};

struct Game {
    int rendererKind = -1;
    int multiple = 0;
    bench::GlPeerBuffer peerBuffer;  // made after the context, let go before it
    bool ok = false;
    fs::path root;
    System system;
    System* previous = nullptr;
    FixedServices* services = nullptr;
    boost::shared_ptr<TApplication> app;
    SdlMainLoop loop;
    boost::shared_ptr<THotelImpl> hotel;
    boost::shared_ptr<Scene> scene;  // the level's
    std::vector<boost::shared_ptr<THotelCustomer> > extras;
    int baseGuests = 0;

    Game(int kind, int wanted) : rendererKind(kind) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("LP_NUM_THREADS", "0", 0);  // llvmpipe draws on this thread: its cost is the frame's
        char pattern[] = "/tmp/kelm-gameframe-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        root = pattern;
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
        fs::create_directories(root / "bin");
        std::ofstream(root / "bin" / "game.ini", std::ios::binary) << "Quister Lodes";
        fs::create_directories(root / "Morvane" / "dataQX");
        fs::create_directory_symlink(fs::path(KELM_SOURCE_DIR) / "dataQX", root / "Morvane" / "dataQX" / "Game");
        fs::current_path(root / "bin");

        SeedGameRand(52);
        previous = System::Instance();
        System::SetInstance(&system);
        services = new FixedServices;
        system.mOSServices.reset(services);
        system.mInputManager.reset(new SdlInputManager);
        system.mCursorManager.reset(new SdlCursorManager);
        system.mResourceManager.reset(new ResourceManager);
        system.mResourceManager->SetParticleLoader(CreateParticleLoader());
        RegisterAnimationObjectKinds();
        if (kind == 0)
            system.mRenderer = CreateRenderer(kRendererNull);
        else
            system.mRenderer.reset(new CapturingGl);
        boost::shared_ptr<KelmAppBase> made;
        CreateApplication(made);
        app = boost::dynamic_pointer_cast<TApplication>(made);
        if (!app) return;
        system.mApplication = app;
        app->ParseNameValuePairs("screen=ID_HOTEL_GAME level=0 stage=1 place=auto");
        MakeUserDataFolder(app->GetCompanyName(), app->GetProductName());
        system.mZoomManager = app->CreateZoomManager();
        system.mProfileManager.reset(new ProfileManager(1));
        system.mProfileManager->LoadGlobalConfiguration();
        system.mCursorManager->CreateCursors();
        if (system.mZoomManager) system.mZoomManager->Reset();
        loop.Init();
        if (kind == 1 && (!system.mRenderer || system.mRenderer->GetApiKind() != kApiOpenGL)) return;
        system.mRenderer->SetVSync(false);
        app->SetTimeScale(1.0f);

        // The briefing, closed by a click on its button, then 20 s of play.
        if (!Until([this] { return Top() == EMenuId::ID_BREIFING; }, 300)) return;
        Frame();
        if (!ClickButton("CloseButton")) return;
        if (!Until([this] { return Top() == EMenuId::ID_HOTEL_GAME; }, 10)) return;
        for (int i = 0; i < 600; ++i) Frame();
        hotel = FindHotel();
        if (!hotel) return;
        baseGuests = static_cast<int>(hotel->GetCustomers().size());
        if (baseGuests == 0) {
            std::fprintf(stderr, "game_frame_bench: no guest arrived\n");
            return;
        }
        Multiply(wanted);
        ok = kind == 0 || peerBuffer.Make();
        if (!ok) std::fprintf(stderr, "game_frame_bench: no GL buffer objects\n");
    }

    ~Game() {
        peerBuffer.Release();
        extras.clear();
        hotel.reset();
        scene.reset();
        if (app) {
            app->Shutdown();
            loop.Shutdown();
        }
        system.mApplication.reset();
        app.reset();
        system.mResourceManager.reset();
        if (system.mCursorManager) system.mCursorManager->DestroyCursors();
        system.mRenderer.reset();
        System::SetInstance(previous);
        SDL_Quit();
        fs::current_path("/");
        SetUserDataFolder(std::wstring());
        if (!root.empty()) fs::remove_all(root);
    }

    int Top() {
        const boost::shared_ptr<TMenuManager> menus = app->GetMenuManager();
        return menus && !menus->GetStack().empty() ? menus->GetStack().back().index : -1;
    }
    void Frame() {
        services->now += kStepMs;
        loop.Step();
    }
    bool Until(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) Frame();
        return condition();
    }
    bool ClickButton(const std::string& name) {
        const boost::shared_ptr<TMenuBase> top = app->GetMenuManager()->GetTopScreen();
        const TButtonPtr button = top ? top->FindButton(name) : TButtonPtr();
        if (!button || !button->mWidget) return false;
        const KelmVector2 p = system.mZoomManager->LogicalToWindow(
            button->mWidget->GetX() + button->mWidget->GetWidth() / 2.0f,
            button->mWidget->GetY() + button->mWidget->GetHeight() / 2.0f);
        const int wx = SdlInputManager::ToWindowPixel(p.x), wy = SdlInputManager::ToWindowPixel(p.y);
        SDL_WarpMouseInWindow(loop.GetWindow(), wx, wy);
        Frame();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e;
            SDL_zero(e);
            e.type = type;
            e.button.windowID = SDL_GetWindowID(loop.GetWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = wx;
            e.button.y = wy;
            SDL_PushEvent(&e);
        }
        Frame();
        return true;
    }
    boost::shared_ptr<THotelImpl> FindHotel() {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (const auto game = boost::dynamic_pointer_cast<THotelGame>(entry.screen)) {
                scene = game->GetLayoutScene();
                return game->GetHotel();
            }
        return boost::shared_ptr<THotelImpl>();
    }

    // Guests added from the level's templates until there are the multiple of the
    // guests that came by themselves; they stand spread along the three floors.
    void Multiply(int wanted) {
        multiple = wanted;
        const boost::shared_ptr<Clip> library = scene->GetObject("_library");
        const boost::shared_ptr<Clip> characters = scene->GetRoot()->FindChild("Characters");
        const char* templates[3] = {"GuestA", "GuestB", "GuestC"};
        const float floors[3] = {690.0f, 470.0f, 250.0f};
        const int total = baseGuests * (wanted - 1);
        while (static_cast<int>(extras.size()) < total) {
            const int i = static_cast<int>(extras.size());
            const boost::shared_ptr<Clip> copy = characters->AddChildCopy(library->FindChild(templates[i % 3]));
            if (!copy) break;
            copy->SetName("Extra" + std::to_string(i));
            copy->SetAbsolutePosition(120.0f + static_cast<float>((i * 53) % 760), floors[i % 3]);
            const boost::shared_ptr<THotelCustomer> guest(new THotelCustomer);
            guest->Init(guest, hotel, copy, boost::shared_ptr<TCharacterConfig>());
            hotel->AddCustomer(guest);
            extras.push_back(guest);
        }
    }
};

std::unique_ptr<Game> gGame;

// A row's game: started afresh for every row, so that no row inherits the
// guests or the minutes of play of the one before.
Game* StartGame(int kind, int multiple) {
    gGame.reset();
    gGame.reset(new Game(kind, multiple));
    return gGame->ok ? gGame.get() : nullptr;
}

// The quads of one frame, captured from the renderer's calls, and their drawing
// by a flat loop in one pass, timed like the frame.
struct Peer {
    std::vector<std::pair<unsigned, int> > runs;  // texture, vertex count
    std::vector<PeerVertex> source, stream;

    // What the next frame draws into the back target: everything before its copy
    // into the window. False without a back target.
    bool Capture(Game& game) {
        game.services->now += kStepMs;
        game.app->UpdateFrame();
        ResetCapture(true);
        game.app->DrawFrame();
        gCapture.on = false;
        GlImage* back = dynamic_cast<GlImage*>(game.app->GetBackRenderTarget().get());
        if (back == nullptr || !back->GetGlTexture()) return false;
        const unsigned backName = back->GetGlTexture()->GetName();
        size_t vertices = 0;
        for (const auto& run : gCapture.runs) {
            if (run.first == backName) break;
            runs.push_back(run);
            vertices += static_cast<size_t>(run.second);
        }
        source.assign(gCapture.frame.begin(), gCapture.frame.begin() + static_cast<std::ptrdiff_t>(vertices));
        stream.resize(source.size());
        return true;
    }

    // One frame of the quads; thread seconds.
    double Draw(Game& game) {
        CapturingGl* gl = static_cast<CapturingGl*>(game.system.mRenderer.get());
        const boost::shared_ptr<Image> back = game.app->GetBackRenderTarget();
        const bench::GlPeerBuffer& b = game.peerBuffer;
        const double a = ThreadSeconds();
        gl->ResetCounters();
        gl->SetRenderTarget(back.get());
        gl->BeginFrame();
        const GlFunctions& f = gl->Raw();
        for (size_t i = 0; i < source.size(); ++i) stream[i] = source[i];
        const long bytes = static_cast<long>(stream.size() * sizeof(PeerVertex));
        b.BindBuffer(GL_ARRAY_BUFFER, b.buffer);
        b.BufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
        b.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, stream.data());
        f.Enable(GL_BLEND);
        f.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        f.ActiveTextureARB(GL_TEXTURE0);
        f.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        bench::GlPeerBuffer::PointArrays(f);
        int first = 0;
        for (const auto& run : runs) {
            f.BindTexture(GL_TEXTURE_2D, run.first);
            if (run.first != 0)
                f.Enable(GL_TEXTURE_2D);
            else
                f.Disable(GL_TEXTURE_2D);
            f.DrawArrays(GL_TRIANGLES, first, run.second);
            first += run.second;
        }
        b.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl->EndFrame();
        // The back target into the window, as the game's frame ends.
        gl->SetRenderTarget(nullptr);
        gl->BeginFrame();
        DrawParams p;
        p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kSourceInPixels |
                   DrawParams::kBlendingGiven;
        p.mWidth = p.mSrcWidth = 1024, p.mHeight = p.mSrcHeight = 768;
        p.mBlending = false;
        gl->DrawImage(back.get(), 0, 0, &p);
        gl->EndFrame();
        return ThreadSeconds() - a;
    }
};

// The frames of a row: 5 s of play.
const int kFrames = 150;

void GameFrame(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0)), multiple = static_cast<int>(state.range(1));
    Game* game = StartGame(kind, multiple);
    if (game == nullptr) {
        state.SkipWithError(kind == 0 ? "the hotel did not start" : "no OpenGL hotel");
        return;
    }
    Peer peer;
    if (kind == 1 && !peer.Capture(*game)) {
        state.SkipWithError("no back render target");
        return;
    }
    double update = 0, draw = 0, peerTime = 0;
    int calls = 0, quads = 0, changes = 0;
    for (auto _ : state) {
        game->services->now += kStepMs;
        const double a = ThreadSeconds();
        game->app->UpdateFrame();
        const double b = ThreadSeconds();
        ResetCapture(false);
        game->app->DrawFrame();
        const double c = ThreadSeconds();
        state.SetIterationTime(c - b);
        update += b - a, draw += c - b;
        // The renderer's own count since the frame's start.
        calls += game->system.mRenderer->GetDrawCalls();
        quads += gCapture.quads, changes += gCapture.textureChanges;
        if (kind == 1) peerTime += peer.Draw(*game);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["update_us"] = update / n * 1e6;
    state.counters["draw_us"] = draw / n * 1e6;
    state.counters["peer_us"] = peerTime / n * 1e6;
    state.counters["peer_quads"] = static_cast<double>(peer.source.size() / 6);
    state.counters["calls"] = kind == 1 ? calls / n : 0.0;
    state.counters["quads"] = kind == 1 ? quads / n : 0.0;
    state.counters["tex_changes"] = kind == 1 ? changes / n : 0.0;
    state.counters["guests"] = static_cast<double>(game->baseGuests * multiple);
    gGame.reset();
}

BENCHMARK(GameFrame)
    ->ArgsProduct({{0, 1}, {1, 4, 16}})
    ->Iterations(kFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The hotel's frame with its errand queue empty or full.
void HotelQueueFrame(benchmark::State& state) {
    const size_t errands = static_cast<size_t>(state.range(0));
    Game* game = StartGame(0, 1);
    if (game == nullptr) {
        state.SkipWithError("the hotel did not start");
        return;
    }
    const boost::shared_ptr<THotelImpl> hotel = game->hotel;
    const char* const places[] = {"DrinkDef", "FoodDef", "BookDef", "LaundryDef", "TrashDef"};
    const auto fill = [&hotel, errands, &places]() {
        for (int tries = 0; hotel->GetActions()->size() < errands && tries < 40; ++tries) {
            const std::string name = places[tries % 5];
            const auto found = hotel->GetAnchorButtons().find(std::wstring(name.begin(), name.end()));
            if (found == hotel->GetAnchorButtons().end()) return;
            hotel->AddAction(name, nullptr, found->second);
        }
    };
    double queued = 0;
    for (auto _ : state) {
        fill();
        queued += static_cast<double>(hotel->GetActions()->size());
        game->services->now += kStepMs;
        const double a = ThreadSeconds();
        game->app->UpdateFrame();
        ResetCapture(false);
        game->app->DrawFrame();
        state.SetIterationTime(ThreadSeconds() - a);
    }
    state.counters["errands"] = queued / static_cast<double>(state.iterations());
    if (errands > 0 && queued < static_cast<double>(state.iterations()) * (errands - 1))
        state.SkipWithError("the queue did not stay full");
    gGame.reset();
}

BENCHMARK(HotelQueueFrame)->Arg(0)->Arg(20)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each OpenGL row's counters, by multiple: of its one run, or the median of its
// repetitions; and the hotel's frame by its errands.
class FrameReporter : public benchmark::ConsoleReporter {
public:
    struct Row {
        double draw = 0, peer = 0, calls = 0, quads = 0, changes = 0;
    };
    std::map<int, Row> rows;
    std::map<int, double> queueFrames;  // errands to microseconds a frame

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_name.function_name == "HotelQueueFrame") {
                const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
                const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
                int errands = 0;
                if ((median || single) && std::sscanf(run.run_name.args.c_str(), "%d", &errands) == 1)
                    queueFrames[errands] = run.GetAdjustedRealTime();
                continue;
            }
            if (run.error_occurred || run.run_name.function_name != "GameFrame") continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            int kind = 0, multiple = 0;
            if (std::sscanf(run.run_name.args.c_str(), "%d/%d", &kind, &multiple) != 2 || kind != 1) continue;
            const auto counter = [&run](const char* name) {
                const auto found = run.counters.find(name);
                return found == run.counters.end() ? 0.0 : found->second.value;
            };
            rows[multiple] = Row{counter("draw_us"), counter("peer_us"), counter("calls"), counter("quads"),
                                 counter("tex_changes")};
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FrameReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    gGame.reset();
    std::printf("\nThe OpenGL frame's drawing against its quads drawn by a flat loop in one pass, each frame beside its "
                "peer:\n");
    for (const auto& entry : reporter.rows) {
        const FrameReporter::Row& row = entry.second;
        if (row.peer <= 0) continue;
        std::printf("GameFrame/1/%-3d %9.1f us vs %9.1f us per frame  ratio %.2f%s\n", entry.first, row.draw, row.peer,
                    row.draw / row.peer, entry.first == 16 ? " (aim <= 1.25)" : "");
    }
    if (reporter.queueFrames.count(0) && reporter.queueFrames.count(20) && reporter.queueFrames[0] > 0)
        std::printf("HotelQueueFrame/20 %9.1f us vs HotelQueueFrame/0 %9.1f us per frame  ratio %.2f (aim <= 1.25)\n",
                    reporter.queueFrames[20], reporter.queueFrames[0], reporter.queueFrames[20] / reporter.queueFrames[0]);
    if (reporter.rows.count(1) && reporter.rows.count(16) && reporter.rows[1].calls > 0 && reporter.rows[1].quads > 0 &&
        reporter.rows[1].changes > 0) {
        const FrameReporter::Row& a = reporter.rows[1];
        const FrameReporter::Row& b = reporter.rows[16];
        std::printf("Draw calls 1x %.0f, 16x %.0f (x%.2f); quads 1x %.0f, 16x %.0f (x%.2f); texture changes 1x %.0f, "
                    "16x %.0f (x%.2f)\n",
                    a.calls, b.calls, b.calls / a.calls, a.quads, b.quads, b.quads / a.quads, a.changes, b.changes,
                    b.changes / a.changes);
        std::printf("16x calls per texture change %.2f (aim <= 1: calls grow with textures, not pictures)\n",
                    b.changes > 0 ? b.calls / b.changes : 0.0);
    }
    benchmark::Shutdown();
    return 0;
}
