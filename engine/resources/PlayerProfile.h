#pragma once
// One player's persistent record, and the settings store "globalcfg" (the same
// class): a display name, copies of four user settings, points, active time,
// trophies, completed games and a general key/value store in which the game keeps
// all of its own values as wide text.
//
// Profiles are written and read as wide XML archives by the profile manager; the
// archive code lives in PlayerProfile.cpp so that no includer pays for it.
#include <boost/serialization/split_member.hpp>
#include <boost/shared_ptr.hpp>
#include <map>
#include <string>
#include <vector>

namespace Kelm {

// The record a statistic is reported into.
struct GameStat {
    float mValue = 0.0f;
};

// The record handed to OnLocationEntered: the location just entered.
struct LocationEnteredInfo {
    const char* mName = nullptr;
};

// Notifications about the player's progress. Only these three have senders;
// every one is empty unless overridden. Never deleted through this interface.
class StatsListener {
public:
    virtual void OnLocationEntered(const LocationEnteredInfo* info);
    // A reported statistic that succeeded or failed.
    virtual void OnStatSucceeded(GameStat* stat);
    virtual void OnStatFailed(GameStat* stat);

protected:
    StatsListener() = default;
    StatsListener(const StatsListener&) = default;
    StatsListener& operator=(const StatsListener&) = default;
    ~StatsListener() = default;
};

// A trophy listens to reported statistics. No concrete trophy class is registered
// with the archives, so profiles only ever hold an empty trophy list on disk.
class Trophy : public StatsListener {
public:
    virtual ~Trophy() = default;

    template <class Archive>
    void serialize(Archive&, const unsigned int) {}
};

// Hands reported statistics to the profile and its trophies.
class GameStatsCollector {
public:
    void ClearTrophies() { mTrophies.clear(); }
    void AddTrophy(const boost::shared_ptr<Trophy>& trophy) { mTrophies.push_back(trophy); }
    // The listener is not owned.
    void SetListener(StatsListener* listener) { mListener = listener; }
    // Without a current statistic this does nothing; otherwise the value is stored
    // in it and the listener, then every trophy in order, hears of success or failure.
    void NotifyValue(bool succeeded, float value);

    StatsListener* GetListener() const { return mListener; }
    // The record reports go into. The engine never sets one; a game that counts a
    // statistic (and a test that watches the reports) does.
    void SetCurrentStat(const boost::shared_ptr<GameStat>& stat) { mCurrentStat = stat; }
    const boost::shared_ptr<GameStat>& GetCurrentStat() const { return mCurrentStat; }
    const std::vector<boost::shared_ptr<Trophy>>& GetTrophies() const { return mTrophies; }

private:
    boost::shared_ptr<GameStat> mCurrentStat;
    std::vector<boost::shared_ptr<Trophy>> mTrophies;
    StatsListener* mListener = nullptr;
};

class PlayerProfile : public StatsListener {
public:
    PlayerProfile();
    virtual ~PlayerProfile() = default;
    PlayerProfile(const PlayerProfile&) = delete;
    PlayerProfile& operator=(const PlayerProfile&) = delete;

    // Key/value store. Keys are matched exactly; values are wide text. Setters
    // create or replace the key.
    void SetString(const std::string& key, const std::string& value);  // widened byte by byte
    void SetWString(const std::string& key, const std::wstring& value);
    void SetInt(const std::string& key, int value);
    void SetBool(const std::string& key, bool value);    // "1" or "0"
    void SetFloat(const std::string& key, float value);  // up to 9 significant digits, 1.0 as "1"

    // The value, or the default when the key is absent. The number getters throw
    // boost::bad_lexical_cast for text that does not convert; a bool converts
    // only from "1" and "0".
    std::string GetString(const std::string& key, const std::string& defaultValue) const;  // narrowed
    std::wstring GetWString(const std::string& key, const std::wstring& defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    bool GetBool(const std::string& key, bool defaultValue) const;

    // True with the value; false with the default when the key is absent (or,
    // for numbers and bools, its text does not convert).
    bool TryGetString(const std::string& key, std::string& out, const std::string& defaultValue) const;
    bool TryGetWString(const std::string& key, std::wstring& out, const std::wstring& defaultValue) const;
    bool TryGetInt(const std::string& key, int& out, int defaultValue) const;
    bool TryGetBool(const std::string& key, bool& out, bool defaultValue) const;
    bool HasValue(const std::string& key) const;
    bool GetValue(const std::string& key, std::wstring& out, const std::wstring& defaultValue) const {
        return TryGetWString(key, out, defaultValue);
    }
    void SetValue(const std::string& key, const std::wstring& value) { SetWString(key, value); }

    bool GetCustomCursor() const { return m_customCursor; }
    void SetCustomCursor(bool enabled) { m_customCursor = enabled; }
    float GetSoundVolume() const { return mfSoundVolume; }
    void SetSoundVolume(float volume) { mfSoundVolume = volume; }
    float GetMusicVolume() const { return mfMusicVolume; }
    void SetMusicVolume(float volume) { mfMusicVolume = volume; }
    std::string GetFilePath() const { return msFilePath; }

    const boost::shared_ptr<GameStatsCollector>& GetStatsCollector() const { return mStatsCollector; }
    void EnsureStatsCollector();

    // Takes the location when it is one of the game's known locations and then
    // saves the profile if it is the current one. The list is empty in this game.
    void OnLocationEntered(const LocationEnteredInfo* info) override;

    // Archive operations (element "profile" of a profile file). Saving first copies
    // the four settings into m_Vars under the profile manager's key names; loading
    // takes them back from there (a missing or damaged value gives the default,
    // a volume outside 0 to 1 the nearest end of it).
    // Both re-register the trophies with the statistics collector. Defined for the
    // wide XML archives only.
    template <class Archive>
    void save(Archive& ar, const unsigned int version) const;
    template <class Archive>
    void load(Archive& ar, const unsigned int version);
    BOOST_SERIALIZATION_SPLIT_MEMBER()

    // The record; save() and load() give the order in the file.
    float mfActiveTime = 0.0f;
    int miPoints = 0;
    std::string msCurLocation = "None";
    std::string msFilePath;  // file name without ".xml"; set by the profile manager, not saved
    std::wstring m_Name = L"Player";
    bool mbFullscreen = true;
    bool m_customCursor = true;
    float mfSoundVolume = 1.0f;
    float mfMusicVolume = 1.0f;
    boost::shared_ptr<GameStatsCollector> mStatsCollector;  // not saved
    std::vector<boost::shared_ptr<Trophy>> mTrophies;
    std::vector<std::string> m_completedGames;
    std::map<std::string, std::wstring> m_Vars;

private:
    void StoreSettingsInVars();
    // After a load: text that a profile file cannot hold (control characters)
    // is dropped with a line, a value or completed game at a time; in the name
    // or the location it throws, and the file does not load.
    void DropWhatXmlCannotHold();
    void TakeSettingsFromVars();
    void RegisterTrophies();
};

}  // namespace Kelm
