/*
 * Plays a cutscene as a row of slides whose animations carry named stop frames. SetCutscene gives
 * the file and kind after Init, before the resource groups are asked for and the layout is loaded.
 * ShowSlide changes the slide and binds its "finish" frame to OnSlideFinished, which queues the
 * next step in mSteps for Update to run. Buttons and keys lead to the same ShowSlide and Finish,
 * and Finish hands over to the next screen once. mCurrentIndex is -1 while no slide is shown.
 */
#include "game/menus/MenuCutscene.h"

#include <cstdio>

#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoundXAudio.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/sound/MusicInterface.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MakeScreen.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"

using Kelm::Clip;
using Kelm::TTimeAnimation;

namespace {

const int kSpace = 32;
const int kEscape = 27;

// The last regular stage of the last level: its post-level cutscene ends in the credits.
const int kLastLevel = 4;
const int kLastStage = 9;

// Paths compared as the file layer opens them: either slash, any case.
std::string FileKey(const std::string& path) {
    // "Properties\Cutscene\A.xml" and "properties/cutscene/a.xml" both give the latter.
    std::string key = Kelm::ToLower(path);
    for (char& c : key)
        if (c == '\\') c = '/';
    return key;
}

std::string LastPostCutscenePath() {
    char buffer[64];
    // Two digits each, padded with zeros: level 4 and stage 9 give "PostCutscene_04_09.xml".
    std::snprintf(buffer, sizeof buffer, "properties\\cutscene\\PostCutscene_%02d_%02d.xml", kLastLevel, kLastStage);
    return buffer;
}

void StopSound(const boost::shared_ptr<Clip>& clip) {
    if (!clip) return;
    if (const auto sound = boost::dynamic_pointer_cast<Kelm::TSoundXAudio>(clip->GetContent())) sound->Stop();
}

}  // namespace

// ---- Making it ----

boost::shared_ptr<TMenuBase> TMenuCutscene::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                   const std::string& layout) {
    return MakeScreen<TMenuCutscene>(owner, layout);
}

TMenuCutscene::~TMenuCutscene() = default;

bool TMenuCutscene::Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                         const std::string& layout) {
    if (!TMenuBase::Init(self, owner, layout)) return false;
    // Set back to plain here, so SetCutscene has to come after Init.
    mKind = kPlain;
    mCurrentIndex = -1;
    mSlideCount = 0;
    return true;
}

// Only stores: GetResourceGroups reads the kind and LoadLayout the path, so a call after those has
// no effect on what they did.
void TMenuCutscene::SetCutscene(const std::string& path, int kind) {
    mCutscenePath = path;
    mKind = kind;
}

// ---- The widget and screen operations ----

void TMenuCutscene::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    std::vector<const char*> names{"Cutscene"};
    // The kind adds to the common group: three names before a level, two after it, one for a plain
    // cutscene.
    if (mKind == kPreLevel) {
        names.push_back("CutsceneIntro");
        names.push_back("MainMenuBackgroundForCutscene");
    } else if (mKind == kPostLevel) {
        names.push_back("CutsceneOutro");
    }
    for (const char* name : names) {
        groups.push_back(name);
        atlasSets.push_back(name);
    }
}

void TMenuCutscene::Update(float dt) {
    // Finishing hands this screen to the manager's removal.
    const boost::shared_ptr<TMenuBase> keep = GetSelf();
    TMenuBase::Update(dt);
    // Steps queued by OnSlideFinished run here, outside the animation callback that queued them.
    mSteps.Update(dt);
}

void TMenuCutscene::LoadLayout() {
    TMenuBase::LoadLayout();
    // A file that does not load leaves an empty scene (and its "Scene:" line):
    // no slide, and space or Escape still lead on.
    if (!mCutscenePath.empty()) mLayoutScene->Load(mCutscenePath);
    // Comes after the load, so that the buttons are made from the cutscene's scene.
    CreateLayoutButtons();
    const boost::shared_ptr<Clip> slides = GetSlides();
    mSlideCount = slides ? slides->GetChildCount() : 0;
    // Without slides 0 is out of range: the index becomes -1 and the Play button is shown.
    ShowSlide(0);
    if (const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface()) music->PlayMusicSet("Cutscene");
    // Set on loading, so a skipped cutscene counts as played too.
    if (const boost::shared_ptr<TApplication> app = GetOwnerApplication()) app->mbCutscenePlayed = true;
}

