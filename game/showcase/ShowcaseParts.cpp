#include "game/showcase/ShowcaseParts.h"

#include "game/showcase/ShowcaseWalkers.h"

void RegisterShowcaseParts() {
    AddShowcasePart([]() { return boost::shared_ptr<TShowcasePart>(new TShowcaseWalkers); });
}
