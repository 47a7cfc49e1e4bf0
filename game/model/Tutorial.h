#pragma once
// A level's tutorial: the step panels under a layout's "Tutorial" clip, shown one
// at a time with the screen's "TutorialNextButton" placed at a step's "Next"
// anchor, moving on by the next button, by itself after a step's "AutoNext"
// seconds, or when the game sees the step's "Action"; "TutorialSkipButton" ends
// it. Before the first step the player's profile decides whether it runs, is
// skipped, or whether the skip-tutorial dialog asks first.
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
class TTutorial;

// What the skip-tutorial dialog (a screen of a higher layer) takes from the
// tutorial that opens it: the tutorial, held weakly, and the call its yes
// answer makes.
class ITutorialQuestion {
public:
    virtual ~ITutorialQuestion() {}
    virtual void SetTutorial(const boost::shared_ptr<TTutorial>& tutorial) = 0;
    virtual void SetTutorial(const std::string& id, const boost::shared_ptr<TTutorial>& tutorial) = 0;
    virtual void SetYesCallback(boost::function<void()> callback) = 0;
};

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
        // Seconds; -1 for none, 0 never moves on by itself.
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

    // Starts the tutorial (asking first when the profile wants it) or moves on
    // to the next step; the function runs when that step is hidden.
    void NextStep(const TCompletion& completion);
    // Hides every panel and both buttons, then runs the stored function once.
    void HideSteps();
    void HideAndNextStep(const TCompletion& completion);
    void OnNextButton();
    // Finished at once, from any state; logged.
    void Skip();
    // A press the shown step does not wait for: the step's panel pulses once,
    // so that the player looks at what it asks again.
    void Remind();
    // Finished at once like Skip, without the log line: for a tutorial that
    // has already run once (nothing is skipped).
    void Retire();

    bool IsActive() const;
    bool IsFinished() const;
    bool IsCurrentStepHidden() const;
    // "" while the current panel is hidden or no step is current.
    std::string GetCurrentAction() const;
    // The action of the step after the current one; "" when there is none.
    std::string GetNextAction() const;

    int GetStepIndex() const { return mStepIndex; }
    int GetStepCount() const { return static_cast<int>(mSteps.size()); }
    const std::vector<TStepPtr>& GetSteps() const { return mSteps; }
    const std::string& GetId() const { return mId; }
    const TClipPtr& GetClip() const { return mClip; }

protected:
    // The step's panel, the next button at its anchor, its auto-next timer.
    void ShowStep(const TCompletion& completion);
    void StartAutoNext(float seconds, const TCompletion& completion);
    static void AutoNextFired(const boost::weak_ptr<TTutorial>& tutorial, int stepIndex,
                              const TCompletion& completion);
    // True when the question was opened (the dialog answers later).
    bool AskFirst(const TCompletion& completion);
    bool IsStepCurrent() const { return mStepIndex >= 0 && mStepIndex < GetStepCount(); }

    boost::weak_ptr<TTutorial> mSelf;
    boost::weak_ptr<IGame> mGame;
    boost::weak_ptr<TMenuBase> mScreen;
    TClipPtr mClip;
    std::string mId;
    std::vector<TStepPtr> mSteps;
    int mStepIndex = -1;
    boost::shared_ptr<TButton> mSkipButton;
    boost::shared_ptr<TButton> mNextButton;
    TCompletion mCompletion;
};
