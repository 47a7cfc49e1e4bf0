// Data files: XML parsing and archive reads, each beside the same work done by
// the plainest fast means on the same bytes, with the ratios printed at the end.
//
//   XmlParse/*        a generated 1 MB scene-like file, read and parsed whole
//                     (ours: every item read; pugixml: its tree built).
//   XmlParseVisit/*   the same, and every element, attribute and text visited
//                     (pugixml walks its tree).
//   XmlLevels/*       the shipped level files of both titles, parsed alone;
//   XmlLevelsVisit/*  and visited.
//   ArchiveXml/*      the 1 MB file stored in an archive: read through the file
//                     layer, then parsed (ours: the XML parser opens it itself).
//   ArchiveRead/*     the stored bytes alone: through the layer vs plain fread.
//   InTurn_*          the same pairs, ours and the yardstick timed in turn in
//                     each iteration: the ratios printed with their aims.
//
// Both sides run warm: the allocator is told to keep freed memory (no page
// faults on memory handed out again) and pugixml reuses one document, so the
// figures compare parsing, not the kernel's page handling. pugixml parses with
// its default options (entities decoded in texts and values, line ends
// normalised); ours decodes texts into wide characters and leaves values raw.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "bench/InTurn.h"
#include "bench/RatioReporter.h"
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

