#pragma once
// The model showcase's parts, added in the order they act: the walking figures
// first. Each further part adds its line at the end of RegisterShowcaseParts.
#include "game/showcase/ModelShowcase.h"

void RegisterShowcaseParts();
