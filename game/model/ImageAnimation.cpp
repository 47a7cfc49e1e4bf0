/*
 * Controls the picture animations in a tree of scene objects: restarting, pausing, playing once
 * with a callback, and cycling through variants. A variant group is an object whose children are
 * all pictures; the first is the base, the others are occasional alternatives. The cycle has no
 * update of its own: each step sets the onAnimationEnd callback that triggers the next. That one
 * callback slot is shared with PlayImageOnce, so whichever is set last replaces the other. The
 * last function builds hit maps from the same pictures.
 */
#include "game/model/ImageAnimation.h"

#include <vector>

#include <boost/weak_ptr.hpp>

#include "engine/core/GameRand.h"
#include "engine/graphics/Image.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/TimeAnimation.h"

using Kelm::TImageExRenderable;

namespace {

// Compared with a draw divided by 32766: 3931 gives 0.11997 and leads to a variant, 3932 gives
// 0.12000244 and repeats the base.
const double kVariantChance = 0.12;

boost::shared_ptr<TImageExRenderable> ImageOf(const TObjectPtr& object) {
    return object ? boost::dynamic_pointer_cast<TImageExRenderable>(object->GetContent())
                  : boost::shared_ptr<TImageExRenderable>();
}

boost::shared_ptr<TImageExRenderable> AnimatedImageOf(const TObjectPtr& object) {
    const boost::shared_ptr<TImageExRenderable> image = ImageOf(object);
    return image && image->IsAnimated() ? image : boost::shared_ptr<TImageExRenderable>();
}

// The object must not be null. One without children also counts as a group, so code that handles
// groups must cope with a count of 0.
bool IsVariantGroup(const TObjectPtr& object) {
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (!ImageOf(object->GetChildAt(i))) return false;
    return true;
}

// Walks down to the variant groups; `group` runs for each of them.
template <typename Group>
void ForEachVariantGroup(const TObjectPtr& object, Group group) {
    // A picture is never a group itself, and the walk does not go below a group once it is found.
    // In a mixed set of children, the pictures end here and the others are searched further.
    if (!object || ImageOf(object)) return;
    if (!IsVariantGroup(object)) {
        for (int i = 0; i < object->GetChildCount(); ++i) ForEachVariantGroup(object->GetChildAt(i), group);
        return;
    }
    group(object);
}

void BaseStep(const boost::weak_ptr<Kelm::Clip>& weakGroup);

// A variant other than the first plays once, then hands back to the base.
void VariantStep(const boost::weak_ptr<Kelm::Clip>& weakGroup) {
    const TObjectPtr group = weakGroup.lock();
    // A child without a picture joined the group after the cycle began (a
    // figure's patience row, say): it is no group of variants any more, and
    // the cycle ends where it stands.
    if (!group || !IsVariantGroup(group)) return;
    const int count = group->GetChildCount();
    if (count < 2) return;
    // Skips the base at index 0: with 4 children the remainder is 0 to 2 and the choice 1 to 3.
    // The check above keeps the divisor from being 0.
    const int chosen = Kelm::GameRand() % (count - 1) + 1;
    for (int i = 0; i < count; ++i) {
        const TObjectPtr child = group->GetChildAt(i);
        child->SetVisible(false);
        ImageOf(child)->onAnimationEnd.clear();
    }
    const TObjectPtr child = group->GetChildAt(chosen);
    child->SetVisible(true);
    // The callback holds the group weakly, so a pending step does not keep a removed figure alive;
    // the lock at the start of the step then fails and the cycle ends.
    ImageOf(child)->onAnimationEnd = [weakGroup]() { BaseStep(weakGroup); };
    RewindImagesRecursive(child);
}

// The base animation shows; at each of its ends a variant follows now and then.
void BaseStep(const boost::weak_ptr<Kelm::Clip>& weakGroup) {
    const TObjectPtr group = weakGroup.lock();
    if (!group || !IsVariantGroup(group)) return;  // as in VariantStep
    const int count = group->GetChildCount();
    for (int i = 0; i < count; ++i) {
        const TObjectPtr child = group->GetChildAt(i);
        child->SetVisible(i == 0);
        const boost::shared_ptr<TImageExRenderable> image = ImageOf(child);
        if (count > 1) {
            const double r = static_cast<double>(Kelm::GameRand()) / 32766.0;
            // What follows this pass is settled now, at its start, by choosing the callback for
            // its end.
            if (r <= kVariantChance) image->onAnimationEnd = [weakGroup]() { VariantStep(weakGroup); };
            else image->onAnimationEnd = [weakGroup]() { BaseStep(weakGroup); };
            RewindImagesRecursive(child);
        } else {
            image->onAnimationEnd.clear();
        }
    }
}

}  // namespace

