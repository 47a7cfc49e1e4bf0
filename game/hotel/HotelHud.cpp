// The level's heads-up display: points, stars, the goal and expert bars and
// goblets, the clock, and the shop button of endless play.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <boost/pointer_cast.hpp>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "game/framework/Button.h"
#include "game/hotel/Hotel.h"
#include "game/model/GameBase.h"
#include "game/model/SceneText.h"

namespace {

typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

void ShowObject(const TClipPtr& root, const char* path, bool shown) {
    if (const TClipPtr clip = root->FindChild(path)) clip->SetVisible(shown);
}

void SetNumber(const TClipPtr& root, const char* path, int value) {
    if (const TClipPtr clip = root->FindChild(path)) SetObjectTextWidened(std::to_string(value), clip);
}

// A bar is scaled only while it shows.
void ShowBar(const TClipPtr& root, const char* path, bool shown, float ratio) {
    const TClipPtr clip = root->FindChild(path);
    if (!clip) return;
    clip->SetVisible(shown);
    if (shown) clip->SetScale(Clamp01(ratio), 1.0f);
}

// The watch shows the share of the level's time gone: frame 0 at the start,
// the last frame once the clock has run out. A level without time shows the
// last frame.
void ShowWatch(const TClipPtr& watch, float timeLeft, float levelTime) {
    const boost::shared_ptr<Kelm::TImageExRenderable> image =
        watch ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(watch->GetContent())
              : boost::shared_ptr<Kelm::TImageExRenderable>();
    if (!image || !image->GetImage()) return;
    const int frames = image->GetFrameCount();
    if (frames <= 0) return;
    int frame = frames - 1;
    if (levelTime > 0.0f) {
        const float gone = static_cast<float>(frames - 1) * (1.0f - timeLeft / levelTime);
        if (gone < static_cast<float>(frames)) frame = std::max(0, static_cast<int>(std::trunc(gone)));
    }
    // A still image on that cel.
    image->Play(static_cast<short>(frame));
    image->Stop();
}

}  // namespace

int THotelImpl::GetLevelPoints() const {
    const int unbanked = mPlayer ? mPlayer->GetUnbankedPoints() : 0;
    return static_cast<int>(static_cast<float>(mBankedPoints + unbanked));
}

void THotelImpl::UpdateHud() {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr root = scene ? scene->GetRoot() : TClipPtr();
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    const bool endless = IsEndless();
    const int unbanked = mPlayer ? mPlayer->GetUnbankedPoints() : 0;
    const int points = GetLevelPoints();
    const int goal = static_cast<int>(GetGoalPoints());
    const int expert = static_cast<int>(GetExpertPoints());
    const bool goalReached = points >= goal;

    if (root) {
        if (const TClipPtr count = root->FindChild("HUD.PointCount")) {
            if (endless) {
                SetObjectTextWidened(std::to_string(mTotalPoints + unbanked), count);
            } else {
                // The level's points go through a float, as the level counts them.
                char text[32];
                std::snprintf(text, sizeof text, "%.9g", static_cast<double>(static_cast<float>(points)));
                SetObjectTextWidened(text, count);
            }
        }
        SetNumber(root, "HUD.NormalBackground.StarsCount", mStarsCollected);

        const float goalRatio = goal > 0 ? static_cast<float>(points) / static_cast<float>(goal) : 0.0f;
        // An expert goal not above the goal is full as soon as the goal is reached.
        const float expertRatio = expert > goal ? static_cast<float>(points - goal) / static_cast<float>(expert - goal)
                                                : 1.0f;
        ShowBar(root, "HUD.GoalBar", !goalReached && !endless, goalRatio);
        ShowBar(root, "HUD.ExpertGoalBar", goalReached && !endless, expertRatio);
        ShowObject(root, "HUD.NormalBackground.GoalGoblet", !goalReached);
        ShowObject(root, "HUD.NormalBackground.ExpertGoalGoblet", goalReached);
        ShowObject(root, "HUD.NormalBackground", !endless);
        ShowObject(root, "HUD.EndlessBackground", endless);
        SetNumber(root, "HUD.NormalBackground.Goal", goalReached ? expert : goal);
        SetNumber(root, "HUD.EndlessBackground.Goal", points);
    }

    if (const TButtonPtr shop = screen ? screen->FindButton("ShopButton") : TButtonPtr()) {
        if (endless) {
            if (!shop->IsShown()) shop->SetVisible(true);
            const bool affordable = CanBuyAnyUpgrade();
            if (shop->IsEnabled() != affordable) shop->SetEnabled(affordable);
        } else {
            shop->SetVisible(false);
        }
    }

    if (!endless && root) ShowWatch(root->FindChild("HUD.NormalBackground.Watch"), mTimeLeft, GetLevelTime());
}
