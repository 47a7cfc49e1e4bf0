/*
 * Compares an item's name or type with the stored value, case-sensitively; a null item fails both
 * tests.
 */
#include "engine/adventure/ItemCondition.h"

#include "engine/adventure/Item.h"

namespace Kelm {

bool ItemNameCondition::Test(const boost::shared_ptr<Item>& item) { return item && item->GetName() == mValue; }

bool ItemTypeCondition::Test(const boost::shared_ptr<Item>& item) { return item && item->GetType() == mValue; }

}  // namespace Kelm
