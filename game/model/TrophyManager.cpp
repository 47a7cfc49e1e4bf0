/*
 * Reads trophy definitions from a Lua script and keeps the objects the application makes of them.
 * Load stores the application's two functions through Attach, reads the script from the pak and
 * passes its text to RunScript, which executes it in a short-lived Lua state. Each call of the
 * script's global Trophy goes through TrophyBody, which checks one table, fills a TTrophyInfo and
 * appends the factory's result to mTrophies. Attach has to come before the run, since without the
 * index function every id is turned away. A RunBudget shared by the allocator and the count hook
 * bounds memory, instructions and time.
 */
#include "game/model/TrophyManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <lua.hpp>

#include "engine/io/PakInterface.h"

// RunScript repeats this path by hand in its chunk name. The two must stay equal, or ReportLine no
// longer recognises Lua's own position prefix and puts a second name before it.
const char* const TTrophyManager::kScriptName = "properties/trophy.lua";

namespace {

// Allocation and instruction budget of one run, reached from the allocator's
// user data (the hook has nothing else).
struct RunBudget {
    // Sum of the sizes of the live blocks, kept by BoundedAlloc alone.
    size_t used = 0;
    long instructions = 0;
    // Starts when the budget is constructed, so making the state and compiling the text use up
    // part of the time too.
    std::chrono::steady_clock::time_point deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TTrophyManager::kTimeLimitMilliseconds);
};

// Granularity of the instruction count: with a limit of 20000000 the 20000th hook call still
// passes and the next, at 20001000, stops the script.
const int kHookEvery = 1000;

// Lua's allocator contract: size 0 frees, anything else allocates or resizes, and null makes Lua
// raise its out-of-memory error. A block growing from 40 to 64 bytes with 100 in use is booked as
// 100 - 40 + 64 = 124.
void* BoundedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    RunBudget* budget = static_cast<RunBudget*>(ud);
    if (nsize == 0) {
        std::free(ptr);
        budget->used -= osize;
        return nullptr;
    }
    // Only growth is tested against the limits, because Lua relies on shrinking a block to
    // succeed.
    if (nsize > osize &&
        (nsize > TTrophyManager::kBlockLimit || budget->used - osize + nsize > TTrophyManager::kMemoryLimit))
        return nullptr;
    void* block = std::realloc(ptr, nsize);
    // A failed realloc leaves the old block alive, so the count must stay as it was.
    if (block) budget->used = budget->used - osize + nsize;
    return block;
}

void CountHook(lua_State* L, lua_Debug*) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    RunBudget* budget = static_cast<RunBudget*>(ud);
    budget->instructions += kHookEvery;
    if (budget->instructions > TTrophyManager::kInstructionLimit ||
        std::chrono::steady_clock::now() > budget->deadline) {
        // Level 0 is the function the hook interrupted; luaL_error would take level 1 and name its
        // caller's line instead.
        luaL_where(L, 0);
        lua_pushstring(L, "the script runs too long");
        lua_concat(L, 2);
        lua_error(L);
    }
}

// One line for stderr: the file named, control characters blanked.
std::string ReportLine(const char* message) {
    // Lua gives a null text for an error value that is neither string nor number, such as a table.
    std::string text = message ? message : "(error object is not a string)";
    const std::string name = TTrophyManager::kScriptName;
    if (text.compare(0, name.size(), name) != 0) text = name + ": " + text;
    // The cast matters where char is signed: bytes from 0x80 up would compare as negative and
    // UTF-8 text would be blanked.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text;
}

// The text of a key that must be a string (numbers become their Lua text);
// anything else raises. Leaves nothing on the stack.
std::string RequiredText(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    const int type = lua_type(L, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        luaL_error(L, "\"%s\" is expected to be a string, but is \"%s\".", key, lua_typename(L, type));
    }
    size_t length = 0;
    // A number is converted in place, but only in the stack's copy, so the table keeps its number.
    // The text belongs to Lua and must be copied before the pop; the explicit length preserves
    // zero bytes inside it.
    const char* text = lua_tolstring(L, -1, &length);
    std::string result(text, length);
    lua_pop(L, 1);
    return result;
}

// Unlike RequiredText this never complains: a missing or non-numeric field reads as 0. A "Number"
// progress without "Max" therefore gets 0, not the 100 a new TTrophyInfo starts with.
int32_t IntegerField(lua_State* L, int table, const char* key) {
    lua_getfield(L, table, key);
    const int32_t value = static_cast<int32_t>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return value;
}

}  // namespace

