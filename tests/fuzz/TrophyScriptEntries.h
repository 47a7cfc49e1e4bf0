#pragma once
// The trophy script run over one file, as the corpus replay test and the
// libFuzzer target both do: every id is a trophy and every definition makes an
// object, so the whole of `Trophy` is reached. Accepted when the script runs to
// its end; otherwise the report names the script.
#include <string>

#include "game/model/TrophyManager.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

class FuzzTrophy : public ITrophy {
public:
    void ReadFromProfile() override {}
    void WriteToProfile() override {}
};

inline Outcome RunTrophyScript(const std::string& path) {
    Outcome outcome;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        outcome.error = "cannot open " + path;
        return outcome;
    }
    std::string bytes;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, got);
    std::fclose(f);
    boost::shared_ptr<TTrophyManager> manager(new TTrophyManager());
    manager->Attach(
        manager, boost::shared_ptr<TApplication>(), [](const std::string&) { return 0; },
        [](lua_State*, const boost::shared_ptr<TApplication>&, const boost::shared_ptr<TTrophyInfo>&) {
            return boost::shared_ptr<ITrophy>(new FuzzTrophy());
        });
    outcome.error = manager->RunScript(bytes);
    outcome.accepted = outcome.error.empty();
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
