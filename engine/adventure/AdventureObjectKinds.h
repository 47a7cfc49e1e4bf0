#pragma once

namespace Kelm {

// Registers the readers of "item" and "HoItem" that, besides the plain clip,
// hand the element to the scene's take-and-use game when it has one, and the
// lookup of the games' particle managers for "particle" elements.
// Called once at start-up (the application shell does it).
void RegisterAdventureObjectKinds();

}  // namespace Kelm
