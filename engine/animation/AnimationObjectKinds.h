#pragma once
// The scene elements whose contents this layer provides: "BezierPath" and
// "particle". The application registers them with the scene's object
// reader once at start-up; until then the reader takes them as leaves.
namespace Kelm {

void RegisterAnimationObjectKinds();

}  // namespace Kelm
