/*
 * Polls the application's loading progress on each update and shows it in two independent ways, as
 * the horizontal scale of one object and as the current frame of a timeline, either of which may
 * be absent from the layout.
 */
#include "game/menus/MenuLoading.h"

#include "engine/scene/Clip.h"
#include "engine/scene/TimeAnimation.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuUtils.h"
#include "game/model/Application.h"
#include "game/model/ImageAnimation.h"

boost::shared_ptr<TMenuBase> TMenuLoading::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                  const std::string& layout) {
    return MakeScreen<TMenuLoading>(owner, layout);
}

TMenuLoading::~TMenuLoading() = default;

int TMenuLoading::ProgressFrame(float progress, int begin, int end) {
    // Progress 0.5 between frames 10 and 50 gives 0.5 * 40 + 10 = 30. The fraction is cut off, and
    // progress is not clamped: a value above 1 runs past the end frame.
    return static_cast<int>(progress * static_cast<float>(end - begin) + static_cast<float>(begin));
}

float TMenuLoading::Progress() const {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    return app ? app->GetLoadingProgress() : 0.0f;
}

void TMenuLoading::LoadLayout() {
    TMenuBase::LoadLayout();
    mProgressBar = LayoutObject(*this, "ProgressBar");
}

void TMenuLoading::Update(float dt) {
    TMenuBase::Update(dt);
    if (mProgressBar) mProgressBar->SetScale(Progress(), 1.0f);
    const boost::shared_ptr<Kelm::Clip> bar = LayoutObject(*this, "Bar.PIVOT_Bar.Bar");
    const boost::shared_ptr<Kelm::TTimeAnimation> animation = bar ? FindPivotAnimation(bar) : nullptr;
    if (!animation) return;
    const int begin = animation->GetNamedFrameTime("Begin", 0);
    const int end = animation->GetNamedFrameTime("End", 0);
    animation->SetCurrentFrame(ProgressFrame(Progress(), begin, end));
}
