/*
 * Creates the game, whose constructor is protected, and passes its shared pointer to InitSelf.
 */
#include "engine/adventure/TakeUseGamesBase.h"

namespace Kelm {

boost::shared_ptr<TakeUseGamesBase> TakeUseGamesBase::Create() {
    boost::shared_ptr<TakeUseGamesBase> game(new TakeUseGamesBase);
    InitSelf(game);
    return game;
}

}  // namespace Kelm
