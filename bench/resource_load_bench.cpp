// Resource groups: loading a group of 100 PNG images (256 x 256 RGBA) through
// the resource manager with the engine's own image reader (the pictures of the
// renderer below decode their files whole with it), beside decoding the same files with plain
// libpng calls; the ratios are printed at the end, followed by the background
// loader's effect on the main thread's frame time.
//
//   GroupLoad/PlainLibpng    libpng's row API over stdio per file, into the
//                            engine's pixel layout; the pixels are let go after
//                            each file, as the null renderer's images do
//
// Both sides run with the allocator keeping freed memory, so neither pays page
// faults for buffers handed out again.
//   GroupLoad/Loose          ResourceManager::LoadGroupNow over loose files named
//                            by full path without extension (the reader tries
//                            the formats in its order, as for every manifest name)
//   GroupLoad/SearchFolders  the same names relative, found through the game's
//                            four search folders from the executable's folder
//                            (the language folders missing, as in the demo data)
//   GroupLoad/Archive        the same group stored in an archive
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageLib.h"
#include "engine/renderers/null/NullRenderer.h"
#include "bench/RatioReporter.h"
#include "engine/io/PakInterface.h"
#include "engine/io/PakWriter.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/System.h"

namespace {

namespace fs = std::filesystem;

const int kImages = 100;
const int kSize = 256;

bool WritePng(const fs::path& path, int seed) {
    std::vector<unsigned char> pixels(static_cast<size_t>(kSize * kSize * 4));
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + 1u;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            noise = noise * 1664525u + 1013904223u;
            unsigned char* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = static_cast<unsigned char>(x + seed * 3);
            p[1] = static_cast<unsigned char>(y ^ (x >> 2));
            p[2] = static_cast<unsigned char>(((x / 16 + y / 16 + seed) % 2) * 160 + (noise >> 28));
            p[3] = static_cast<unsigned char>(255 - (noise >> 29));
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.string().c_str(), 0, pixels.data(), kSize * 4, nullptr) != 0;
}

// The null renderer but for its pictures, which decode their files whole through
// the engine's reader, as a drawing renderer's do before they go to the device.
// The null renderer's own pictures read only a PNG's size from its header: timed
// through them, the group load would leave out the decoding the peer does.
class DecodingImage : public Kelm::NullImage {
public:
    bool LoadFiles(const std::string& colorFile, const std::string& alphaFile) override {
        Kelm::PixelBuffer pixels;
        int w = 0, h = 0;
        if (!Kelm::LoadImageWithAlpha(colorFile, alphaFile, pixels, w, h, false)) std::abort();
        benchmark::DoNotOptimize(pixels.data());
        // The size and the loaded state as the null renderer keeps them (one
        // more header read, on our side of the ratio).
        return NullImage::LoadFiles(colorFile, alphaFile);
    }
};

class DecodingRenderer : public Kelm::NullRenderer {
public:
    boost::shared_ptr<Kelm::Image> CreateImage() override { return boost::shared_ptr<Kelm::Image>(new DecodingImage); }
};

// The images, an archive of them, a manifest with one group for each, and a
// platform object with the renderer and resource manager.
struct Fixture {
    fs::path folder, before;
    std::vector<std::string> files;
    Kelm::System system;
    boost::shared_ptr<Kelm::ResourceManager> resources;

