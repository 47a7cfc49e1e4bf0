/*
 * Builds a running particle system from a scene element: it is created by resource id, started at
 * the clip's position, then given its flags, colour and scale. The controller shares the system,
 * so settings made after the controller exists still reach it.
 */
#include "engine/animation/ParticleElement.h"

#include "engine/animation/ParticleContents.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/io/XMLParser.h"
#include "engine/core/StringUtils.h"

namespace Kelm {

namespace {

bool BoolAttribute(const XMLElement& e, const char* name, bool defaultValue) {
    std::string text;
    bool value = defaultValue;
    if (e.GetAttributeString(name, text)) StringToBool(text, value, defaultValue);
    return value;
}

}  // namespace

boost::shared_ptr<TParticleControler> MakeParticleContent(const XMLElement& element,
                                                          const ParticleElementCommon& common) {
    // An unknown id has been reported by the resource manager; the element makes nothing.
    const boost::shared_ptr<PFX::pfxParticleSystem> system = PFX::NewParticleSystem(common.path);
    if (!system) return boost::shared_ptr<TParticleControler>();
    float delay = 0.0f;
    std::string text;
    if (element.GetAttributeString("delay", text)) StringToFloat(text, delay, 0.0f);
    system->StartAt(common.x, common.y, delay);
    // The false is only provisional, as the next line sets the flag from the attribute, or to true
    // without one.
    boost::shared_ptr<TParticleControler> controller(new TParticleControler(system, false));
    controller->SetMoveParticles(BoolAttribute(element, "bMoveParticles", true));
    system->SetPaused(common.paused);
    system->SetKeepAlive(BoolAttribute(element, "bInfinite", false));
    system->SetColor255(common.color.mRed, common.color.mGreen, common.color.mBlue, common.color.mAlpha);
    // A factor of exactly 1 leaves the system's scale untouched. The common values carry no
    // vertical scale, so scaleX alone decides.
    if (common.scaleX != 1.0f) system->SetScale(common.scaleX);
    system->SetOptional(BoolAttribute(element, "optional", false));
    return controller;
}

}  // namespace Kelm