// Every level file the two titles ship.
std::vector<std::string> LevelFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"data/properties/level", "dataQX/properties/level"}) {
        const fs::path dir = fs::path(KELM_SOURCE_DIR) / folder;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".xml") files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Fixture {
    fs::path folder, file, archive;
    std::string bytes;
    std::vector<std::string> levels;
    int64_t levelBytes = 0;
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
        levels = LevelFiles();
        if (levels.empty()) {
            std::fprintf(stderr, "bench: no level files under %s\n", KELM_SOURCE_DIR);
            std::exit(1);
        }
        for (const std::string& level : levels) levelBytes += static_cast<int64_t>(fs::file_size(level));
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

// As the scene reader opens its files: single bytes, forced. Without a visit
// only the items are counted (each is read whole either way).
size_t ParseKelm(const std::string& path, bool visit) {
    Kelm::XMLParser parser;
    if (!parser.OpenFile(path, 1, true)) std::abort();
    Kelm::XMLElement element(false);
    size_t items = 0;
    if (visit) {
        while (parser.NextElement(element)) {
            items += 1 + element.mText.size();
            for (const auto& attribute : element.GetAttributes()) items += attribute.second != nullptr;
        }
    } else {
        while (parser.NextElement(element)) ++items;
    }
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

// One document for the whole run: pugixml keeps its pages between loads.
pugi::xml_document& Document() {
    static pugi::xml_document document;
    return document;
}

size_t ParsePugixml(const std::string& path, bool visit) {
    pugi::xml_document& doc = Document();
    if (!doc.load_file(path.c_str())) std::abort();
    return visit ? Visit(doc) : static_cast<size_t>(doc.first_child().type());
}

template <size_t (*Parse)(const std::string&, bool), bool visit>
void XmlParse(benchmark::State& state) {
    const std::string path = Data().file.string();
    for (auto _ : state) benchmark::DoNotOptimize(Parse(path, visit));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

template <size_t (*Parse)(const std::string&, bool), bool visit>
void XmlLevels(benchmark::State& state) {
    const std::vector<std::string>& levels = Data().levels;
    for (auto _ : state)
        for (const std::string& level : levels) benchmark::DoNotOptimize(Parse(level, visit));
    state.SetBytesProcessed(state.iterations() * Data().levelBytes);
}

void XmlParse_Kelm(benchmark::State& state) { XmlParse<ParseKelm, false>(state); }
void XmlParse_Pugixml(benchmark::State& state) { XmlParse<ParsePugixml, false>(state); }
void XmlParseVisit_Kelm(benchmark::State& state) { XmlParse<ParseKelm, true>(state); }
void XmlParseVisit_Pugixml(benchmark::State& state) { XmlParse<ParsePugixml, true>(state); }
void XmlLevels_Kelm(benchmark::State& state) { XmlLevels<ParseKelm, false>(state); }
void XmlLevels_Pugixml(benchmark::State& state) { XmlLevels<ParsePugixml, false>(state); }
void XmlLevelsVisit_Kelm(benchmark::State& state) { XmlLevels<ParseKelm, true>(state); }
void XmlLevelsVisit_Pugixml(benchmark::State& state) { XmlLevels<ParsePugixml, true>(state); }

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
    for (auto _ : state) benchmark::DoNotOptimize(ParseKelm("pak/scene.xml", true));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

void ArchiveXml_Pugixml(benchmark::State& state) {
    Data();
    for (auto _ : state) {
        std::string bytes = ReadThroughLayer("pak/scene.xml");
        pugi::xml_document& doc = Document();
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

std::string ReadWithFread(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::string out(Data().bytes.size(), '\0');
    out.resize(std::fread(&out[0], 1, out.size(), f));
    std::fclose(f);
    return out;
}

void ArchiveRead_Fread(benchmark::State& state) {
    const std::string path = Data().file.string();
    for (auto _ : state) benchmark::DoNotOptimize(ReadWithFread(path));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Data().bytes.size()));
}

// Each pair also timed in turn (bench/InTurn.h): the ratios with their aims
// come from these. From loops of their own, one after the other, the 1 MB
// parse's ratio gave 1.88 and 0.60 in runs minutes apart, the machine having
// changed speed between the two loops.
enum InTurnPair { kParse, kParseVisit, kLevels, kLevelsVisit, kArchiveRead, kInTurnPairs };
Kelm::bench::InTurnTimes gInTurn[kInTurnPairs];

template <class Ours, class Theirs>
void TimeInTurn(benchmark::State& state, InTurnPair which, Ours ours, Theirs theirs) {
    Kelm::bench::TimeInTurn(
        state, gInTurn[which], [&] { benchmark::DoNotOptimize(ours()); }, [&] { benchmark::DoNotOptimize(theirs()); });
}

template <size_t (*Parse)(const std::string&, bool)>
size_t ParseLevels(bool visit) {
    size_t items = 0;
    for (const std::string& level : Data().levels) items += Parse(level, visit);
    return items;
}

void InTurn_XmlParse(benchmark::State& state) {
    const std::string path = Data().file.string();
    TimeInTurn(
        state, kParse, [&] { return ParseKelm(path, false); }, [&] { return ParsePugixml(path, false); });
}
void InTurn_XmlParseVisit(benchmark::State& state) {
    const std::string path = Data().file.string();
    TimeInTurn(
        state, kParseVisit, [&] { return ParseKelm(path, true); }, [&] { return ParsePugixml(path, true); });
}
void InTurn_XmlLevels(benchmark::State& state) {
    TimeInTurn(
        state, kLevels, [] { return ParseLevels<ParseKelm>(false); }, [] { return ParseLevels<ParsePugixml>(false); });
}
void InTurn_XmlLevelsVisit(benchmark::State& state) {
    TimeInTurn(
        state, kLevelsVisit, [] { return ParseLevels<ParseKelm>(true); },
        [] { return ParseLevels<ParsePugixml>(true); });
}
// Twenty reads a pass: one read takes less than 0.1 ms, and a pass should take
// some hundreds of microseconds (bench/InTurn.h).
const int kReadsAPass = 20;

void InTurn_ArchiveRead(benchmark::State& state) {
    const std::string path = Data().file.string();
    Kelm::bench::TimeInTurn(
        state, gInTurn[kArchiveRead],
        [] {
            for (int i = 0; i < kReadsAPass; ++i) benchmark::DoNotOptimize(ReadThroughLayer("pak/scene.xml"));
        },
        [&] {
            for (int i = 0; i < kReadsAPass; ++i) benchmark::DoNotOptimize(ReadWithFread(path));
        });
}

// Five runs each; the ratios compare medians of CPU time, which a busy machine
// disturbs less than wall time (both sides run on one thread).
#define KELM_XML_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
KELM_XML_BENCH(XmlParse_Kelm);
KELM_XML_BENCH(XmlParse_Pugixml);
KELM_XML_BENCH(XmlParseVisit_Kelm);
KELM_XML_BENCH(XmlParseVisit_Pugixml);
KELM_XML_BENCH(XmlLevels_Kelm);
KELM_XML_BENCH(XmlLevels_Pugixml);
KELM_XML_BENCH(XmlLevelsVisit_Kelm);
KELM_XML_BENCH(XmlLevelsVisit_Pugixml);
KELM_XML_BENCH(ArchiveXml_Kelm);
KELM_XML_BENCH(ArchiveXml_Pugixml);
KELM_XML_BENCH(ArchiveRead_Kelm);
KELM_XML_BENCH(ArchiveRead_Fread);
#define KELM_IN_TURN_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->MinTime(1.0)
KELM_IN_TURN_BENCH(InTurn_XmlParse);
KELM_IN_TURN_BENCH(InTurn_XmlParseVisit);
KELM_IN_TURN_BENCH(InTurn_XmlLevels);
KELM_IN_TURN_BENCH(InTurn_XmlLevelsVisit);
KELM_IN_TURN_BENCH(InTurn_ArchiveRead);


}  // namespace

int main(int argc, char** argv) {
    // Freed memory stays with the process for both sides: no trimming, and large
    // blocks come from the heap, not from fresh mappings.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nCPU time per pass, ours and the yardstick timed in turn:\n");
    Kelm::bench::PrintInTurn("XML parse, 1 MB file (Kelm / pugixml)", gInTurn[kParse], "<= 1.2");
    Kelm::bench::PrintInTurn("XML parse + visit, 1 MB file", gInTurn[kParseVisit], "<= 1");
    Kelm::bench::PrintInTurn("XML parse, level files (Kelm / pugixml)", gInTurn[kLevels], "<= 1.2");
    Kelm::bench::PrintInTurn("XML parse + visit, level files", gInTurn[kLevelsVisit], "<= 1");
    Kelm::bench::PrintInTurn("archive read (file layer / plain fread)", gInTurn[kArchiveRead], "<= 2", "ms", 1e3,
                             kReadsAPass);
    std::printf("\nCPU time per pass, medians of loops of their own, one after the other (the machine can change "
                "speed between the two):\n");
    reporter.PrintRatio("XML parse, 1 MB file (Kelm / pugixml)", "XmlParse_Kelm", "XmlParse_Pugixml");
    reporter.PrintRatio("XML parse + visit, 1 MB file", "XmlParseVisit_Kelm", "XmlParseVisit_Pugixml");
    reporter.PrintRatio("XML parse, level files (Kelm / pugixml)", "XmlLevels_Kelm", "XmlLevels_Pugixml");
    reporter.PrintRatio("XML parse + visit, level files", "XmlLevelsVisit_Kelm", "XmlLevelsVisit_Pugixml");
    reporter.PrintRatio("XML from an archive (Kelm / pugixml)", "ArchiveXml_Kelm", "ArchiveXml_Pugixml", nullptr);
    reporter.PrintRatio("archive read (file layer / plain fread)", "ArchiveRead_Kelm", "ArchiveRead_Fread");
    return 0;
}