bool IsAnimatedImage(const TObjectPtr& object) { return static_cast<bool>(AnimatedImageOf(object)); }

void RestartImage(const TObjectPtr& object) {
    if (const boost::shared_ptr<TImageExRenderable> image = AnimatedImageOf(object)) {
        image->Rewind();
        image->Resume();
    }
}

void PauseImage(const TObjectPtr& object) {
    if (const boost::shared_ptr<TImageExRenderable> image = AnimatedImageOf(object)) image->Pause();
}

// An object without an animated picture gets onEnd at once, before this function returns, so
// callers must be ready for that. Otherwise a callback already waiting on the picture is replaced
// without being called.
void PlayImageOnce(const TObjectPtr& object, const boost::function<void()>& onEnd) {
    const boost::shared_ptr<TImageExRenderable> image = AnimatedImageOf(object);
    if (!image) {
        if (onEnd) onEnd();
        return;
    }
    image->Rewind();
    image->Resume();
    // The picture owns the callback, so a strong pointer inside it would form a cycle and the
    // picture would never be freed.
    const boost::weak_ptr<TImageExRenderable> weakImage = image;
    image->onAnimationEnd = [weakImage, onEnd]() {
        // Copied out first: clearing the holder destroys this callback.
        const boost::shared_ptr<TImageExRenderable> held = weakImage.lock();
        if (!held) return;
        const boost::function<void()> call = onEnd;
        // Cleared before the call, so that onEnd may start another PlayImageOnce on the same
        // picture without losing its new callback.
        held->onAnimationEnd.clear();
        if (call) call();
    };
}

void ClearImageCallback(const TObjectPtr& object) {
    if (const boost::shared_ptr<TImageExRenderable> image = AnimatedImageOf(object)) image->onAnimationEnd.clear();
}

// Drops the callbacks without calling them; a pending PlayImageOnce never reports its end, and a
// variant cycle stops at the picture now showing.
void ClearImageCallbacksRecursive(const TObjectPtr& object) { VisitSubtree(object, &ClearImageCallback); }

void ResetImagesRecursive(const TObjectPtr& object, bool paused) {
    VisitSubtree(object, [paused](const TObjectPtr& o) {
        if (const boost::shared_ptr<TImageExRenderable> image = AnimatedImageOf(o)) {
            image->Rewind();
            if (paused) image->Pause();
            else image->Resume();
        }
    });
}

// Unlike ResetImagesRecursive, this includes pictures that are not animated and calls neither
// Pause nor Resume.
void RewindImagesRecursive(const TObjectPtr& object) {
    VisitSubtree(object, [](const TObjectPtr& o) {
        if (const boost::shared_ptr<TImageExRenderable> image = ImageOf(o)) image->Rewind();
    });
}

// Depth first: the object itself, then each child's whole subtree in child order, so a deep
// picture under the first child wins over the second child.
TObjectPtr FindImageObject(const TObjectPtr& object, bool animatedOnly) {
    if (!object) return TObjectPtr();
    if (animatedOnly ? IsAnimatedImage(object) : static_cast<bool>(ImageOf(object))) return object;
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (const TObjectPtr found = FindImageObject(object->GetChildAt(i), animatedOnly)) return found;
    return TObjectPtr();
}

