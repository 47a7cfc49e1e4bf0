#include "game/showcase/ShowcaseParts.h"

#include "game/showcase/ShowcaseHands.h"
#include "game/showcase/ShowcaseWalkers.h"

void RegisterShowcaseParts() {
    // Before the walkers, which take every click as a walk: the hands take the
    // clicks on their shelves and customers first.
    AddShowcasePart([]() { return boost::shared_ptr<TShowcasePart>(new TShowcaseHands); });
    AddShowcasePart([]() { return boost::shared_ptr<TShowcasePart>(new TShowcaseWalkers); });
}
