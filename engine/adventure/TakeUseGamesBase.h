#pragma once
// The take-and-use game: the scene game logic that items, inventories and item
// slots belong to, and the owner type base objects name. So far a GamesBase
// and nothing more; its own operations come with the take-and-use layer.
#include <boost/shared_ptr.hpp>

#include "engine/adventure/GamesBase.h"

namespace Kelm {

class TakeUseGamesBase : public GamesBase {
public:
    static boost::shared_ptr<TakeUseGamesBase> Create();

protected:
    TakeUseGamesBase() = default;
};

}  // namespace Kelm
