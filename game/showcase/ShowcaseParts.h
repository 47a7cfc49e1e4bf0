#pragma once
// The model showcase's parts, in the order they see clicks: a part that takes
// clicks on its own things goes before the walking figures, whose porter takes
// a click anywhere. The building comes first; further parts add their lines
// just before the walkers' line in RegisterShowcaseParts.
#include "game/showcase/ModelShowcase.h"

void RegisterShowcaseParts();
