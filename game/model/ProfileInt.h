#pragma once
// Whole numbers under game keys of the current player profile: the typed
// profile access declares GetProfileInt and SetProfileInt.
#include "game/model/ProfileValues.h"
