#pragma once
// Free functions on the cel animations of scene objects: start, pause, rewind
// and reset one object or a subtree; play once with a call at the end; find
// image objects and the animation that holds a "PIVOT_" node; variant cycling
// (a group of alternative animations whose first loops while, now and then,
// another one chosen at random plays once); and a per-pixel hit map from an
// object's image. The callbacks they install live in the image contents and
// hold them (and the groups) weakly.
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/widgets/ButtonHitMask.h"
#include "game/model/SceneText.h"

namespace Kelm {
class TTimeAnimation;
}  // namespace Kelm

// The object's image content has more than one cel.
bool IsAnimatedImage(const TObjectPtr& object);
// Animated images only: frame and time back to the start, not paused.
void RestartImage(const TObjectPtr& object);
void PauseImage(const TObjectPtr& object);
// Plays an animated image once from the start and calls the function at its end
// (never when the image is gone by then); without an animated image the
// function is called at once.
void PlayImageOnce(const TObjectPtr& object, const boost::function<void()>& onEnd);
void ClearImageCallback(const TObjectPtr& object);
void ClearImageCallbacksRecursive(const TObjectPtr& object);
// Every animated image of the subtree back to its start, paused as asked.
void ResetImagesRecursive(const TObjectPtr& object, bool paused);
// Every image of the subtree back to its start; the paused flags stay.
void RewindImagesRecursive(const TObjectPtr& object);
// The first object of the subtree (the object first, depth first) with an
// image content (an animated one when asked).
TObjectPtr FindImageObject(const TObjectPtr& object, bool animatedOnly);
// The frame animation of the object's grandparent when its parent is a
// "PIVOT_" node; empty otherwise.
boost::shared_ptr<Kelm::TTimeAnimation> FindPivotAnimation(const TObjectPtr& object);
void ForEachImageObject(const TObjectPtr& object, const boost::function<void(const TObjectPtr&)>& visit);

// Starts (or stops) the cycling of every variant group in the subtree: a node
// without an image of its own whose children all have images. The random
// draws come from the engine's 0-32767 generator (Kelm::GameRand).
void StartVariantCycling(const TObjectPtr& object);
void StopVariantCycling(const TObjectPtr& object);
// Starts every frame animation of the subtree from its first frame, and chains
// each variant group's animations at random (StartVariantCycling).
void StartClipAnimations(const TObjectPtr& object);

// The alpha of the first image of the subtree, one byte per texel of its first
// cel, threshold 128; empty without an image, a loaded texture or readable pixels.
// Without the mask (withMask false) only the picture's size is taken: a
// rectangle, no pixels read.
boost::shared_ptr<Kelm::cImageHitMap> CreateImageHitMap(const TObjectPtr& object, bool withMask = true);
