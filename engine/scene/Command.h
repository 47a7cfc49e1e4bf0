#pragma once
// Timed commands: after an optional delay a command calls its callback on every
// update for its duration (once when the duration is 0), can be told the time
// used, and calls its end callbacks when the time is up. The manager updates its
// commands once per frame and drops the finished ones.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Kelm {

class TCommand {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TCommand& object, const unsigned int version);
public:
    typedef boost::function<void()> Callback;
    typedef boost::function<void(float)> ElapsedCallback;

    TCommand() = default;
    TCommand(const Callback& onUpdate, float duration, float delay, bool serializable = true);
    TCommand(const ElapsedCallback& onElapsed, float duration, float delay, bool serializable = true);
    virtual ~TCommand() = default;

    // Counts the delay down, then the duration; calls onElapsed with the time
    // used inside the duration, onUpdate, and the end callbacks once the
    // duration is used up.
    virtual void Update(float dt);
    // Duration and delay used up, or inactive.
    virtual bool IsFinished();

    void AddEndCallback(const Callback& callback) { mEndCallbacks.push_back(callback); }
    void SetName(const std::string& name) { mName = name; }
    const std::string& GetName() const { return mName; }
    void SetActive(bool active) { mActive = active; }
    bool IsActive() const { return mActive; }
    bool IsSerializable() const { return mSerializable; }
    float GetDuration() const { return mDuration; }
    float GetDelay() const { return mDelay; }

protected:
    Callback mOnUpdate;
    ElapsedCallback mOnElapsed;
    float mDuration = 0.0f;
    std::vector<Callback> mEndCallbacks;
    std::string mName;
    float mDelay = 0.0f;
    bool mActive = true;
    bool mSerializable = true;
};

// Alternates run periods, in which it updates, with pause periods.
class TCommandWithStops : public TCommand {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TCommandWithStops& object, const unsigned int version);
public:
    using TCommand::TCommand;

    // Both periods start full.
    void SetPeriods(float run, float pause);
    void Update(float dt) override;

private:
    float mRunPeriod = 0.0f;
    float mRunLeft = 0.0f;
    float mPausePeriod = 0.0f;
    float mPauseLeft = 0.0f;
};

// Lets a number of updates pass before it starts.
class TCommandUpdateCounter : public TCommand {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TCommandUpdateCounter& object, const unsigned int version);
public:
    using TCommand::TCommand;

    void SetSkipCount(int count) { mSkipCount = count; }
    void Update(float dt) override;
    // Not before its first real update.
    bool IsFinished() override;

private:
    int mSkipCount = 0;
};

class TCommandManager {
public:
    typedef boost::shared_ptr<TCommand> CommandPtr;

    TCommandManager() = default;
    TCommandManager(const TCommandManager&) = delete;
    TCommandManager& operator=(const TCommandManager&) = delete;

    CommandPtr AddCommand(const TCommand::Callback& onUpdate, float duration, float delay);
    CommandPtr AddNamedCommand(const std::string& name, const TCommand::Callback& onUpdate, float duration,
                               float delay);
    CommandPtr AddCommandDt(const TCommand::ElapsedCallback& onElapsed, float duration, float delay);
    // A command made by the caller (a counter or one with stops).
    CommandPtr AddCommand(const CommandPtr& command);
    // Queued; taken out of the list after the running or the next update pass.
    void RemoveCommand(const CommandPtr& command);
    void RemoveAllCommands();
    // Updates the commands present when the pass starts (those added meanwhile
    // wait for the next pass), drops the finished ones, then the queued ones.
    void Update(float dt);

    int GetCommandCount() const { return static_cast<int>(mCommands.size()); }
    bool IsUpdating() const { return mUpdating; }

private:
    std::vector<CommandPtr> mCommands;
    std::vector<CommandPtr> mRemovals;
    bool mUpdating = false;
};

// The scheduler's other name.
typedef TCommandManager TCommandList;

}  // namespace Kelm
