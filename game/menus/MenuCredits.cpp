#include "game/menus/MenuCredits.h"

boost::shared_ptr<TMenuBase> TMenuCredits::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                  const std::string& layout) {
    boost::shared_ptr<TMenuCredits> screen(new TMenuCredits);
    if (!screen->Init(screen, owner, layout)) return boost::shared_ptr<TMenuBase>();
    return screen;
}
