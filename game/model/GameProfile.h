#pragma once
// The game's side of the current player profile. `TProfile` stands for it (its
// name, the timing of its active periods); `TGameProfile` reads and writes every
// game key through the typed access of ProfileValues.h. A `TGameProfile` exists
// only while its player profile is the engine's current one, and its values are
// that profile's: it holds none of its own.
//
// Keys (each stored under "1." K; L and S are plain decimals, LL "Level_%02d"):
//   PlayingTime, CreationTime, LastSaveTime         64-bit seconds
//   Level, Level<L>Stage                            int
//   Level<L>Stage<S>Complete                        bool, only written
//   Level_<LL>[.Endless].PointCount                 int
//   [Endless.]SpecialPointCount                     int
//   Progress, RateMyAppTimeStamp                    float
//   ExpertMode (1/0), DifficultySelected, ExpertInRowAsked, SpecialStageVisited   bool
//   Tutorial.Id.<id>.Skip/.Asked, Tutorial.All.Skip/.Asked                       bool
//   SpecialStageMinimumPoints, RateMyAppStage       int
//   Level_<LL>.Stage<S>.Expert                      bool
#include <cstdint>
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

class TApplication;
class TGameProfile;

class TProfile {
public:
    virtual ~TProfile() = default;

    virtual void Init(const boost::shared_ptr<TProfile>& self, const boost::shared_ptr<TApplication>& application,
                      const std::wstring& name);
    // Starts an active period.
    virtual void Activate();
    // Adds the active period's seconds to "PlayingTime".
    virtual void Deactivate();
    // A new profile's values: both time stamps now, "PlayingTime" 0.
    virtual void InitNewValues();
    virtual void OnDelete() {}
    virtual void OnLoaded() {}
    virtual void OnSave() {}

    // The stored playing time plus the running period.
    double GetPlayingTime() const;
    boost::shared_ptr<TGameProfile> GetGameProfile() const;
    boost::shared_ptr<TApplication> GetApplication() const { return mApplication.lock(); }
    const std::wstring& GetName() const { return mName; }

    // Calendar seconds since 1970; tests replace the clock (empty: the system's).
    static void SetClock(const boost::function<int64_t()>& clock);
    static int64_t Now();

protected:
    boost::weak_ptr<TProfile> mSelf;
    boost::weak_ptr<TApplication> mApplication;
    std::wstring mName;
    int64_t mActiveSince = 0;
};

class TGameProfile : public TProfile {
public:
    // The profile factory the application hands to the profile manager.
    static boost::shared_ptr<TProfile> Create(const boost::shared_ptr<TApplication>& application,
                                              const std::wstring& name);

    // Activation reads the trophies back; deactivation and every save write them.
    void Activate() override;
    void Deactivate() override;
    // The base values, then the current level's points, the special points and
    // the progress at 0.
    void InitNewValues() override;
    void OnSave() override;

    virtual void SetLevel(int level);
    virtual int GetLevel();
    virtual void SetLevelStage(int level, int stage);
    virtual int GetLevelStage(int level);
    // The application's current level, in its endless form while endless mode is set.
    virtual void SetPointCount(int points);
    virtual int GetPointCount();
    virtual void SetLevelPointCount(int points, int level);
    virtual int GetLevelPointCount(int level);
    virtual void SetSpecialPointCount(int points);
    virtual int GetSpecialPointCount();
    virtual void SetProgress(float progress);
    virtual float GetProgress();
    virtual void SetExpertMode(bool expert);
    virtual bool IsExpertMode();
    virtual bool IsTutorialSkipped(const std::string& id);
    virtual void SetTutorialState(const std::string& id, bool skip, bool asked);
    virtual bool IsTutorialAsked(const std::string& id);
    virtual bool IsAllTutorialsSkipped();
    virtual void SetAllTutorialsState(bool skip, bool asked);
    virtual bool IsAllTutorialsAsked();
    // The name the menus use.
    bool WereAllTutorialsAsked() { return IsAllTutorialsAsked(); }
    virtual bool IsDifficultySelected();
    virtual void SetDifficultySelected(bool selected);

    void SetStageComplete(int level, int stage);
    void SetStageExpert(int level, int stage);
    bool IsStageExpert(int level, int stage);
    void SetExpertInRowAsked();
    void SetSpecialStageVisited();
    bool IsSpecialStageVisited();
    void SetSpecialStageMinimumPoints(int points);
    int GetSpecialStageMinimumPoints();
    void SetRateMyAppStage(int stage);
    int GetRateMyAppStage();
    void SetRateMyAppTimeStamp(float seconds);
    float GetRateMyAppTimeStamp();

private:
    bool IsEndless() const;
    std::string LevelPointKey(int level) const;
    void WriteTrophies();
};
