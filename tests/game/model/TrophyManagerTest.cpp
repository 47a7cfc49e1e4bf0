// The trophy script: the demo files, what `Trophy` reads from a table, the
// messages of broken or hostile scripts, the application's functions, the
// file itself and the profile calls.
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "game/model/TrophyManager.h"
#include "tests/support/CorpusReplay.h"
#include "tests/fuzz/TrophyScriptEntries.h"

using namespace Kelm::testfiles;

namespace {

// Each call appends its kind and the trophy's id to a vector owned by the test, for instance "read
// A", so one vector shows the order of calls across several trophies. The pointer is not owned:
// the vector must live as long as the manager may still call its trophies.
class RecordingTrophy : public ITrophy {
public:
    explicit RecordingTrophy(std::vector<std::string>* calls, const std::string& id) : mCalls(calls), mId(id) {}
    void ReadFromProfile() override { mCalls->push_back("read " + mId); }
    void WriteToProfile() override { mCalls->push_back("write " + mId); }

private:
    std::vector<std::string>* mCalls;
    std::string mId;
};

// What is left of a run once its manager is gone. The sizes of infos and kept answer different
// questions: infos grows with each call of the factory, while kept counts the trophies the manager
// holds at the end.
struct ScriptRun {
    std::string report;
    std::vector<boost::shared_ptr<TTrophyInfo> > infos;  // every record handed to the factory
    // Runs parallel to infos, so extra[i] belongs to infos[i]. A missing or non-text value is
    // stored as "" to keep the two in step.
    std::vector<std::string> extra;                      // the table's "Extra" as the factory read it
    size_t kept = 0;
};

// Every id but "Other" is a trophy; every definition makes an object.
ScriptRun RunScriptText(const std::string& script) {
    ScriptRun run;
    boost::shared_ptr<TTrophyManager> manager(new TTrophyManager());
    // The application pointer is empty here, and the lambda ignores it. The factory writes into
    // the local run by reference, which works because the script is run before this function
    // returns.
    manager->Attach(
        manager, boost::shared_ptr<TApplication>(),
        [](const std::string& id) { return id == "Other" ? -1 : 7; },
        [&run](lua_State* L, const boost::shared_ptr<TApplication>&, const boost::shared_ptr<TTrophyInfo>& info) {
            run.infos.push_back(info);
            // The definition's table is on top of the stack at -1. This pushes the field above it,
            // so the pop below is needed to leave the stack as the factory found it.
            lua_getfield(L, -1, "Extra");
            // lua_isstring also accepts numbers. The text belongs to Lua, so it is copied into the
            // vector before the pop lets go of the value.
            run.extra.push_back(lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
            lua_pop(L, 1);
            return boost::shared_ptr<ITrophy>(new Kelm::fuzz::FuzzTrophy());
        });
    run.report = manager->RunScript(script);
    // Read before the return, since the manager is a local and is released with this function.
    run.kept = manager->GetTrophies().size();
    return run;
}

// A complete definition that gives no report. It spans two lines, so the tests can predict the
// line number of whatever they append.
const char* const kGood =
    "Trophy{ ID = 'A', Name = 'a', GainedDescription = 'g', NotGainedDescription = 'n',\n"
    "        Kind = 'Normal', Hidden = false, Progress = { Type = 'Simple' } }\n";

// A good table with one key's value replaced (the key's text is kept whole).
std::string With(const std::string& from, const std::string& to) {
    std::string s = kGood;
    const size_t at = s.find(from);
    // Only the first match is replaced, as in With("false", "1"), which turns Hidden = false into
    // Hidden = 1. If the text is not found the good script comes back unchanged; a failure case
    // built that way then gets an empty report and fails its check.
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

}  // namespace

TEST(TrophyScript, DemoScriptsOfBothTitlesDefineTheirTrophies) {
    for (const char* folder : {"data", "dataQX"}) {
        SCOPED_TRACE(folder);
        const ScriptRun run = RunScriptText(ReadBytes(fs::path(KELM_SOURCE_DIR) / folder / "properties/trophy.lua"));
        EXPECT_EQ("", run.report);
        // An ASSERT, because the lines below index the records 0 to 2. It leaves the whole test,
        // so a wrong count in the first folder means the second is not tried.
        ASSERT_EQ(3u, run.infos.size());
        EXPECT_EQ(3u, run.kept);
        EXPECT_EQ(0, run.infos[0]->mProgressType);
        // Type 1 is the one with limits, checked as 0 up to something above 0, and type 2 below is
        // the one with list entries. The exact maximum is left open, so a demo script may change
        // it.
        EXPECT_EQ(1, run.infos[1]->mProgressType);
        EXPECT_EQ(0, run.infos[1]->mMin);
        EXPECT_GT(run.infos[1]->mMax, 0);
        EXPECT_EQ(2, run.infos[2]->mProgressType);
        EXPECT_EQ(3u, run.infos[2]->mListEntries.size());
        EXPECT_TRUE(run.infos[2]->mHidden);
        // 7 is what the lookup in RunScriptText answers for any id but "Other", so this shows that
        // the lookup's result reaches the record.
        EXPECT_EQ(7, run.infos[0]->mIndex);
    }
}

TEST(TrophyScript, ReadsEveryFieldOfATable) {
    const ScriptRun run = RunScriptText(
        "Trophy{ ID = 12, Name = 3.5, GainedDescription = 'g', NotGainedDescription = 'n', Kind = 'Facebook',\n"
        "        Points = 40, Hidden = true, Extra = 'more', Progress = { Type = 'List', 'x', 2, {}, 'y', true } }\n"
        "Trophy{ ID = 'N', Name = 'n', GainedDescription = 'g', NotGainedDescription = 'n', Kind = 'Normal',\n"
        "        Points = 'lots', Hidden = false, Progress = { Type = 'Number', Min = 5 } }\n"
        "Trophy{ ID = 'Other' }\n"  // not a trophy: nothing else is read
        "Trophy{ ID = 'M', Name = 'n', GainedDescription = 'g', NotGainedDescription = 'n', Kind = 'Normal',\n"
        "        Hidden = false, Progress = { Type = 'Simple', Min = 3, Max = 4 } }\n");
    EXPECT_EQ("", run.report);
    // Four definitions but three records: "Other" is looked up as -1 and never reaches the
    // factory. Its table has no Name, so reading on would have ended in a report. The records at 1
    // and 2 are therefore N and M.
    ASSERT_EQ(3u, run.infos.size());
    const TTrophyInfo& list = *run.infos[0];
    // ID and Name were written as the numbers 12 and 3.5; numbers are accepted where text is
    // expected and arrive as their Lua text.
    EXPECT_EQ("12", list.mId);
    EXPECT_EQ("3.5", list.mName);
    EXPECT_EQ(1, list.mKind);
    EXPECT_EQ(40, list.mPoints);
    EXPECT_TRUE(list.mHidden);
    EXPECT_EQ(0, list.mState);
    EXPECT_EQ("more", run.extra[0]);  // the factory finds the table on top
    // Of 'x', 2, {}, 'y', true the table and the boolean are passed over without a report, and the
    // entries after a gap move up: 'y' is the fourth value but the third entry.
    ASSERT_EQ(3u, list.mListEntries.size());
    EXPECT_EQ("x", list.mListEntries[0].first);
    EXPECT_EQ("2", list.mListEntries[1].first);
    EXPECT_EQ("y", list.mListEntries[2].first);
    EXPECT_FALSE(list.mListEntries[2].second);

    const TTrophyInfo& number = *run.infos[1];
    // Points = 'lots' is no number and gives 0 rather than a report, unlike a wrong type for Name
    // or Hidden.
    EXPECT_EQ(0, number.mPoints);
    EXPECT_EQ(5, number.mMin);
    EXPECT_EQ(0, number.mMax);  // an absent "Max" is 0, not the record's 100

    const TTrophyInfo& simple = *run.infos[2];
    // The script gave Min = 3 and Max = 4, but a 'Simple' trophy ignores both and keeps the
    // record's own 0 and 100.
    EXPECT_EQ(0, simple.mMin);
    EXPECT_EQ(100, simple.mMax);
}

TEST(TrophyScript, TextEndsAtAZeroByteAndAnEmptyScriptRuns) {
    EXPECT_EQ("", RunScriptText("").report);
    // The length 17 is the zero byte plus the 16 characters after it. Without it the string would
    // be built up to the zero byte, come out empty, and the test would pass without trying
    // anything.
    const ScriptRun run = RunScriptText(std::string(kGood) + std::string("\0 this is not Lua", 17));
    EXPECT_EQ("", run.report);
    EXPECT_EQ(1u, run.kept);
}

// Each broken or hostile script ends in one report naming the file (and the
// line where there is one); the trophies made before it stay.
TEST(TrophyScript, BrokenAndHostileScriptsEndInAReport) {
    struct Case {
        const char* name;
        std::string script;
        std::string report;  // a part of the report
        // Trophies defined before the script failed: 1 where a good definition comes first, 0
        // where the failing statement is the first or the text does not compile.
        size_t kept;
    };
    const std::string good = kGood;  // two lines
    // The looping rows reach different limits. Doubling s passes a gigabyte after some 30 rounds,
    // so memory ends it. The #s .. s row adds just a few digits a round but copies the whole
    // string each time, so few instructions take much time. The table growth row accepts any
    // report that names the file. The precompiled row gives its length, 12, because the bytes
    // contain zeros.
    const std::vector<Case> cases = {
        {"syntax error", "local a = 1\nlocal b = 2\nlocal = 3\n", "properties/trophy.lua:3:", 0},
        {"print after one", good + "print('hi')\n", "properties/trophy.lua:3: attempt to call global 'print'", 1},
        {"io.open", good + "io.open('made_by_script', 'w')\n", ":3: attempt to index global 'io'", 1},
        {"os.execute", "os.execute('touch made_by_script')\n", ":1: attempt to index global 'os'", 0},
        {"require", "require('os')\n", ":1: attempt to call global 'require'", 0},
        {"dofile", "dofile('x.lua')\n", ":1: attempt to call global 'dofile'", 0},
        {"loadstring", "loadstring('x = 1')()\n", ":1: attempt to call global 'loadstring'", 0},
        {"setmetatable", "setmetatable({}, {})\n", ":1: attempt to call global 'setmetatable'", 0},
        {"no table", "\nTrophy(5)\n", ":2: Trophy expect table as argument.", 0},
        {"no argument", "Trophy()\n", ":1: Trophy expect table as argument.", 0},
        {"lower-case kind", With("'Normal'", "'normal'"), "\"normal\" is not valid kind name.", 0},
        {"lower-case type", With("'Simple'", "'number'"), "\"number\" is not valid progress name.", 0},
        {"hidden number", With("false", "1"), "\"Hidden\" is expected to be a boolean value, but is \"number\".", 0},
        {"hidden absent", With("Hidden = false,", ""), "but is \"nil\".", 0},
        {"progress string", With("{ Type = 'Simple' }", "'Simple'"), "\"Progress\" is expected to be a table, but is \"string\".", 0},
        {"progress absent", With(", Progress = { Type = 'Simple' }", ""), "\"Progress\" is expected to be a table, but is \"nil\".", 0},
        {"id absent", With("ID = 'A',", ""), ":1: \"ID\" is expected to be a string, but is \"nil\".", 0},
        {"name table", With("Name = 'a'", "Name = {}"), "\"Name\" is expected to be a string, but is \"table\".", 0},
        {"kind boolean", With("'Normal'", "true"), "\"Kind\" is expected to be a string, but is \"boolean\".", 0},
        {"type absent", With("Type = 'Simple'", ""), "\"Type\" is expected to be a string, but is \"nil\".", 0},
        {"endless loop", good + "while true do end\n", ":3: the script runs too long", 1},
        {"quadratic concatenation", "local s = \"x\"\nwhile true do s = #s .. s end\n", ":2: the script runs too long", 0},
        {"endless recursion", "local function f() return 1 + f() end\nf()\n", "stack overflow", 0},
        {"memory", "local s = 'x'\nwhile true do s = s .. s end\n", "properties/trophy.lua: not enough memory", 0},
        {"table growth", "local t = {}\nlocal i = 1\nwhile true do t[i] = {} i = i + 1 end\n", "properties/trophy.lua", 0},
        {"precompiled", std::string("\x1bLua\x51\0\1\4\x08\4\x08\0", 12) + "junk", "precompiled chunks are not accepted", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The measured time covers all of RunScriptText, including making and releasing the
        // manager, hence the allowance of three times the script's own limit.
        const auto start = std::chrono::steady_clock::now();
        const ScriptRun run = RunScriptText(c.script);
        // Bounded by the clock too, not only by instructions and memory.
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(3 * TTrophyManager::kTimeLimitMilliseconds));
        EXPECT_NE(std::string::npos, run.report.find(c.report)) << run.report;
        // Position 0, not merely found: the report has to begin with the file's name. Together
        // with the check for a line break below, this keeps it to a single line that can be
        // printed as it is.
        EXPECT_EQ(0u, run.report.find("properties/trophy.lua")) << run.report;
        EXPECT_EQ(std::string::npos, run.report.find('\n'));
        EXPECT_EQ(c.kept, run.kept);
    }
    // Both the io.open and the os.execute rows would create this file in the working directory, so
    // one check after the loop covers them.
    EXPECT_FALSE(fs::exists("made_by_script"));
}

TEST(TrophyScript, ApplicationFunctionsEmptyOrThrowing) {
    // The same definition twice, so the cases that report nothing also show that the script runs
    // on past the first one. A throwing function stops at the first, hence ":1:" in both reports.
    const std::string script = std::string(kGood) + kGood;
    struct Case {
        const char* name;
        TTrophyManager::FindTrophyIndexFn find;
        TTrophyManager::CreateTrophyFn create;
        std::string report;
    };
    // 0 is a valid index; only the -1 used elsewhere in these tests marks an id that is no trophy.
    // With it the lookup succeeds and the outcome depends on the factory alone.
    const TTrophyManager::FindTrophyIndexFn known = [](const std::string&) { return 0; };
    const std::vector<Case> cases = {
        {"both empty", TTrophyManager::FindTrophyIndexFn(), TTrophyManager::CreateTrophyFn(), ""},
        {"empty factory", known, TTrophyManager::CreateTrophyFn(), ""},
        {"factory makes nothing", known,
         [](lua_State*, const boost::shared_ptr<TApplication>&, const boost::shared_ptr<TTrophyInfo>&) {
             return boost::shared_ptr<ITrophy>();
         },
         ""},
        {"lookup throws", [](const std::string&) -> int32_t { throw std::runtime_error("no table"); },
         TTrophyManager::CreateTrophyFn(), ":1: FindTrophyIndex failed: no table"},
        {"factory throws", known,
         [](lua_State*, const boost::shared_ptr<TApplication>&,
            const boost::shared_ptr<TTrophyInfo>&) -> boost::shared_ptr<ITrophy> { throw 42; },
         ":1: CreateTrophy failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boost::shared_ptr<TTrophyManager> manager(new TTrophyManager());
        manager->Attach(manager, boost::shared_ptr<TApplication>(), c.find, c.create);
        const std::string report = manager->RunScript(script);
        // Silence needs its own comparison: searching for an empty text succeeds at position 0 in
        // any report, so the check below would accept every message.
        if (c.report.empty()) {
            EXPECT_EQ("", report);
        } else {
            EXPECT_NE(std::string::npos, report.find(c.report)) << report;
        }
        // Holds for the silent cases too: a factory that returns an empty pointer must not leave
        // an empty entry in the list.
        EXPECT_TRUE(manager->GetTrophies().empty());
    }
}

// Through the file: a missing script says nothing; a broken one gives one
// stderr line; the kept trophies follow the profile in the script's order.
TEST(TrophyScript, LoadsTheFileAndFollowsTheProfile) {
    // The manager reads a path relative to the working directory, so a folder left by an earlier
    // run would spoil the missing-file part.
    fs::remove_all("properties");
    std::vector<std::string> calls;
    const auto find = [](const std::string& id) { return id == "Other" ? -1 : 0; };
    const auto create = [&calls](lua_State* L, const boost::shared_ptr<TApplication>&,
                                 const boost::shared_ptr<TTrophyInfo>& info) {
        EXPECT_TRUE(lua_istable(L, -1));
        return boost::shared_ptr<ITrophy>(new RecordingTrophy(&calls, info->mId));
    };

    testing::internal::CaptureStderr();
    boost::shared_ptr<TTrophyManager> manager = TTrophyManager::Create(boost::shared_ptr<TApplication>(), find, create);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->GetTrophies().empty());
    manager->ReadFromProfile();
    manager->WriteToProfile();
    EXPECT_TRUE(calls.empty());

    fs::create_directories("properties");
    WriteBytes("properties/trophy.lua", "local a = 1\nlocal b = 2\nlocal = 3\n");
    testing::internal::CaptureStderr();
    manager = TTrophyManager::Create(boost::shared_ptr<TApplication>(), find, create);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, err.find("TrophyManager: properties/trophy.lua:3:")) << err;
    // The first line break is also the last character, so there is exactly one line. For empty
    // output both sides would be npos and equal; the check above rules that out.
    EXPECT_EQ(err.size() - 1, err.find('\n'));

    std::string script = kGood;
    script += With("'A'", "'B'");
    // Three definitions, A, B and Other, of which the lookup turns the last away, leaving two.
    script += With("'A'", "'Other'");
    WriteBytes("properties/trophy.lua", script);
    testing::internal::CaptureStderr();
    manager = TTrophyManager::Create(boost::shared_ptr<TApplication>(), find, create);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_EQ(2u, manager->GetTrophies().size());
    manager->ReadFromProfile();
    manager->WriteToProfile();
    // The vector was still empty after the first manager, and no profile call was made on the
    // second, so these four entries come from the third alone.
    EXPECT_EQ((std::vector<std::string>{"read A", "read B", "write A", "write B"}), calls);
    fs::remove_all("properties");
}

TEST(TrophyScript, CorpusReplay) {
    // Nothing is asserted here: the checking is left to ReplayCorpus and the fuzz entry point it
    // is given.
    ReplayCorpus("trophy", &Kelm::fuzz::RunTrophyScript, "properties/trophy.lua");
}
