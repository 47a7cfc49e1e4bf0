#include "engine/animation/AnimationObjectKinds.h"

#include "engine/animation/BezierPathElement.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObjects.h"

namespace Kelm {

namespace {

// The path is the clip's content; the element is a leaf.
void ReadBezierPathKind(const ObjectElement& e) {
    const boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    clip->SetGroup(e.props.group);
    ReadBezierPathElement(e.element, *clip);
    ApplyObjectProperties(*clip, e.props);
    clip->SetVisible(e.props.visible);
    if (e.parent) e.parent->AttachChild(clip);
    e.scene.ExpectEndTag();
}

}  // namespace

void RegisterAnimationObjectKinds() { RegisterObjectKind("BezierPath", ReadBezierPathKind); }

}  // namespace Kelm
