#pragma once
// The base of the game screens: they build their scene themselves, so the menu
// layout machinery loads nothing for them.
#include "game/framework/MenuBase.h"

class TMenuGame : public TMenuBase {
public:
    // TMenuBase::Init with an empty layout path.
    bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
              const std::string& layout) override;
};
