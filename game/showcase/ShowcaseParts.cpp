#include "game/showcase/ShowcaseParts.h"

#include "game/showcase/ShowcaseBuilding.h"
#include "game/showcase/ShowcaseWalkers.h"

void RegisterShowcaseParts() {
    // The building first: its clicks on customers and rooms go before the porter's.
    AddShowcasePart([]() { return boost::shared_ptr<TShowcasePart>(new TShowcaseBuilding); });
    // Last: the porter takes any click the parts before it left.
    AddShowcasePart([]() { return boost::shared_ptr<TShowcasePart>(new TShowcaseWalkers); });
}
