// Resource groups: loading a group of 100 PNG images (256 x 256 RGBA) through
// the resource manager, from loose files and from an archive, beside decoding the
// same files with plain libpng calls; the ratio is printed at the end, followed by
// the background loader's effect on the main thread's frame time.
//
//   GroupLoad/PlainLibpng   png_image_begin_read_from_file + finish_read per file,
//                           the decoded pixels kept until the group is complete
//   GroupLoad/Loose         ResourceManager::LoadGroupNow over loose files
//   GroupLoad/Archive       the same group stored in an archive
//
// "Our load" decodes with libpng inside a bench image class, read through the
// file layer; the back ends' own image reader takes its place once it exists, so
// the figures cover the manager, its locks and the file layer around the decode.
#include <benchmark/benchmark.h>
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
#include "engine/renderers/null/NullRenderer.h"
#include "engine/io/PakInterface.h"
#include "engine/io/PakWriter.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/System.h"

namespace {

namespace fs = std::filesystem;

const int kImages = 100;
const int kSize = 256;

bool ReadThroughLayer(const std::string& name, std::vector<unsigned char>& out) {
    Kelm::PakFileHandle* h = Kelm::PakFOpen(name.c_str(), "rb");
    if (h == nullptr) return false;
    Kelm::PakFSeek(h, 0, 2);
    out.resize(static_cast<size_t>(Kelm::PakFTell(h)));
    Kelm::PakFSeek(h, 0, 0);
    out.resize(Kelm::PakFRead(out.data(), 1, out.size(), h));
    Kelm::PakFClose(h);
    return true;
}

// An image that decodes its PNG file with libpng, read through the file layer;
// the pixels are stored under the renderer lock, as the back ends do.
class PngImage : public Kelm::Image {
public:
    bool Apply(int) override { return true; }
    bool IsLoaded() override { return mLoaded; }
    bool LoadFiles(const std::string& colorFile, const std::string& alphaFile) override {
        std::vector<unsigned char> bytes;
        if (!ReadThroughLayer(colorFile + ".png", bytes)) return false;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
        image.format = PNG_FORMAT_RGBA;
        std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
        {
            Kelm::RendererLock lock;
            mPixels.swap(pixels);
        }
        mWidth = static_cast<int>(image.width);
        mHeight = static_cast<int>(image.height);
        mLoaded = true;
        FinishLoad(colorFile, alphaFile);
        return true;
    }
    bool CreateRenderTarget(int, int, int) override { return true; }
    bool SetPixels(int, int, const uint32_t*) override { return true; }
    void Reset() override { mPixels.clear(); }

private:
    std::vector<unsigned char> mPixels;
};

class PngRenderer : public Kelm::NullRenderer {
public:
    boost::shared_ptr<Kelm::Image> CreateImage() override { return boost::shared_ptr<Kelm::Image>(new PngImage); }
    void Lock() override { mLock.lock(); }
    void Unlock() override { mLock.unlock(); }

private:
    std::recursive_mutex mLock;
};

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

// The images, an archive of them, a manifest with one group for each, and a
// platform object with the renderer and resource manager.
struct Fixture {
    fs::path folder;
    std::vector<std::string> files;
    Kelm::System system;
    boost::shared_ptr<Kelm::ResourceManager> resources;

    Fixture() {
        folder = fs::temp_directory_path() / ("kelm_resource_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder / "src" / "images");
        std::string loose = "<Resources id=\"Loose\">\n", stored = "<Resources id=\"Archive\">\n";
        for (int i = 0; i < kImages; ++i) {
            const std::string name = "Picture" + std::to_string(i);
            const fs::path file = folder / "src" / "images" / (name + ".png");
            if (!WritePng(file, i)) Fail("cannot write " + file.string());
            files.push_back(file.string());
            loose += "<Image path=\"" + (folder / "src" / "images" / name).string() + "\" id=\"LOOSE_" +
                     std::to_string(i) + "\"/>\n";
            stored += "<Image path=\"pak/images/" + name + "\" id=\"PAK_" + std::to_string(i) + "\"/>\n";
        }
        std::vector<Kelm::PakSourceFile> sources;
        std::string error;
        const std::string archive = (folder / "bench.pak").string();
        if (!Kelm::CollectPakFolder((folder / "src").string(), sources, error) ||
            !Kelm::WritePakArchive(archive, sources, error) ||
            !Kelm::GetPakInterface()->AddPakFile(archive, "PAK\\"))
            Fail(error);
        const fs::path manifest = folder / "manifest.xml";
        std::ofstream(manifest) << "<ResourceManifest>\n" << loose << "</Resources>\n" << stored
                                << "</Resources>\n</ResourceManifest>\n";

        system.mRenderer.reset(new PngRenderer);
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

void GroupLoad_PlainLibpng(benchmark::State& state) {
    const std::vector<std::string>& files = Data().files;
    // The decoded images stay in memory until the group is complete, as loaded
    // images do.
    std::vector<std::vector<unsigned char>> group;
    for (auto _ : state) {
        for (const std::string& file : files) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&image, file.c_str())) std::abort();
            image.format = PNG_FORMAT_RGBA;
            group.emplace_back(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, group.back().data(), 0, nullptr)) std::abort();
            benchmark::DoNotOptimize(group.back().data());
        }
        state.PauseTiming();
        group.clear();
        state.ResumeTiming();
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
void GroupLoad_Archive(benchmark::State& state) { LoadGroup(state, "Archive"); }

BENCHMARK(GroupLoad_PlainLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupLoad_Loose)->Unit(benchmark::kMillisecond);
BENCHMARK(GroupLoad_Archive)->Unit(benchmark::kMillisecond);

// Keeps each run's rate so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void PrintRatio(const char* what, const std::string& ours, const std::string& theirs) const {
        const auto a = mTimes.find(ours), b = mTimes.find(theirs);
        if (a == mTimes.end() || b == mTimes.end() || b->second <= 0) return;
        std::printf("%-44s %8.2f ms vs %8.2f ms  ratio %.2f (aim: at most 1.3)\n", what, a->second, b->second,
                    a->second / b->second);
    }

private:
    std::map<std::string, double> mTimes;
};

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nGroup of %d PNG images %dx%d (ours / plain libpng decode):\n", kImages, kSize, kSize);
    reporter.PrintRatio("loose files", "GroupLoad_Loose", "GroupLoad_PlainLibpng");
    reporter.PrintRatio("archive", "GroupLoad_Archive", "GroupLoad_PlainLibpng");

    const FrameTimes idle = RunFrames(false);
    const FrameTimes loading = RunFrames(true);
    std::printf("\nMain-thread frame (50 image lookups and draws):\n");
    std::printf("%-44s mean %.3f ms  max %.3f ms  (%d frames)\n", "idle", idle.meanMs, idle.maxMs, idle.frames);
    std::printf("%-44s mean %.3f ms  max %.3f ms  (%d frames)\n", "while a background batch loads", loading.meanMs,
                loading.maxMs, loading.frames);
    return 0;
}
