#pragma once
// Trophies defined by the script "properties/trophy.lua". The script runs once,
// at start-up, in a Lua state that opens no library: its only global is the
// function `Trophy`, which reads one table into a `TTrophyInfo` and hands it to
// the application's factory. Which ids are trophies and what a trophy object
// does both come from the application (`FindTrophyIndex`, `CreateTrophy`).
//
// A script that does not load, fails while running, or runs too long or too
// big ends with one stderr line naming "properties/trophy.lua" and the line;
// the trophies made before stay.
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

struct lua_State;
class TApplication;
class TTrophyManager;

// A trophy object, as far as the profile uses it.
class ITrophy {
public:
    virtual ~ITrophy() {}
    virtual void ReadFromProfile() = 0;
    virtual void WriteToProfile() = 0;
};

// One `Trophy` call's table.
class TTrophyInfo {
public:
    virtual ~TTrophyInfo() {}

    boost::weak_ptr<TTrophyManager> mManager;
    boost::weak_ptr<TApplication> mApplication;
    std::string mName;
    std::string mGainedDescription;
    std::string mNotGainedDescription;
    std::string mFourthText;  // not filled from the script
    int32_t mPoints = 0;
    int32_t mIndex = 0;
    std::string mId;
    int32_t mState = 0;
    int32_t mKind = 0;        // 0 "Normal", 1 "Facebook"
    bool mHidden = false;
    int32_t mProgressType = 0;  // 0 "Simple", 1 "Number", 2 "List"
    int32_t mMin = 0;
    int32_t mMax = 100;
    int32_t mProgressValue = 0;
    std::vector<std::pair<std::string, bool> > mListEntries;
};

class TTrophyManager {
public:
    // A negative answer: the id is not a trophy of this game. An empty function
    // answers that for every id.
    typedef boost::function<int32_t(const std::string&)> FindTrophyIndexFn;
    // An empty result (or an empty function) makes no object. The state is only
    // valid during the call; the trophy's table is on top of its stack.
    typedef boost::function<boost::shared_ptr<ITrophy>(lua_State*, const boost::shared_ptr<TApplication>&,
                                                       const boost::shared_ptr<TTrophyInfo>&)>
        CreateTrophyFn;

    static const char* const kScriptName;  // "properties/trophy.lua"
    // Bounds of one script run.
    static constexpr long kInstructionLimit = 20000000;
    static constexpr size_t kMemoryLimit = 32u * 1024u * 1024u;
    static constexpr int64_t kScriptSizeLimit = 16 * 1024 * 1024;
    // Wall-clock bound: an instruction can cost time in proportion to the data it
    // touches (a concatenation copies both strings), so counting them is not enough.
    static constexpr int kTimeLimitMilliseconds = 2000;
    // The largest single block, so the longest string (or table part) there can be.
    static constexpr size_t kBlockLimit = 4u << 20;

    virtual ~TTrophyManager() {}

    static boost::shared_ptr<TTrophyManager> Create(const boost::shared_ptr<TApplication>& application,
                                                    const FindTrophyIndexFn& findTrophyIndex,
                                                    const CreateTrophyFn& createTrophy);

    // Reads and runs the script; always true. A report goes to stderr.
    bool Load(const boost::shared_ptr<TTrophyManager>& self, const boost::shared_ptr<TApplication>& application,
              const FindTrophyIndexFn& findTrophyIndex, const CreateTrophyFn& createTrophy);

    // Step one of Load: the manager's own pointer and the application's functions.
    void Attach(const boost::shared_ptr<TTrophyManager>& self, const boost::shared_ptr<TApplication>& application,
                const FindTrophyIndexFn& findTrophyIndex, const CreateTrophyFn& createTrophy);

    // Runs a script text (read up to its first zero byte). Returns the report,
    // empty when the script ran to its end; the report is not printed.
    std::string RunScript(const std::string& text);

    void ReadFromProfile();
    void WriteToProfile();

    const std::vector<boost::shared_ptr<ITrophy> >& GetTrophies() const { return mTrophies; }

private:
    friend int Trophy(lua_State* L);
    friend int TrophyBody(lua_State* L);

    boost::weak_ptr<TTrophyManager> mSelf;
    boost::weak_ptr<TApplication> mApplication;
    FindTrophyIndexFn mFindTrophyIndex;
    CreateTrophyFn mCreateTrophy;
    std::vector<boost::shared_ptr<ITrophy> > mTrophies;
};

// The Lua function registered as the global "Trophy" (the manager is its upvalue).
int Trophy(lua_State* L);