void TMenuCutscene::OnButtonClick(const TButtonPtr& button) {
    if (!button) return;
    const std::string& name = button->mName;
    const boost::shared_ptr<TTimeAnimation> animation = CurrentAnimation();
    // The stop of that name after the current frame: m - f frames ahead, else 0.
    const auto framesToNext = [&animation](const std::string& label) {
        // Zero means no stop to jump to: no animation, no such label, or none past the current
        // frame. At frame 30 with the next stop at 45 the result is 15.
        if (!animation) return 0;
        const int f = animation->GetCurrentFrame();
        const int n = animation->GetNamedFrameCount(label);
        const int k = animation->FindNextNamedFrame(label);
        const int m = k != -1 ? animation->GetNamedFrameTime(label, k) : -1;
        return n != -1 && k != -1 && m != -1 && m > f ? m - f : 0;
    };
    // Matched as part of the name, so jump buttons may differ in the rest of it; the other buttons
    // need their exact name.
    if (name.find("JumpButton") != std::string::npos) {
        const int frames = framesToNext("next");
        // Above 0 also means that animation is set, as the helper gives 0 without one.
        if (frames > 0) {
            // The slide's own animation keeps its frame; what it holds jumps.
            if (const boost::shared_ptr<Clip> clip = animation->GetClip())
                for (const boost::shared_ptr<Clip>& child : Clip::ChildList(clip->GetChildren()))
                    AdvanceAnimations(child, frames);
            return;
        }
        StepOn();
    } else if (name == "NextButton") {
        const int frames = framesToNext("finish");
        if (frames > 0) {
            // Reaching "finish" moves on through the bound callback.
            AdvanceAnimations(animation->GetClip(), frames);
            return;
        }
        ShowSlide(mCurrentIndex + 1);
    } else if (name == "PreviousButton") {
        ShowSlide(mCurrentIndex - 1);
    } else if (name == "PlayButton" || name == "SkipButton" || name == "ContinueButton") {
        Finish();
    }
}

void TMenuCutscene::OnKey(int key) {
    if (key == kSpace) {
        // Past the last slide the index becomes -1, the sign to end: with three slides, asking for
        // 3 from index 2 finishes. Without slides the first press ends it.
        ShowSlide(mCurrentIndex + 1);
        if (mCurrentIndex == -1) Finish();
    } else if (key == kEscape) {
        Finish();
    }
}

// ---- Slides ----

boost::shared_ptr<Clip> TMenuCutscene::GetSlides() const {
    const boost::shared_ptr<Clip>& root = mLayoutScene ? mLayoutScene->GetRoot() : boost::shared_ptr<Clip>();
    return root ? root->FindChild("Slides") : boost::shared_ptr<Clip>();
}

boost::shared_ptr<TTimeAnimation> TMenuCutscene::CurrentAnimation() const {
    const boost::shared_ptr<Clip> slides = GetSlides();
    if (!slides || mCurrentIndex < 0 || mCurrentIndex >= slides->GetChildCount())
        return boost::shared_ptr<TTimeAnimation>();
    return FindAnimation(slides->GetChild(mCurrentIndex));
}

void TMenuCutscene::ShowButton(const char* name, bool shown) {
    if (const TButtonPtr button = FindButton(name)) button->SetVisible(shown);
}

void TMenuCutscene::ShowSlide(int index) {
    // Any index out of range means no slide, so callers may add or subtract 1 without testing the
    // ends.
    if (index < 0 || index >= mSlideCount) index = -1;
    const boost::shared_ptr<Clip> slides = GetSlides();
    if (slides) {
        // The slide being left is run to its end only when going forward, and not from the first:
        // 1 to 2 does it; 0 to 1, or 2 to 1, does not.
        if (mCurrentIndex >= 1 && mCurrentIndex < index && mCurrentIndex < slides->GetChildCount()) {
            const boost::shared_ptr<Clip> old = slides->GetChild(mCurrentIndex);
            if (const boost::shared_ptr<TTimeAnimation> animation = FindAnimation(old)) {
                // Unbound first, as the advance to "finish" would otherwise report the slide as
                // finished while it is being left.
                animation->SetNamedFrameCallback("finish", boost::function<void()>());
                // The frames that remain: "finish" at 90 and the slide at 60 give 30.
                AdvanceAnimations(old, animation->GetNamedFrameTime("finish", 0) - animation->GetCurrentFrame());
                animation->StopRecursive();
            }
        }
        // The wanted slide is stopped too and restarted below.
        for (int i = 0; i < slides->GetChildCount(); ++i) {
            const boost::shared_ptr<Clip> slide = slides->GetChild(i);
            slide->SetVisible(i == index);
            if (const boost::shared_ptr<TTimeAnimation> animation = FindAnimation(slide)) animation->StopRecursive();
        }
    }
    mCurrentIndex = index;
    // With three slides, the first shows Next and Skip, the second Previous as well, the last
    // Previous and Play.
    const bool valid = index >= 0 && mSlideCount >= 1;
    ShowButton("NextButton", valid && index + 1 < mSlideCount);
    ShowButton("SkipButton", valid && index + 1 < mSlideCount);
    ShowButton("PreviousButton", valid && index >= 1);
    ShowButton("PlayButton", !valid || index + 1 == mSlideCount);
    ShowButton("ContinueButton", false);
    if (!slides || index < 0 || index >= slides->GetChildCount()) return;
    if (const boost::shared_ptr<TTimeAnimation> animation = FindAnimation(slides->GetChild(index))) {
        animation->RestartRecursive();
        // The animation in this screen's own scene keeps the callback; a shared pointer in it
        // would keep the screen alive through itself.
        const boost::weak_ptr<TMenuBase> weakSelf = mSelfMenu;
        animation->SetNamedFrameCallback("finish", [weakSelf]() {
            if (const boost::shared_ptr<TMenuBase> self = weakSelf.lock())
                static_cast<TMenuCutscene*>(self.get())->OnSlideFinished();
        });
    }
}

