// Data files: XML parse throughput and archive read throughput, each beside the
// same work done by pugixml on the same bytes, with the ratio printed at the end.
//
//   XmlParse/*        a generated 1 MB scene-like file, read and parsed whole;
//                     every element, attribute and text is visited.
//   ArchiveXml/*      the same file stored in an archive: read through the file
//                     layer, then parsed (ours: the XML parser opens it itself).
//   ArchiveRead/*     the stored bytes alone: through the layer vs plain fread.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/io/PakInterface.h"
#include "engine/io/PakWriter.h"
#include "engine/io/XMLParser.h"

namespace {

namespace fs = std::filesystem;

std::string GenerateScene(size_t target) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<!-- generated scene -->\n<Scene version=\"2\">\n"
        " <Clip name=\"_root\">\n";
    char line[512];
    for (int i = 0; xml.size() < target; ++i) {
        std::snprintf(line, sizeof line,
                      "  <Clip name=\"Room%d\" transx=\"%d\" transy=\"%d\" scale=\"1.0\" rot=\"0\">\n"
                      "   <Image id=\"IMAGE_ROOM_%02d\" file=\"images\\rooms\\room%02d.png\" alpha=\"1.0\" layer=\"3\"/>\n"
                      "   <Timeline name=\"Idle\" loop=\"true\">\n"
                      "    <Key time=\"0.0\" x=\"%d\" y=\"%d\"/><Key time=\"0.5\" x=\"%d\" y=\"%d\"/>\n"
                      "   </Timeline>\n"
                      "   <Text id=\"TEXT_ROOM_%d\" font=\"FONT_DEFAULT\">Room %d &amp; hall</Text>\n"
                      "   <Var name=\"Guests\" value=\"1,2,3\"/><!-- room %d -->\n"
                      "  </Clip>\n",
                      i, i * 7 % 1024, i * 13 % 768, i % 40, i % 40, i, i + 1, i + 2, i + 3, i, i, i);
        xml += line;
    }
    xml += " </Clip>\n <Clip name=\"_library\"/>\n</Scene>\n";
    return xml;
}

struct Fixture {
    fs::path folder, file, archive;
    std::string bytes;
    Fixture() {
        folder = fs::temp_directory_path() / ("kelm_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder / "src");
        bytes = GenerateScene(1 << 20);
        file = folder / "src" / "scene.xml";
        std::ofstream(file, std::ios::binary) << bytes;
        archive = folder / "bench.pak";
        std::vector<Kelm::PakSourceFile> files;
        std::string error;
        if (!Kelm::CollectPakFolder((folder / "src").string(), files, error) ||
            !Kelm::WritePakArchive(archive.string(), files, error) ||
            !Kelm::GetPakInterface()->AddPakFile(archive.string(), "PAK\\")) {
            std::fprintf(stderr, "bench: %s\n", error.c_str());
            std::exit(1);
        }
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

size_t ParseKelm(const std::string& path) {
    Kelm::XMLParser parser;
    if (!parser.OpenFile(path, 1, true)) std::abort();
    Kelm::XMLElement element(false);
    size_t items = 0;
    while (parser.NextElement(element)) items += 1 + element.GetAttributes().size() + element.mText.size();
    if (parser.HasFailed()) std::abort();
    return items;
}

size_t Visit(const pugi::xml_node& node) {
    size_t items = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        items += 1 + std::char_traits<char>::length(child.value());
        for (pugi::xml_attribute a = child.first_attribute(); a; a = a.next_attribute()) ++items;
        items += Visit(child);
    }
    return items;
}

void XmlParse_Kelm(benchmark::State& state) {
    const std::string path = Data().file.string();
    for (auto _ : state) benchmark::DoNotOptimize(ParseKelm(path));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

void XmlParse_Pugixml(benchmark::State& state) {
    const std::string path = Data().file.string();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) std::abort();
        benchmark::DoNotOptimize(Visit(doc));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

std::string ReadThroughLayer(const char* name) {
    Kelm::PakFileHandle* h = Kelm::PakFOpen(name, "rb");
    Kelm::PakFSeek(h, 0, 2);
    std::string out(static_cast<size_t>(Kelm::PakFTell(h)), '\0');
    Kelm::PakFSeek(h, 0, 0);
    out.resize(Kelm::PakFRead(&out[0], 1, out.size(), h));
    Kelm::PakFClose(h);
    return out;
}

void ArchiveXml_Kelm(benchmark::State& state) {
    Data();
    for (auto _ : state) benchmark::DoNotOptimize(ParseKelm("pak/scene.xml"));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

void ArchiveXml_Pugixml(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        std::string bytes = ReadThroughLayer("pak/scene.xml");
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(&bytes[0], bytes.size())) std::abort();
        benchmark::DoNotOptimize(Visit(doc));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

void ArchiveRead_Kelm(benchmark::State& state) {
    Data();
    for (auto _ : state) benchmark::DoNotOptimize(ReadThroughLayer("pak/scene.xml"));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

void ArchiveRead_Fread(benchmark::State& state) {
    const std::string path = Data().file.string();
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        std::string out(Data().bytes.size(), '\0');
        out.resize(std::fread(&out[0], 1, out.size(), f));
        std::fclose(f);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

BENCHMARK(XmlParse_Kelm)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlParse_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveXml_Kelm)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveXml_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveRead_Kelm)->Unit(benchmark::kMillisecond);
BENCHMARK(ArchiveRead_Fread)->Unit(benchmark::kMillisecond);

// Keeps each run's throughput so that the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end() && run.run_type == Run::RT_Iteration)
                mRates[run.benchmark_name()] = it->second.value;
        }
    }
    void PrintRatio(const char* what, const std::string& ours, const std::string& theirs) const {
        const auto a = mRates.find(ours), b = mRates.find(theirs);
        if (a == mRates.end() || b == mRates.end() || b->second <= 0) return;
        std::printf("%-44s %8.1f MB/s vs %8.1f MB/s  ratio %.2f\n", what, a->second / 1e6, b->second / 1e6,
                    a->second / b->second);
    }

private:
    std::map<std::string, double> mRates;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nThroughput (ours vs the yardstick):\n");
    reporter.PrintRatio("XML parse, loose file (Kelm / pugixml)", "XmlParse_Kelm", "XmlParse_Pugixml");
    reporter.PrintRatio("XML from an archive (Kelm / pugixml)", "ArchiveXml_Kelm", "ArchiveXml_Pugixml");
    reporter.PrintRatio("archive read (file layer / plain fread)", "ArchiveRead_Kelm", "ArchiveRead_Fread");
    return 0;
}
