#pragma once
// The loading screen of the stand-in game: shown over a screen whose resource
// groups load in the background, with a turning spinner, the loading text, a
// bar with the share of the batch loaded so far and a tip. The application puts
// it on the screen stack and tells it when the batch is done; it takes itself
// off once its bar is full.
//
// The bar follows the real progress and never runs ahead of it, but it fills at
// a limited speed, so that even a short load is seen to happen.
#include "engine/widgets/Widget.h"

class StandInLoadingScreen : public Kelm::Widget {
public:
    // Share of the bar per second at most.
    static constexpr float kFillPerSecond = 1.6f;
    // How long the full bar stays before the screen goes.
    static constexpr float kFullBarSeconds = 0.25f;

    StandInLoadingScreen();

    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;

    // The batch is done: the bar fills up and the screen goes.
    void SetLoadingDone() { mLoadingDone = true; }
    bool IsLoadingDone() const { return mLoadingDone; }
    // The share the bar shows, 0 to 1.
    float GetShownProgress() const { return mShownProgress; }

private:
    float mShownProgress = 0.0f;
    float mTime = 0.0f;
    float mFullTime = 0.0f;
    bool mLoadingDone = false;
    bool mLeaving = false;
};