void TMenuCutscene::OnSlideFinished() {
    // Moving on now would stop and unbind the animation that is calling.
    const int finished = mCurrentIndex;
    const boost::weak_ptr<TMenuBase> weakSelf = mSelfMenu;
    // If slide 1 finishes and a key brings up slide 2 before this step runs, the indexes differ
    // and slide 2 is not skipped.
    mSteps.AddCommand(
        [weakSelf, finished]() {
            // Held through StepOn, which may end in this screen's removal; a screen already gone
            // gives null.
            const boost::shared_ptr<TMenuBase> self = weakSelf.lock();
            TMenuCutscene* screen = static_cast<TMenuCutscene*>(self.get());
            // A key or button may have moved on meanwhile.
            if (screen && screen->mCurrentIndex == finished) screen->StepOn();
        },
        0.0f, 0.0f);
}

void TMenuCutscene::StepOn() {
    // Also true without slides, where -1 + 1 equals the count of 0.
    if (mCurrentIndex + 1 == mSlideCount)
        Finish();
    else
        ShowSlide(mCurrentIndex + 1);
}

void TMenuCutscene::Finish() {
    // A second end in the same frame would replace the game screen just made.
    if (mFinished) return;
    mFinished = true;
    // ShowScreen may release this screen; this pointer keeps it alive until the function returns.
    const boost::shared_ptr<TMenuBase> keep = GetSelf();
    const boost::shared_ptr<IMenuOwner> owner = GetApplication();
    const boost::shared_ptr<TMenuManager> manager = owner ? owner->GetMenuManager() : boost::shared_ptr<TMenuManager>();
    if (!manager) return;
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    // The level's own post-level file: the level end has already moved the
    // current level and stage on.
    const bool credits = mKind == kPostLevel && app && app->GetCurrentGameProfile() &&
                         FileKey(mCutscenePath) == FileKey(LastPostCutscenePath());
    // The next screen goes in first, so that the credits open above it.
    manager->ShowScreen(EMenuId::ID_NEXT);
    if (credits) manager->OpenScreenOnTop(EMenuId::ID_CREDITS);
}

// Searches depth first, an object's own content before its children, and returns the first
// animation found or null.
boost::shared_ptr<TTimeAnimation> TMenuCutscene::FindAnimation(const boost::shared_ptr<Clip>& object) {
    if (!object) return boost::shared_ptr<TTimeAnimation>();
    if (const auto animation = boost::dynamic_pointer_cast<TTimeAnimation>(object->GetContent())) return animation;
    for (const boost::shared_ptr<Clip>& child : object->GetChildren())
        if (const boost::shared_ptr<TTimeAnimation> animation = FindAnimation(child)) return animation;
    return boost::shared_ptr<TTimeAnimation>();
}

void TMenuCutscene::AdvanceAnimations(const boost::shared_ptr<Clip>& object, int frames) {
    if (!object) return;
    if (const auto animation = boost::dynamic_pointer_cast<TTimeAnimation>(object->GetContent())) {
        // Advanced before the sounds are stopped, so that those started by the frames passed over
        // fall silent too. A child of the animation's clip is either a sound itself or searched
        // one level down.
        animation->AdvanceFrames(frames);
        if (const boost::shared_ptr<Clip> clip = animation->GetClip())
            for (const boost::shared_ptr<Clip>& child : clip->GetChildren()) {
                if (boost::dynamic_pointer_cast<Kelm::TSoundXAudio>(child->GetContent()))
                    StopSound(child);
                else
                    for (const boost::shared_ptr<Clip>& grandchild : child->GetChildren()) StopSound(grandchild);
            }
    }
    // A copy: an advanced animation may change the children.
    for (const boost::shared_ptr<Clip>& child : Clip::ChildList(object->GetChildren())) AdvanceAnimations(child, frames);
}
