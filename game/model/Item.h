#pragma once
// One thing the player can carry: a named kind with group bits and a points
// value, drawn by its own item clip (where it is held) and request clip (in a
// customer's request), copied from the level's "_library.Items.<name>" unless
// its creator passes clips.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {
class Clip;
}
#include "game/model/ItemSource.h"

class IGame;

class TItem {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    TItem();
    virtual ~TItem();

    virtual void Use() {}
    virtual void Reserved() {}
    // Empty clips are looked up in the level's library and copied; a missing
    // one (or a level without a screen) leaves that clip empty. True.
    virtual bool Load(const boost::shared_ptr<TItem>& self, const boost::shared_ptr<IGame>& game,
                      const boost::shared_ptr<TItemSource>& source, const std::string& name, int32_t kind,
                      int32_t groups, int32_t points, const TClipPtr& itemClip, const TClipPtr& requestClip);

    const TClipPtr& GetItemClip() const { return mItemClip; }
    const TClipPtr& GetRequestClip() const { return mRequestClip; }
    boost::shared_ptr<IGame> GetGame() const { return mGame.lock(); }
    boost::shared_ptr<TItemSource> GetSource() const { return mSource.lock(); }
    const std::string& GetName() const { return mName; }
    int32_t GetKind() const { return mKind; }
    int32_t GetGroups() const { return mGroups; }
    int32_t GetPoints() const { return mPoints; }

protected:
    boost::weak_ptr<TItem> mSelf;
    boost::weak_ptr<IGame> mGame;
    std::string mName;
    int32_t mKind = 0;
    int32_t mGroups = 0;
    TClipPtr mItemClip;
    TClipPtr mRequestClip;
    int32_t mPoints = 0;
    boost::weak_ptr<TItemSource> mSource;
};
