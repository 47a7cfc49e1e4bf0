// How far the furnishing has come: the progress bar and its status text, the
// stars on display, the cheapest open purchase for the hotel's level end, and
// the fireworks that reward a completed page or shop.
#include <algorithm>
#include <climits>

#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/hotel/HotelPointEffect.h"
#include "game/model/Config.h"
#include "game/model/GameProfile.h"
#include "game/model/PointEffect.h"
#include "game/model/SceneText.h"

// Recounts the bought items and scales the bar's width to their share, so 3 of 12 gives 0.25. The
// status text comes last because GetProgressTextId reads mbAllBought, which is refreshed together
// with the bar.
void TBoardingHouseImpl::UpdateProgressBar() {
    if (const TClipPtr bar = FindObject("ProgressBar")) {
        int bought = 0;
        for (const ItemPtr& item : mItems)
            if (IsBought(item)) ++bought;
        const int count = static_cast<int>(mItems.size());
        // An empty item list gives 0 instead of dividing by zero.
        const float fraction = count == 0 ? 0.0f : static_cast<float>(bought) / static_cast<float>(count);
        bar->SetScale(fraction, 1.0f);
        mbAllBought = bought == count;
    }
    if (const TClipPtr status = FindObject("Status.Text")) SetObjectText(GetProgressTextId(), status);
}

// The text follows the number of completed pages, capped at the last page's index. With 10 items
// and 4 slots lastPage is 2, and one completed page gives BH_PROGRESS_TEXT_01.
std::string TBoardingHouseImpl::GetProgressTextId() const {
    if (mbAllBought) return "BH_PROGRESS_TEXT_FINAL";
    const int pageSize = static_cast<int>(mItemSlots.size());
    const int count = static_cast<int>(mItems.size());
    const int lastPage = pageSize == 0 || count == 0 ? 0 : (count - 1) / pageSize;
    return Kelm::FormatString("BH_PROGRESS_TEXT_%02d", std::min(lastPage, CountCompletedPages()));
}

void TBoardingHouseImpl::UpdateStars() {
    if (const TClipPtr stars = FindObject("Stars.Value.Text"))
        SetObjectWideText(Kelm::WidenString(std::to_string(GetPoints())), stars);
}

// Looks for the lowest next price up to the end of the first full page that still has an unbought
// item. If no item offers a price, the profile receives INT_MAX.
void TBoardingHouseImpl::UpdateMinimumPrice() {
    int minimum = INT_MAX;
    const size_t pageSize = mItemSlots.size();
    bool allSoFar = true;
    for (size_t i = 0; i < mItems.size(); ++i) {
        const int next = mItems[i]->mConfig->GetNextUpgradeValue();
        // A negative value stands for no price and is left out; 0 is a valid minimum.
        if (next >= 0 && next < minimum) minimum = next;
        allSoFar = allSoFar && IsBought(mItems[i]);
        // Later pages are locked until this one is bought, so their prices must not lower the
        // minimum.
        if (pageSize > 0 && (i + 1) % pageSize == 0 && !allSoFar) break;
    }
    if (const boost::shared_ptr<TGameProfile> profile = GetProfile()) profile->SetSpecialStageMinimumPoints(minimum);
}

// A created effect is also kept in mEffects, so it outlives the caller's pointer.
boost::shared_ptr<TPointEffect> TBoardingHouseImpl::CreatePointEffect(float x, float y) {
    const boost::shared_ptr<TPointEffect> effect =
        THotelPointEffect::Create(x, y, "LargeZoomPointEffect", 0, GetSelf());
    if (effect) mEffects.push_back(effect);
    return effect;
}

void TBoardingHouseImpl::ShowFirework(float x, float y, bool withSound) {
    const boost::shared_ptr<TBoardingHouseGame> screen = mScreen.lock();
    if (!screen) return;
    screen->PlayParticleInScene("PARTICLE_W_FIREWORKS", x, y);
    if (withSound) screen->PlaySound("SOUND_QX_FIREWORKS");
}

// Call this after UpdateProgressBar, since the text shown depends on mbAllBought. The fireworks go
// off even when no effect could be created.
void TBoardingHouseImpl::CelebratePage() {
    if (const boost::shared_ptr<TPointEffect> effect = CreatePointEffect(512, 200))
        effect->AddTextLine(GetProgressTextId(), Kelm::Color(255, 154, 10, 255));
    // The queued command holds a weak pointer, so waiting for its turn does not keep the level
    // alive.
    const boost::weak_ptr<TBoardingHouseImpl> self = boost::static_pointer_cast<TBoardingHouseImpl>(GetSelf());
    mCommands->AddCommand(
        [self]() {
            if (const boost::shared_ptr<TBoardingHouseImpl> impl = self.lock()) impl->ShowFirework(240, 200, false);
        },
        0.0f, 0.4f);
    // This shot goes off at once and carries the sound; the queued one follows silently after 0.4.
    ShowFirework(876, 200, true);
}

// One purchase can complete both a page and the shop. The first delay here, 1.4, falls after the
// page's second shot at 0.4, so the two shows run one after the other.
void TBoardingHouseImpl::CelebrateAllBought() {
    struct Shot {
        float delay, x, y;
        bool sound;
    };
    static const Shot kShow[] = {
        {1.4f, 240, 200, true}, {2.3f, 340, 300, false}, {2.7f, 740, 200, false},
        {3.0f, 240, 400, false}, {3.2f, 640, 400, false},
    };
    const boost::weak_ptr<TBoardingHouseImpl> self = boost::static_pointer_cast<TBoardingHouseImpl>(GetSelf());
    for (const Shot& shot : kShow) {
        mCommands->AddCommand(
            [self, shot]() {
                if (const boost::shared_ptr<TBoardingHouseImpl> impl = self.lock())
                    impl->ShowFirework(shot.x, shot.y, shot.sound);
            },
            0.0f, shot.delay);
    }
}
