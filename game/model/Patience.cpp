/*
 * Ties a container clip, held strongly, to a game, held weakly.
 */
#include "game/model/Patience.h"

#include "engine/scene/Clip.h"
#include "game/model/IGame.h"

TPatience::TPatience(const boost::shared_ptr<IGame>& game, const TClipPtr& container)
    : mGame(game), mContainer(container) {}

TPatience::~TPatience() {}

boost::shared_ptr<TPatience> TPatience::Create(const boost::shared_ptr<IGame>& game, const TClipPtr& container) {
    const boost::shared_ptr<TPatience> patience(new TPatience(game, container));
    // Set here because a weak pointer to the object needs a shared pointer that already owns it.
    patience->mSelf = patience;
    return patience;
}

void TPatience::Detach() {}
