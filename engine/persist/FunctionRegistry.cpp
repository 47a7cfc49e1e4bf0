// The registry's entries, in their fixed order, and both lookups. They stay in
// this one unit: a static library leaves out an object file that nothing
// references, and entries defined elsewhere could silently be missing.
#include <cstdlib>

#include "engine/adventure/BaseObject.h"
#include "engine/adventure/GamesBase.h"
#include "engine/animation/LinearControllers.h"
#include "engine/animation/Path.h"
#include "engine/persist/FunctionInfo.h"
#include "engine/persist/FunctionInfoShapes.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Transform.h"

namespace nsFunctionInfo {

namespace {

std::vector<cFunctionInfoBase*>* gRegistry = nullptr;

// Registered at the first registration, so it runs after every entry's
// destructor has taken that entry out.
void ReleaseRegistry() {
    delete gRegistry;
    gRegistry = nullptr;
}

std::vector<cFunctionInfoBase*>& Registry() {
    if (gRegistry == nullptr) {
        gRegistry = new std::vector<cFunctionInfoBase*>;
        std::atexit(ReleaseRegistry);
    }
    return *gRegistry;
}

}  // namespace

cFunctionInfoBase::cFunctionInfoBase(const char* name) : mName(name) { Registry().push_back(this); }

cFunctionInfoBase::~cFunctionInfoBase() {
    if (gRegistry == nullptr) return;
    for (auto it = gRegistry->begin(); it != gRegistry->end(); ++it) {
        if (*it == this) {
            gRegistry->erase(it);
            return;
        }
    }
}

const std::vector<cFunctionInfoBase*>& GetFunctionInfos() { return Registry(); }

cFunctionInfoBase* FindFunctionInfo(const boost::function_base& callback) {
    for (cFunctionInfoBase* info : Registry())
        if (info->RecognisesFunctor(callback)) return info;
    return nullptr;
}

cFunctionInfoBase* FindFunctionInfoByName(const std::string& name) {
    for (cFunctionInfoBase* info : Registry())
        if (info->GetName() == name) return info;
    return nullptr;
}

// The entries, in registration order (which is the order both lookups scan).
// Entries whose classes are not part of the engine yet keep their place here
// as a marked comment; they are added at exactly that place.
namespace {

using Kelm::GamesBase;
using Kelm::PathWalker;
using Kelm::TTransform;

cFunctionInfo<void (TTransform::*)(float, float)> gTTransformSetTranslationAbsolute(
    "TTransform::mTTransformSetTranslationAbsolute", &TTransform::mTTransformSetTranslationAbsolute);
cFunctionInfo<void (Kelm::TImageExRenderable::*)(bool)> gImageExRenderableSetVisible("TImageExRenderable::mSetVisible",
                                                                   &Kelm::TImageExRenderable::mSetVisible);
cFunctionInfo<bool (GamesBase::*)(std::string, bool)> gGamesBaseEnableImageA("GamesBase::mEnableImageA",
                                                                             &GamesBase::mEnableImageA);
cFunctionInfo<bool (GamesBase::*)(std::string, boost::weak_ptr<Kelm::Scene>, bool)> gGamesBaseEnableImageB(
    "GamesBase::mEnableImageB", &GamesBase::mEnableImageB);
cFunctionInfo<boost::shared_ptr<Kelm::TFaderInf> (GamesBase::*)(std::string, float, bool)> gGamesBaseStartFaderA(
    "GamesBase::mStartFaderA", &GamesBase::mStartFaderA);
cFunctionInfo<boost::shared_ptr<Kelm::TFaderInf> (GamesBase::*)(std::string, boost::weak_ptr<Kelm::Scene>, float,
                                                                bool)>
    gGamesBaseStartFaderB("GamesBase::mStartFaderB", &GamesBase::mStartFaderB);
cFunctionInfo<void (GamesBase::*)(std::string, float, bool)> gGamesBaseStartFaderNRA("GamesBase::mStartFaderNRA",
                                                                                     &GamesBase::mStartFaderNRA);
cFunctionInfo<void (GamesBase::*)(std::string, boost::weak_ptr<Kelm::Scene>, float, bool)> gGamesBaseStartFaderNRB(
    "GamesBase::mStartFaderNRB", &GamesBase::mStartFaderNRB);
cFunctionInfo<bool (GamesBase::*)(std::string, bool)> gGamesBasePauseParticleA("GamesBase::mPauseParticleA",
                                                                               &GamesBase::mPauseParticleA);
cFunctionInfo<bool (GamesBase::*)(std::string, boost::weak_ptr<Kelm::Scene>, bool)> gGamesBasePauseParticleB(
    "GamesBase::mPauseParticleB", &GamesBase::mPauseParticleB);
cFunctionInfo<bool (GamesBase::*)(std::string)> gGamesBaseFireParticle("GamesBase::mFireParticle",
                                                                       &GamesBase::mFireParticle);
cFunctionInfo<void (GamesBase::*)(std::string, bool, bool)> gGamesBaseFinishFader("GamesBase::mFinishFader",
                                                                                  &GamesBase::mFinishFader);
cFunctionInfo<void (Kelm::cFaderControler2::*)(float)> gFaderControler2Update("cFaderControler2::mUpdate",
                                                                       &Kelm::cFaderControler2::mUpdate);
cFunctionInfo<void (PathWalker::*)(float)> gPathWalkerUpdate("PathWalker::mUpdate", &PathWalker::mUpdate);
// PENDING(15) "TakeUseGamesBase::mEnableArrow": void (Kelm::TakeUseGamesBase::*)(std::string, bool, Kelm::Scene*).
cFunctionInfo<void (Kelm::BaseObject::*)(bool)> gBaseObjectSetActive("BaseObject::mSetActive",
                                                                       &Kelm::BaseObject::mSetActive);
cFunctionInfo<void (cFaderControler::*)(float)> gFaderControlerUpdate("cFaderControler::mUpdate",
                                                                       &cFaderControler::mUpdate);
cFunctionInfo<void (cMoveControler::*)(float)> gMoveControlerUpdate("cMoveControler::mUpdate",
                                                                     &cMoveControler::mUpdate);
cFunctionInfo<void (cRotationControler::*)(float)> gRotationControlerUpdate("cRotationControler::mUpdate",
                                                                             &cRotationControler::mUpdate);
cFunctionInfo<void (cScaleControler::*)(float)> gScaleControlerUpdate("cScaleControler::mUpdate",
                                                                       &cScaleControler::mUpdate);
// A second name for the same member: found by name, never by callback.
cFunctionInfo<void (cScaleControler::*)(float)> gScaleControlerUpdate2("cScaleControler::mUpdate2",
                                                                        &cScaleControler::mUpdate);
// PENDING(22) "HiddenObjectsList::mSetActive": void (Kelm::HiddenObjectsList::*)(bool).
// PENDING(23) "Inventory::mSetActive": void (Kelm::Inventory::*)(bool).
// PENDING(24) "ItemSlot::mLockSlot": void (Kelm::ItemSlot::*)(bool).
// PENDING(25) "MinigamePointer::mMinigamePointerEnable": void (Kelm::MinigamePointer::*)(bool).

}  // namespace

}  // namespace nsFunctionInfo
