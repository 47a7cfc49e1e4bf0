#pragma once
// The credits (row 9): the layout carries the texts, their scrolling and the
// Back button; the row hides every screen below it.
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"

class TMenuCredits : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
};
