#pragma once
// The cutscene screen (row 12): plays a cutscene file whose "Slides" children
// are shown one after another. Each slide's first time animation (depth first)
// ends the slide at its "finish" frame and may carry "next" stops for the jump
// buttons. Next, Previous, Skip, Play, Continue and every "...JumpButton..."
// act; space steps on and Escape leaves. When it ends it shows the pending
// screen (-3); the post-level cutscene of level 4, stage 9 opens the credits
// over that screen.
//
// Sections: making it; the widget and screen operations; slides.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/scene/Command.h"
#include "game/framework/MenuCutscene.h"

namespace Kelm {
class Clip;
class TTimeAnimation;
}  // namespace Kelm

class TMenuCutscene : public TMenuCutsceneBase {
public:
    // ---- Making it ----

    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    ~TMenuCutscene() override;
    // The base's; kind 0, no slide, no slides.
    bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
              const std::string& layout) override;
    void SetCutscene(const std::string& path, int kind) override;

    // ---- The widget and screen operations ----

    // "Cutscene"; then "CutsceneIntro" and "MainMenuBackgroundForCutscene" for a
    // pre-level cutscene, or "CutsceneOutro" for a post-level one.
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // The scene's update, then the steps a slide's end asked for.
    void Update(float dt) override;
    // Loads the cutscene file, makes its buttons, shows slide 0, starts the music
    // set "Cutscene" and sets the application's retry flag.
    void LoadLayout() override;
    void OnButtonClick(const TButtonPtr& button) override;
    void OnKey(int key) override;

    // ---- Slides ----

    // Index -1 or out of range shows no slide. Leaving a slide after the first
    // forward carries its animation to "finish" (its sounds stopped).
    virtual void ShowSlide(int index);
    // Bound to the current slide's "finish" frame: the next slide, or the end
    // after the last one, on the screen's next step.
    virtual void OnSlideFinished();
    // Shows the pending screen, once.
    virtual void Finish();
    // The first time animation of the object, its own content first, then its
    // children depth first; empty when none.
    static boost::shared_ptr<Kelm::TTimeAnimation> FindAnimation(const boost::shared_ptr<Kelm::Clip>& object);
    // Advances the object's animation by frames, stops the sounds under its clip,
    // then the same for every child.
    static void AdvanceAnimations(const boost::shared_ptr<Kelm::Clip>& object, int frames);

    int GetCurrentIndex() const { return mCurrentIndex; }
    int GetSlideCount() const { return mSlideCount; }
    int GetKind() const { return mKind; }
    const std::string& GetCutscenePath() const { return mCutscenePath; }
    bool IsFinished() const { return mFinished; }

private:
    boost::shared_ptr<Kelm::Clip> GetSlides() const;
    boost::shared_ptr<Kelm::TTimeAnimation> CurrentAnimation() const;
    void ShowButton(const char* name, bool shown);
    // The slide after the current one, or the end after the last.
    void StepOn();

    int mCurrentIndex = -1;
    int mSlideCount = 0;
    std::string mCutscenePath;
    int mKind = kPlain;
    bool mFinished = false;
    // A slide's end moves on from here, after the animation that reported it
    // has returned: moving on stops and unbinds that animation.
    Kelm::TCommandManager mSteps;
};
