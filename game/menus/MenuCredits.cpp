/*
 * Makes the credits screen through MakeScreen; its behaviour is what TMenuBase gives it.
 */
#include "game/menus/MenuCredits.h"

#include "game/menus/MakeScreen.h"

boost::shared_ptr<TMenuBase> TMenuCredits::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                  const std::string& layout) {
    return MakeScreen<TMenuCredits>(owner, layout);
}
