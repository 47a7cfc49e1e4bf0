#pragma once
// The patience indicator of a customer or the level: the least form the
// customers need (its container clip and putting it back in its place). The
// whole row of icons comes with its own work.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {
class Clip;
}
class IGame;

class TPatience {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    // An empty container is allowed.
    static boost::shared_ptr<TPatience> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& container);
    virtual ~TPatience();

    // Back under the parent it had before it was hung elsewhere; nothing here.
    void Detach();

    const TClipPtr& GetContainer() const { return mContainer; }

private:
    TPatience(const boost::shared_ptr<IGame>& game, const TClipPtr& container);

    boost::weak_ptr<TPatience> mSelf;
    boost::weak_ptr<IGame> mGame;
    TClipPtr mContainer;
};
