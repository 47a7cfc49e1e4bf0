#pragma once
// The model showcase's parts, added in the order they act: the building (its
// clicks on customers and rooms first), then the walking figures. Each further part adds its
// line at the end of RegisterShowcaseParts.
#include "game/showcase/ModelShowcase.h"

void RegisterShowcaseParts();
