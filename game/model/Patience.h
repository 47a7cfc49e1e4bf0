#pragma once
// A row of icons showing how much patience (or health) is left: each child of
// the container is a slot with an "Icon", an optional "HalfIcon" and a
// "Particle" anchor. Lost icons puff their slot's particle; the last lit icon
// can turn into its half icon as a warning. The row can be hung under another
// clip and back, keeping its place on screen.
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Geometry.h"

namespace Kelm {
class Clip;
}
class IGame;

class TPatience {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    // An empty container gives a row without slots at level 0.
    static boost::shared_ptr<TPatience> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& container);
    virtual ~TPatience();

    // Exactly the first n icons lit, half icons hidden; every slot lost puffs.
    // Values outside 0..slot count are ignored.
    void SetLevel(int n);
    // The last lit slot shows its half icon (or its full one again); nothing
    // once its half icon shows.
    void ShowHalfIcon(bool half);
    void SetPosition(const Kelm::KelmVector2& point);
    // Hangs the row under parent (none: under nothing) at the same world position.
    void AttachTo(const TClipPtr& parent);
    // Back under the parent it had before AttachTo, at the same world position.
    void Detach();

    int GetLevel() const { return mLevel; }
    int GetSlotCount() const { return static_cast<int>(mIcons.size()); }
    const TClipPtr& GetContainer() const { return mContainer; }

private:
    TPatience(const boost::shared_ptr<IGame>& game, const TClipPtr& container);
    void Init(const boost::shared_ptr<TPatience>& self);

    boost::weak_ptr<TPatience> mSelf;
    boost::weak_ptr<IGame> mGame;
    TClipPtr mContainer;
    std::vector<TClipPtr> mIcons;
    std::vector<TClipPtr> mHalfIcons;
    int mLevel = 0;
    Kelm::KelmVector2 mHomePosition;
    TClipPtr mHomeParent;
};
