#pragma once
// The level tutorial, in the least form the menus need so far: the step index
// (-1 before the start), the step count, the tutorial's id, and the calls the
// skip-tutorial dialog makes. The full tutorial (steps from a clip, panels, the
// skip question) replaces this file.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

class TTutorial {
public:
    virtual ~TTutorial();

    // Starts the tutorial or moves to the next step; past the last step the
    // completion function runs once.
    void NextStep(const boost::function<void()>& done);
    // Moves the step index past the last step and logs "\tTUTORIAL SKIPPED!".
    void Skip();
    // 0 <= step index < step count.
    bool IsActive();
    // Step index at or past the last step.
    bool IsFinished();

protected:
    TTutorial() = default;

    std::string mId;
    int mStepIndex = -1;
    int mStepCount = 0;
};
