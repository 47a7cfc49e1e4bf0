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
#include "game/model/Application.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameBase.h"
#include "game/model/SceneText.h"

namespace {

typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

float Clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// A direct child by name, without building a path string (the HUD looks its
// objects up every frame).
TClipPtr Child(const TClipPtr& parent, const char* name) {
    return parent ? parent->FindChildByPath(&name, 1) : TClipPtr();
}

void ShowObject(const TClipPtr& clip, bool shown) {
    if (clip) clip->SetVisible(shown);
}

// A bar is scaled only while it shows.
void ShowBar(const TClipPtr& clip, bool shown, float ratio) {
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

// The HUD is refreshed every frame; a text (and its shadows) is written only
// when it differs from the one this level last wrote there.
void THotelImpl::SetHudText(const TClipPtr& clip, const std::string& text) {
    if (!clip) return;
    for (auto& written : mHudTexts) {
        if (written.first.owner_before(clip) || clip.owner_before(written.first)) continue;
        if (written.second == text) return;
        written.second = text;
        SetObjectTextWidened(text, clip);
        return;
    }
    mHudTexts.emplace_back(clip, text);
    SetObjectTextWidened(text, clip);
}

int THotelImpl::GetLevelPoints() const {
    const int unbanked = mPlayer ? mPlayer->GetUnbankedPoints() : 0;
    return static_cast<int>(static_cast<float>(mBankedPoints + unbanked));
}

void THotelImpl::UpdateHud() {
    // The screen once for its scene and the application (each getter locks it).
    const boost::shared_ptr<TGameBase> screen = mScreen.lock();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    const TClipPtr root = scene ? scene->GetRoot() : TClipPtr();
    const boost::shared_ptr<TApplication> app = screen ? screen->GetOwnerApplication() : boost::shared_ptr<TApplication>();
    const bool endless = app && app->mbEndlessMode;
    const int unbanked = mPlayer ? mPlayer->GetUnbankedPoints() : 0;
    const int points = GetLevelPoints();
    // Every HUD object lies under "HUD"; each is looked up below its parent.
    const TClipPtr hud = Child(root, "HUD");
    const TClipPtr normal = Child(hud, "NormalBackground");
    const TClipPtr endlessBackground = Child(hud, "EndlessBackground");
    // The level record once (GetGoalPoints, GetExpertPoints and GetLevelTime
    // each look it up), and only for a HUD that shows its values.
    const boost::shared_ptr<TLevelConfig> level =
        hud && mConfig ? mConfig->GetCurrentLevelConfig() : boost::shared_ptr<TLevelConfig>();
    const int goal = static_cast<int>(level ? level->GetGoalPoints(app) : 0.0f);
    const int expert = static_cast<int>(level ? level->GetExpertPoints(app) : 0.0f);
    const bool goalReached = points >= goal;
    if (hud) {
        if (const TClipPtr count = Child(hud, "PointCount")) {
            if (endless) {
                SetHudText(count, std::to_string(mTotalPoints + unbanked));
            } else {
                // The level's points go through a float, as the level counts them.
                char text[32];
                std::snprintf(text, sizeof text, "%.9g", static_cast<double>(static_cast<float>(points)));
                SetHudText(count, text);
            }
        }
        SetHudText(Child(normal, "StarsCount"), std::to_string(mStarsCollected));

        const float goalRatio = goal > 0 ? static_cast<float>(points) / static_cast<float>(goal) : 0.0f;
        // An expert goal not above the goal is full as soon as the goal is reached.
        const float expertRatio = expert > goal ? static_cast<float>(points - goal) / static_cast<float>(expert - goal)
                                                : 1.0f;
        ShowBar(Child(hud, "GoalBar"), !goalReached && !endless, goalRatio);
        ShowBar(Child(hud, "ExpertGoalBar"), goalReached && !endless, expertRatio);
        ShowObject(Child(normal, "GoalGoblet"), !goalReached);
        ShowObject(Child(normal, "ExpertGoalGoblet"), goalReached);
        ShowObject(normal, !endless);
        ShowObject(endlessBackground, endless);
        SetHudText(Child(normal, "Goal"), std::to_string(goalReached ? expert : goal));
        SetHudText(Child(endlessBackground, "Goal"), std::to_string(points));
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

    if (!endless && hud) ShowWatch(Child(normal, "Watch"), mTimeLeft, level ? level->time : 0.0f);
}
