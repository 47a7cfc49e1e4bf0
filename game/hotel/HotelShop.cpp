// The level's side of the upgrade shop: whether the points would buy anything
// now (the end of the briefing and the endless HUD's shop button ask).
#include "game/hotel/Hotel.h"

#include "game/model/Config.h"
#include "game/model/UpgradeConfig.h"

bool THotelImpl::CanBuyAnyUpgrade() const {
    if (!mConfig) return false;
    const int money = mTotalPoints + (mPlayer ? mPlayer->GetUnbankedPoints() : 0);
    const boost::shared_ptr<IGame> self = LockSelf();
    for (const auto& entry : mConfig->upgradeConfigs) {
        const boost::shared_ptr<TUpgradeConfig>& record = entry.second;
        if (!record || !record->IsAvailable(self)) continue;
        const boost::shared_ptr<TUpgrade> next = record->GetNextUpgrade();
        // A free step (negative price) is the record's own start, owned by
        // every player: it is nothing to buy and opens no shop.
        if (next && next->price >= 0 && money >= next->price) return true;
    }
    return false;
}
