#include "game/showcase/ShowcaseParts.h"

#include "game/showcase/ShowcaseBuilding.h"
#include "game/showcase/ShowcaseHands.h"
#include "game/showcase/ShowcaseWalkers.h"

void RegisterShowcaseParts() {
    // The building first: its clicks on customers and rooms go before the porter's.
    AddShowcasePart([]() { return boost::shared_ptr<TShowcasePart>(new TShowcaseBuilding); });
    // The hands take the clicks on their shelves and customers, also before the porter.
    AddShowcasePart([]() { return boost::shared_ptr<TShowcasePart>(new TShowcaseHands); });
    // Last: the porter takes any click the parts before it left.
    AddShowcasePart([]() { return boost::shared_ptr<TShowcasePart>(new TShowcaseWalkers); });
}
