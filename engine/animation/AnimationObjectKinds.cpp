#include "engine/animation/AnimationObjectKinds.h"

#include "engine/animation/BezierPathElement.h"
#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleElement.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObjects.h"

namespace Kelm {

namespace {

GameParticleManagerLookup& GameManagers() {
    static GameParticleManagerLookup lookup;
    return lookup;
}

bool HasParticleManager(const Scene& scene) {
    if (scene.GetParticleManager()) return true;
    const GameParticleManagerLookup& lookup = GameManagers();
    return lookup && lookup(scene);
}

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

// A running effect, read only when the scene or its game has a particle manager
// (the system is the clip's, not the manager's); without one, or without a
// system for the id, the element leaves nothing behind.
void ReadParticleKind(const ObjectElement& e) {
    const ObjectProperties& p = e.props;
    if (HasParticleManager(e.scene)) {
        const boost::shared_ptr<Clip> clip = MakeObjectClip(e);
        clip->SetGroup(p.group);
        ParticleElementCommon common;
        common.path = std::string(p.path);
        common.x = p.transX;
        common.y = p.transY;
        common.scaleX = p.scaleX;
        common.paused = p.paused;
        common.color = Color(static_cast<uint32_t>(p.color));
        if (const boost::shared_ptr<TParticleControler> content = MakeParticleContent(e.element, common)) {
            clip->SetContentDerived(content);
            SetClipDrawCenterAndVisibility(*clip, p);
            ApplyObjectProperties(*clip, p);
            if (e.parent) e.parent->AttachChild(clip);
        }
    }
    e.scene.ExpectEndTag();
}

}  // namespace

void SetGameParticleManagerLookup(const GameParticleManagerLookup& lookup) { GameManagers() = lookup; }

void RegisterAnimationObjectKinds() {
    RegisterObjectKind("BezierPath", ReadBezierPathKind);
    RegisterObjectKind("particle", ReadParticleKind);
}

}  // namespace Kelm