// Lua is built as C++ here: its errors are exceptions (not std::exception), so
// the record and the texts below are released when a message is raised. The
// application's functions are called inside try blocks, and `Trophy` turns any
// other exception into a Lua error, so that none crosses the interpreter.
int TrophyBody(lua_State* L) {
    // The light userdata RunScript bound to the closure. It stays valid because the state is
    // closed before RunScript, a method of that same manager, returns.
    TTrophyManager* manager = static_cast<TTrophyManager*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Looks at the last argument, so earlier ones are ignored.
    if (lua_gettop(L) == 0 || !lua_istable(L, -1)) return luaL_error(L, "Trophy expect table as argument.");
    // An absolute index, which keeps naming the table while fields are pushed above it.
    const int table = lua_gettop(L);

    boost::shared_ptr<TTrophyInfo> info(new TTrophyInfo());
    // Both links are weak, so a trophy that keeps its info does not keep the manager that owns it
    // alive.
    info->mManager = manager->mSelf;
    info->mApplication = manager->mApplication;
    info->mState = 0;

    const std::string id = RequiredText(L, table, "ID");
    int32_t index = -1;
    // Carries the text out of the handlers, so that the Lua error is raised only after the
    // application's exception has ended.
    std::string failure;
    if (manager->mFindTrophyIndex) {
        try {
            index = manager->mFindTrophyIndex(id);
        } catch (const std::exception& e) {
            failure = std::string("FindTrophyIndex failed: ") + e.what();
        } catch (...) {
            failure = "FindTrophyIndex failed";
        }
    }
    if (!failure.empty()) return luaL_error(L, "%s", failure.c_str());
    // An unknown id is passed over silently before the other fields are read, so the rest of its
    // table may be incomplete or wrong.
    if (index < 0) return 0;
    info->mIndex = index;
    info->mId = id;

    info->mName = RequiredText(L, table, "Name");
    info->mGainedDescription = RequiredText(L, table, "GainedDescription");
    info->mNotGainedDescription = RequiredText(L, table, "NotGainedDescription");

    const std::string kind = RequiredText(L, table, "Kind");
    if (kind == "Normal") {
        info->mKind = 0;
    } else if (kind == "Facebook") {
        info->mKind = 1;
    } else {
        return luaL_error(L, "Unknown Trophy kind. \"%s\" is not valid kind name.", kind.c_str());
    }

    info->mPoints = IntegerField(L, table, "Points");

    lua_getfield(L, table, "Hidden");
    // No conversion here: a missing field is nil and raises, as do 0 and "true".
    if (!lua_isboolean(L, -1)) {
        return luaL_error(L, "\"Hidden\" is expected to be a boolean value, but is \"%s\".", luaL_typename(L, -1));
    }
    info->mHidden = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);

    lua_getfield(L, table, "Progress");
    if (!lua_istable(L, -1)) {
        return luaL_error(L, "\"Progress\" is expected to be a table, but is \"%s\".", luaL_typename(L, -1));
    }
    const int progress = lua_gettop(L);
    const std::string type = RequiredText(L, progress, "Type");
    if (type == "Simple") {
        info->mProgressType = 0;
    } else if (type == "Number") {
        info->mProgressType = 1;
        info->mMin = IntegerField(L, progress, "Min");
        info->mMax = IntegerField(L, progress, "Max");
        info->mProgressValue = 0;
    } else if (type == "List") {
        info->mProgressType = 2;
        std::vector<std::pair<std::string, bool> > entries;
        const size_t n = lua_objlen(L, progress);
        // Entries that are neither strings nor numbers are dropped and close up: {"a", true, "b"}
        // gives two entries, "a" and "b", both with the flag false.
        for (size_t i = 1; i <= n; ++i) {
            lua_pushinteger(L, static_cast<lua_Integer>(i));
            // Replaces the pushed key with the value, so the single pop below restores the stack.
            lua_gettable(L, progress);
            const int entryType = lua_type(L, -1);
            if (entryType == LUA_TSTRING || entryType == LUA_TNUMBER) {
                size_t length = 0;
                const char* text = lua_tolstring(L, -1, &length);
                entries.push_back(std::make_pair(std::string(text, length), false));
            }
            lua_pop(L, 1);
        }
        info->mListEntries.swap(entries);
    } else {
        return luaL_error(L, "Unknown Trophy progress. \"%s\" is not valid progress name.", type.c_str());
    }
    lua_pop(L, 1);  // "Progress"

    lua_settop(L, table);  // the trophy's table on top for the factory
    if (manager->mCreateTrophy) {
        boost::shared_ptr<ITrophy> trophy;
        try {
            // The factory receives the live state and may raise a Lua error itself; that is no
            // std::exception, so it ends in the catch (...) below and is reported without its own
            // text.
            trophy = manager->mCreateTrophy(L, manager->mApplication.lock(), info);
        } catch (const std::exception& e) {
            failure = std::string("CreateTrophy failed: ") + e.what();
        } catch (...) {
            failure = "CreateTrophy failed";
        }
        if (!failure.empty()) {
            trophy.reset();
            info.reset();
            return luaL_error(L, "%s", failure.c_str());
        }
        // Stored in the order of the script's calls; an empty result leaves no gap. Nothing
        // empties the list, so a second run adds to it.
        if (trophy) manager->mTrophies.push_back(trophy);
    }
    return 0;
}