boost::shared_ptr<Kelm::TTimeAnimation> FindPivotAnimation(const TObjectPtr& object) {
    const TObjectPtr parent = object ? object->GetParent() : TObjectPtr();
    const TObjectPtr grandparent = parent ? parent->GetParent() : TObjectPtr();
    // Testing the grandparent first also ensures that the parent exists. The 6 is the length of
    // "PIVOT_": "PIVOT_Arm" matches, while a shorter name simply compares unequal.
    if (!grandparent || parent->GetName().compare(0, 6, "PIVOT_") != 0) return boost::shared_ptr<Kelm::TTimeAnimation>();
    return boost::dynamic_pointer_cast<Kelm::TTimeAnimation>(grandparent->GetContent());
}

void ForEachImageObject(const TObjectPtr& object, const boost::function<void(const TObjectPtr&)>& visit) {
    if (!visit) return;
    VisitSubtree(object, [&visit](const TObjectPtr& o) {
        if (ImageOf(o)) visit(o);
    });
}

void StartVariantCycling(const TObjectPtr& object) {
    ForEachVariantGroup(object, [](const TObjectPtr& group) {
        for (int i = 0; i < group->GetChildCount(); ++i) {
            group->GetChildAt(i)->SetVisible(false);
            ImageOf(group->GetChildAt(i))->onAnimationEnd.clear();
        }
        BaseStep(group);
    });
}

void StartClipAnimations(const TObjectPtr& object) {
    // Must come first: the cycle's steps only rewind pictures, so one that was paused needs the
    // Resume done here.
    ResetImagesRecursive(object, false);
    StartVariantCycling(object);
}

// Leaves each group showing its base alone, without rewinding or pausing it. Objects outside
// variant groups keep their callbacks.
void StopVariantCycling(const TObjectPtr& object) {
    ForEachVariantGroup(object, [](const TObjectPtr& group) {
        for (int i = 0; i < group->GetChildCount(); ++i) {
            group->GetChildAt(i)->SetVisible(i == 0);
            ImageOf(group->GetChildAt(i))->onAnimationEnd.clear();
        }
    });
}

boost::shared_ptr<Kelm::cImageHitMap> CreateImageHitMap(const TObjectPtr& object, bool withMask) {
    const boost::shared_ptr<TImageExRenderable> content = ImageOf(FindImageObject(object, false));
    const boost::shared_ptr<Kelm::Image> image = content ? content->GetImage() : boost::shared_ptr<Kelm::Image>();
    if (!image) return boost::shared_ptr<Kelm::cImageHitMap>();
    const bool animated = content->IsAnimated();
    const float imageWidth = animated ? image->GetCelWidth() : image->GetWidth();
    const float imageHeight = animated ? image->GetCelHeight() : image->GetHeight();
    int width = 0, height = 0;
    if (!image->GetLoadedSize(width, height) || width <= 0 || height <= 0)
        return boost::shared_ptr<Kelm::cImageHitMap>();
    // The loaded size covers the whole sheet: 512 by 256 pixels in 4 columns and 2 rows gives a
    // mask of 128 by 128. A sheet with fewer pixels than columns or rows divides to 0 and yields
    // no map.
    const int maskWidth = animated ? width / content->GetColumns() : width;
    const int maskHeight = animated ? height / content->GetRows() : height;
    if (maskWidth <= 0 || maskHeight <= 0) return boost::shared_ptr<Kelm::cImageHitMap>();
    if (!withMask) {
        boost::shared_ptr<Kelm::cImageHitMap> rectangle(new Kelm::cImageHitMap);
        rectangle->Build(nullptr, imageWidth, imageHeight, maskWidth, maskHeight, 1, maskWidth);
        return rectangle;
    }
    // Only the first cel's alpha is read, from the decoded picture kept in
    // memory: a figure's cel is a small part of its sheet.
    boost::shared_ptr<Kelm::cImageHitMap> map(new Kelm::cImageHitMap);
    // Unreadable pixels give no map rather than one built from an unfilled buffer.
    if (!map->BuildFromRegion(image.get(), 0, 0, maskWidth, maskHeight, imageWidth, imageHeight))
        return boost::shared_ptr<Kelm::cImageHitMap>();
    map->SetThreshold(128);
    return map;
}
