#pragma once
// The hotel's item: an item of one of the hotel kinds, its pictures copied from
// the level's "_library.Items.<kind name>", worth the level's "RequestPoints"
// value for the kind (100 without one), and the hotel's reaction when it is
// used to serve.
#include <cstdint>

#include <boost/shared_ptr.hpp>

#include "game/model/Item.h"

class THotelItem : public TItem {
public:
    // Empty for a kind the kinds table lacks. Empty pictures are copied from
    // the level's library.
    static boost::shared_ptr<THotelItem> Create(int32_t kind, const boost::shared_ptr<IGame>& game,
                                                const boost::shared_ptr<TItemSource>& owner,
                                                const TClipPtr& itemClip = TClipPtr(),
                                                const TClipPtr& requestClip = TClipPtr());

    // The laundry kinds play the laundry sound and particle, every other kind
    // the request-done sound.
    void Use() override;

    // The item's own copy of "_library.Items.<name>.SecondRequest"; may be empty.
    const TClipPtr& GetSecondRequestClip() const { return mSecondRequest; }

    // The points of the kind in the level's "RequestPoints"; 100 without the
    // variable or the kind, and 100 with one stderr line for a value that is no
    // number.
    static int32_t ReadRequestPoints(const boost::shared_ptr<IGame>& game, const std::string& kindName);

private:
    bool Load(const boost::shared_ptr<THotelItem>& self, int32_t kind, const boost::shared_ptr<IGame>& game,
              const boost::shared_ptr<TItemSource>& owner, const TClipPtr& itemClip, const TClipPtr& requestClip);

    TClipPtr mSecondRequest;
};
