#pragma once
// The one way a menu screen of this folder is made: held by a shared pointer,
// then Init with the owner and the row's layout; empty when Init fails.
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"

template <class Screen>
boost::shared_ptr<TMenuBase> MakeScreen(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
    const boost::shared_ptr<Screen> screen(new Screen);
    if (!screen->Init(screen, owner, layout)) return boost::shared_ptr<TMenuBase>();
    return screen;
}