    Fixture() {
        folder = fs::temp_directory_path() / ("kelm_resource_bench_" + std::to_string(::getpid()));
        // The game's layout: the executable's folder beside the data's "Game"
        // folder, which holds the images (also packed into an archive).
        const fs::path game = folder / "Morvane" / "data" / "Game";
        fs::create_directories(game / "images");
        fs::create_directories(folder / "bin");
        std::string loose = "<Resources id=\"Loose\">\n", stored = "<Resources id=\"Archive\">\n",
                    searched = "<Resources id=\"SearchFolders\">\n";
        for (int i = 0; i < kImages; ++i) {
            const std::string name = "Picture" + std::to_string(i);
            const fs::path file = game / "images" / (name + ".png");
            if (!WritePng(file, i)) Fail("cannot write " + file.string());
            files.push_back(file.string());
            const std::string n = std::to_string(i);
            loose += "<Image path=\"" + (game / "images" / name).string() + "\" id=\"LOOSE_" + n + "\"/>\n";
            stored += "<Image path=\"pak/images/" + name + "\" id=\"PAK_" + n + "\"/>\n";
            searched += "<Image path=\"images/" + name + "\" id=\"SEARCHED_" + n + "\"/>\n";
        }
        before = fs::current_path();
        fs::current_path(folder / "bin");
        for (const char* search : {"../Morvane/data/Game_en/", "../Morvane/data/Game/",
                                   "../../../../Morvane/data/Game_en/", "../../../../Morvane/data/Game/"})
            Kelm::GetPakInterface()->AddSearchFolder(search);
        std::vector<Kelm::PakSourceFile> sources;
        std::string error;
        const std::string archive = (folder / "bench.pak").string();
        if (!Kelm::CollectPakFolder(game.string(), sources, error) ||
            !Kelm::WritePakArchive(archive, sources, error) ||
            !Kelm::GetPakInterface()->AddPakFile(archive, "PAK\\"))
            Fail(error);
        const fs::path manifest = folder / "manifest.xml";
        std::ofstream(manifest) << "<ResourceManifest>\n" << loose << "</Resources>\n" << stored << "</Resources>\n"
                                << searched << "</Resources>\n</ResourceManifest>\n";

        system.mRenderer.reset(new DecodingRenderer);
        resources.reset(new Kelm::ResourceManager);
        system.mResourceManager = resources;
        Kelm::System::SetInstance(&system);
        if (!resources->LoadManifest(manifest.string())) Fail(resources->GetErrorText());
    }
    ~Fixture() {
        resources.reset();
        system.mResourceManager.reset();
        Kelm::System::SetInstance(nullptr);
        std::error_code ec;
        fs::current_path(before, ec);
        fs::remove_all(folder, ec);
    }
    [[noreturn]] static void Fail(const std::string& what) {
        std::fprintf(stderr, "bench: %s\n", what.c_str());
        std::exit(1);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

// Plain libpng at its plainest fast: stdio and the row API, asking for the same
// conversions the engine's reader asks for (8-bit BGRA words).
bool DecodePlain(const std::string& file, std::vector<uint32_t>& pixels) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows;
    bool ok = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        pixels.resize(static_cast<size_t>(width) * height);
        rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * width);
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

void GroupLoad_PlainLibpng(benchmark::State& state) {
    const std::vector<std::string>& files = Data().files;
    for (auto _ : state) {
        for (const std::string& file : files) {
            // The pixels go once the size is known, as the null renderer's images
            // let theirs go.
            std::vector<uint32_t> pixels;
            if (!DecodePlain(file, pixels)) std::abort();
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}

void LoadGroup(benchmark::State& state, const char* group) {
    Kelm::ResourceManager& resources = *Data().resources;
    for (auto _ : state) {
        if (!resources.LoadGroupNow(group)) std::abort();
        state.PauseTiming();
        resources.DeleteResources(group);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kImages);
}

void GroupLoad_Loose(benchmark::State& state) { LoadGroup(state, "Loose"); }
void GroupLoad_SearchFolders(benchmark::State& state) { LoadGroup(state, "SearchFolders"); }
void GroupLoad_Archive(benchmark::State& state) { LoadGroup(state, "Archive"); }

// Five runs each; the ratios compare medians of CPU time (one thread each side).
#define KELM_GROUP_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
KELM_GROUP_BENCH(GroupLoad_PlainLibpng);
KELM_GROUP_BENCH(GroupLoad_Loose);
KELM_GROUP_BENCH(GroupLoad_SearchFolders);
KELM_GROUP_BENCH(GroupLoad_Archive);


// Frame times of the main thread: each frame looks up and draws 50 loaded
// images; measured idle and while a background batch loads the archive group.
struct FrameTimes {
    double meanMs = 0, maxMs = 0;
    int frames = 0;
};

FrameTimes RunFrames(bool whileLoading) {
    Kelm::ResourceManager& resources = *Data().resources;
    if (!resources.LoadGroupNow("Loose")) std::abort();
    resources.DeleteResources("Archive");
    boost::shared_ptr<Kelm::cResInstance> batch = resources.MakeGroupHandle("Archive");
    if (whileLoading) {
        batch->RequestLoad();
        Kelm::StartBackgroundLoading();
    }
    FrameTimes t;
    double total = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (whileLoading ? Kelm::IsBackgroundLoading() : std::chrono::steady_clock::now() < end) {
        const auto start = std::chrono::steady_clock::now();
        Kelm::Graphics g;
        for (int i = 0; i < 50; ++i) g.DrawImage(resources.GetImagePtr("LOOSE_" + std::to_string(i)), 0.0f, 0.0f);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        t.maxMs = std::max(t.maxMs, ms);
        ++t.frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Kelm::WaitForBackgroundLoading();
    t.meanMs = t.frames > 0 ? total / t.frames : 0;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nGroup of %d PNG images %dx%d, CPU time, medians (ours / plain libpng decode):\n", kImages, kSize,
                kSize);
    reporter.PrintRatio("loose files", "GroupLoad_Loose", "GroupLoad_PlainLibpng", "<= 1.3");
    reporter.PrintRatio("through the search folders", "GroupLoad_SearchFolders", "GroupLoad_PlainLibpng", "<= 1.3");
    reporter.PrintRatio("archive", "GroupLoad_Archive", "GroupLoad_PlainLibpng", "<= 1.3");

    const FrameTimes idle = RunFrames(false);
    const FrameTimes loading = RunFrames(true);
    std::printf("\nMain-thread frame (50 image lookups and draws):\n");
    std::printf("%-44s mean %.3f ms  max %.3f ms  (%d frames)\n", "idle", idle.meanMs, idle.maxMs, idle.frames);
    std::printf("%-44s mean %.3f ms  max %.3f ms  (%d frames)\n", "while a background batch loads", loading.meanMs,
                loading.maxMs, loading.frames);
    return 0;
}
