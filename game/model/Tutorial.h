#pragma once
// A screen's tutorial: the step panels under a layout's "Tutorial" clip, shown
// one at a time with the screen's "TutorialNextButton" placed at a step's
// "Next" anchor; a step moves on by the next button, after its "AutoNext"
// seconds, or when the game sees its "Action"; "TutorialSkipButton" ends it.
// Before the first step the player's profile decides whether it runs or is
// skipped. A least form until the full tutorial replaces this file; the
// skip-tutorial dialog's tests stand a tutorial on a step without panels.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {
class Clip;
}
class IGame;
class TButton;
class TMenuBase;

class TTutorial {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;
    typedef boost::function<void()> TCompletion;

    class TStep {
    public:
        std::string name;
        // The player action the step waits for; empty for none.
        std::string action;
        TClipPtr clip;
        // Where the next button stands; empty: the step has no next button.
        TClipPtr nextAnchor;
        // Seconds; -1 for none.
        float autoNext = -1.0f;
    };
    typedef boost::shared_ptr<TStep> TStepPtr;

    // Screen and clip may be empty: then the game's screen and its layout's
    // "Tutorial". Empty when the layout holds no usable tutorial.
    static boost::shared_ptr<TTutorial> Create(const std::string& id, const boost::shared_ptr<IGame>& game,
                                               const boost::shared_ptr<TMenuBase>& screen, const TClipPtr& clip);
    virtual ~TTutorial();

    // True when at least one step was kept.
    virtual bool Load(const boost::shared_ptr<TTutorial>& self, const boost::shared_ptr<IGame>& game,
                      const std::string& id, const boost::shared_ptr<TMenuBase>& screen, const TClipPtr& clip);

    // Starts the tutorial (skipped when the profile says so) or moves on to the
    // next step; the function runs when that step is hidden.
    void NextStep(const TCompletion& completion);
    // Hides every panel and both buttons, then runs the stored function once.
    void HideSteps();
    void HideAndNextStep(const TCompletion& completion);
    void OnNextButton();
    // Finished at once, from any state; logged.
    void Skip();

    bool IsActive() const;
    bool IsFinished() const;
    bool IsCurrentStepHidden() const;
    // "" while the current panel is hidden or no step is current.
    std::string GetCurrentAction() const;

    int GetStepIndex() const { return mStepIndex; }
    int GetStepCount() const { return mStepCount; }

protected:
    TTutorial() = default;

    std::string mId;
    int mStepIndex = -1;
    int mStepCount = 0;  // the steps' number

private:
    void ShowStep(const TCompletion& completion);
    bool IsStepCurrent() const { return mStepIndex >= 0 && mStepIndex < mStepCount; }
    // The current step's panel data; empty for a step without it.
    TStepPtr CurrentStep() const;
    void ShowButton(const boost::shared_ptr<TButton>& button, bool show);

    boost::weak_ptr<TTutorial> mSelf;
    boost::weak_ptr<IGame> mGame;
    boost::weak_ptr<TMenuBase> mScreen;
    TClipPtr mClip;
    std::vector<TStepPtr> mSteps;
    boost::shared_ptr<TButton> mSkipButton;
    boost::shared_ptr<TButton> mNextButton;
    TCompletion mCompletion;
};
