#pragma once
// The data-file readers as entry points over one file: the corpus replay test and
// the libFuzzer targets call the same code. Each reads everything the reader
// offers and reports whether the file was accepted and, when not, the error.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/io/PakInterface.h"
#include "engine/io/PropertiesParser.h"
#include "engine/io/XMLParser.h"
#include "engine/shell/KelmAppBase.h"

namespace Kelm {
namespace fuzz {

struct Outcome {
    bool accepted = false;
    std::string error;  // empty when accepted
};

// Every item in both ways the engine opens XML: single bytes forced (scenes,
// manifests) and UTF-8 by byte-order mark, without attributes (text tables).
inline Outcome ReadXml(const std::string& path) {
    Outcome outcome;
    outcome.accepted = true;
    for (int pass = 0; pass < 2; ++pass) {
        XMLParser parser;
        if (!parser.OpenFile(path, pass == 0 ? 1 : 2, pass == 0)) return Outcome{false, "cannot open " + path};
        parser.SetSkipAttributes(pass == 1);
        XMLElement element(pass == 0);
        size_t touched = 0;
        while (parser.NextElement(element)) {
            if (element.mName) touched += std::string(element.mName).size();
            for (const auto& a : element.GetAttributes()) touched += std::string(a.first).size() + std::string(a.second).size();
            touched += element.mText.size();
        }
        (void)touched;
        if (parser.HasFailed()) {
            outcome.accepted = false;
            if (outcome.error.empty())
                outcome.error = "syntax error on line " + std::to_string(parser.GetCurrentLineNum()) + " of " +
                                parser.GetFileName();
        }
    }
    return outcome;
}

// Mounts the archive on a layer of its own and reads every stored file whole,
// by lines and with seeks.
inline Outcome ReadArchive(const std::string& path) {
    Outcome outcome;
    std::vector<PakDirectoryRecord> records;
    const bool listed = ReadPakDirectory(path, records, outcome.error);
    PakInterface layer;
    outcome.accepted = layer.AddPakFile(path, "");
    if (outcome.accepted != listed) {
        outcome.accepted = false;
        outcome.error = "the directory reader and the layer disagree on " + path;
        return outcome;
    }
    if (!outcome.accepted) return outcome;
    // Names may repeat (the last wins) or hold zero bytes, so a record's own size
    // is not what every open gives; each stored file is read to its end.
    for (const PakDirectoryRecord& r : records) {
        PakFileHandle* h = layer.OpenFile(r.mName.c_str(), "rb");
        if (!h) continue;
        std::vector<char> bytes(4096);
        while (layer.Read(bytes.data(), 1, bytes.size(), h) > 0) {
        }
        layer.Seek(h, 3, 2);
        char line[8];
        while (layer.GetLine(line, sizeof line, h)) {
        }
        layer.Seek(h, -1, 1);
        layer.UngetChar('x', h);
        while (layer.GetChar(h) >= 0) {
        }
        layer.CloseFile(h);
    }
    return outcome;
}

class TableSink : public KelmAppBase {
public:
    bool LoadTextTables() override { return true; }
    std::string GetFolderPrefix() override { return "Fuzz"; }
    size_t Rows() const { return mTextTable.size(); }
};

inline Outcome ReadTextTable(const std::string& path) {
    TableSink sink;
    PropertiesParser parser(&sink);
    Outcome outcome;
    outcome.accepted = parser.ParseFile(path);
    outcome.error = parser.GetErrorText();
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