// Turns a C++ exception such as std::bad_alloc into a Lua error. Lua's own errors are not
// std::exception and pass through this handler untouched to lua_pcall.
int Trophy(lua_State* L) {
    std::string failure;
    try {
        return TrophyBody(L);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    return luaL_error(L, "Trophy failed: %s", failure.c_str());
}

// Load needs a shared pointer to the manager itself, which a constructor could not supply. The
// manager is returned even when the script failed.
boost::shared_ptr<TTrophyManager> TTrophyManager::Create(const boost::shared_ptr<TApplication>& application,
                                                         const FindTrophyIndexFn& findTrophyIndex,
                                                         const CreateTrophyFn& createTrophy) {
    boost::shared_ptr<TTrophyManager> manager(new TTrophyManager());
    manager->Load(manager, application, findTrophyIndex, createTrophy);
    return manager;
}

bool TTrophyManager::Load(const boost::shared_ptr<TTrophyManager>& self,
                          const boost::shared_ptr<TApplication>& application, const FindTrophyIndexFn& findTrophyIndex,
                          const CreateTrophyFn& createTrophy) {
    Attach(self, application, findTrophyIndex, createTrophy);
    Kelm::PakFileHandle* file = Kelm::PakFOpen(kScriptName, "r");
    if (!file) return true;  // no script: no trophies, nothing to say
    std::string report;
    std::string text;
    int64_t size = -1;
    if (Kelm::PakFSeek(file, 0, SEEK_END) == 0) size = Kelm::PakFTell(file);
    if (size < 0 || size > kScriptSizeLimit || Kelm::PakFSeek(file, 0, SEEK_SET) != 0) {
        report = std::string(kScriptName) + ": cannot be read";
    } else {
        text.assign(static_cast<size_t>(size), '\0');
        const size_t got = size > 0 ? Kelm::PakFRead(&text[0], 1, text.size(), file) : 0;
        // A short read leaves only the bytes that arrived, not the zero padding.
        text.resize(got);
    }
    // Closed on both paths and before the script runs.
    Kelm::PakFClose(file);
    if (report.empty()) report = RunScript(text);
    if (!report.empty()) std::fprintf(stderr, "TrophyManager: %s\n", report.c_str());
    return true;
}

void TTrophyManager::Attach(const boost::shared_ptr<TTrophyManager>& self,
                            const boost::shared_ptr<TApplication>& application,
                            const FindTrophyIndexFn& findTrophyIndex, const CreateTrophyFn& createTrophy) {
    mSelf = self;
    mApplication = application;
    mFindTrophyIndex = findTrophyIndex;
    mCreateTrophy = createTrophy;
}

std::string TTrophyManager::RunScript(const std::string& bytes) {
    const char* text = bytes.c_str();
    const size_t length = std::strlen(text);  // the text ends at its first zero byte
    // A precompiled chunk is not checked by the interpreter and could do
    // anything: only source text is run.
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) return ReportLine("precompiled chunks are not accepted");

    // Declared before the state because lua_close still frees its blocks through this budget.
    RunBudget budget;
    lua_State* L = lua_newstate(BoundedAlloc, &budget);
    if (!L) return ReportLine("no Lua state could be made");
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookEvery);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, ::Trophy, 1);
    lua_setfield(L, LUA_GLOBALSINDEX, "Trophy");

    std::string report;
    int status = luaL_loadbuffer(L, text, length, "@properties/trophy.lua");
    if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    // The message lives in Lua's memory, so ReportLine must copy it before lua_close.
    if (status != 0) report = ReportLine(lua_tostring(L, -1));
    lua_close(L);
    return report;
}

void TTrophyManager::ReadFromProfile() {
    // The index and the copied pointer keep this loop valid even if a trophy's call makes the list
    // grow; iterators would not survive that.
    for (size_t i = 0; i < mTrophies.size(); ++i) {
        const boost::shared_ptr<ITrophy> trophy = mTrophies[i];
        trophy->ReadFromProfile();
    }
}

void TTrophyManager::WriteToProfile() {
    for (size_t i = 0; i < mTrophies.size(); ++i) {
        const boost::shared_ptr<ITrophy> trophy = mTrophies[i];
        trophy->WriteToProfile();
    }
}
