#include "game/model/Patience.h"

#include "engine/scene/Clip.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"

using Kelm::Clip;

namespace {

void SetShown(const boost::shared_ptr<Clip>& clip, bool shown) {
    if (clip) clip->SetVisible(shown);
}

// Moves the clip under parent (or under nothing) and puts it back at the
// world position it had; a parent that refuses it leaves it where it was.
void Rehang(const boost::shared_ptr<Clip>& clip, const boost::shared_ptr<Clip>& parent) {
    const Kelm::KelmVector2 at = clip->GetWorldPosition();
    const boost::shared_ptr<Clip> former = clip->GetParent();
    if (parent) {
        if (!parent->AttachChild(clip) && former) former->AttachChild(clip);
    } else if (former) {
        former->RemoveChildClip(clip);
    }
    clip->SetWorldPosition(at.x, at.y);
}

}  // namespace

boost::shared_ptr<TPatience> TPatience::Create(const boost::shared_ptr<IGame>& game, const TClipPtr& container) {
    const boost::shared_ptr<TPatience> patience(new TPatience(game, container));
    patience->Init(patience);
    return patience;
}

TPatience::TPatience(const boost::shared_ptr<IGame>& game, const TClipPtr& container)
    : mGame(game), mContainer(container) {}

TPatience::~TPatience() {}

void TPatience::Init(const boost::shared_ptr<TPatience>& self) {
    mSelf = self;
    // A customer without "Health" has no row: no slots, level 0.
    if (!mContainer) return;
    for (const TClipPtr& slot : mContainer->GetChildren()) {
        mIcons.push_back(slot ? slot->FindChild("Icon") : TClipPtr());
        const TClipPtr half = slot ? slot->FindChild("HalfIcon") : TClipPtr();
        mHalfIcons.push_back(half);
        SetShown(half, false);
    }
    mLevel = GetSlotCount();
    mHomePosition = mContainer->GetLocalPosition();
}

void TPatience::SetLevel(int n) {
    if (n < 0 || n > GetSlotCount()) return;
    for (int i = 0; i < GetSlotCount(); ++i) {
        const TClipPtr& half = mHalfIcons[static_cast<size_t>(i)];
        if (half && half->IsVisible()) half->SetVisible(false);
        SetShown(mIcons[static_cast<size_t>(i)], i < n);
    }
    const boost::shared_ptr<IGame> game = mGame.lock();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : nullptr;
    for (int c = n; c < mLevel && screen; ++c) {
        const TClipPtr& icon = mIcons[static_cast<size_t>(c)];
        const TClipPtr slot = icon ? icon->GetParent() : TClipPtr();
        if (slot) screen->RestartParticle(slot->GetFullName() + ".Particle");
    }
    mLevel = n;
}

void TPatience::ShowHalfIcon(bool half) {
    const int i = mLevel - 1;
    if (i < 0) return;
    const TClipPtr& halfIcon = mHalfIcons[static_cast<size_t>(i)];
    if (!halfIcon || halfIcon->IsVisible()) return;
    halfIcon->SetVisible(half);
    SetShown(mIcons[static_cast<size_t>(i)], !half);
}

void TPatience::SetPosition(const Kelm::KelmVector2& point) {
    if (mContainer) mContainer->SetWorldPosition(point.x, point.y);
}

void TPatience::AttachTo(const TClipPtr& parent) {
    if (!mContainer) return;
    if (mHomeParent) Detach();
    mHomeParent = mContainer->GetParent();
    Rehang(mContainer, parent);
}

void TPatience::Detach() {
    if (!mContainer) return;
    const TClipPtr home = mHomeParent;
    mHomeParent.reset();
    Rehang(mContainer, home);
}
