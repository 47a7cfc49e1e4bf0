// The export keys of the saved classes: the names a binary archive writes for
// an object met through a pointer, and by which reading makes the object again.
// All 47 in this one unit, which the archive entry points refer to.
#include "engine/io/BinaryArchive.h"
#include "engine/persist/Records.h"

// Each line makes a static object that registers its class with Boost before main. The key text
// comes from the matching key declaration, which has to be visible through the headers above. A
// class met through a base pointer and not registered makes Boost report an unregistered class, so
// a new saved class of that kind needs a line here. Changing a key makes archives that hold the
// old one unreadable for that class.
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TCommand)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TCommandUpdateCounter)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TCommandWithStops)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TClipVar)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TTransform)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TTransformTree)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::Clip)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TImageExRenderable)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TRenderableString)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TRectRenderable)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TFrameRenderable)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TParticleControler)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TParticleRenderable)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TParticleUpdatable)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TWidgetUpdatable)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TWidgetControler)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TFader)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TFaderInf)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TFaderSin)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::LinePath)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::CirclePath)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::cBezierPath)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::PathWalker)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TWaver)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TRotator)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TScaler)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TRenderableParticleSystem)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::BaseObject)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::BaseObject::BaseRenderDelegate)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::ActiveObject)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::Item)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::ItemStringCondition)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::ItemNameCondition)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::ItemTypeCondition)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TakeUseGamesBase::cPickHint)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TakeUseGamesBase::cClickHint)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TakeUseGamesBase::cUseHint)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TakeUseGamesBase::cLocationHint)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TakeUseGamesBase::RequiredHint)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TakeUseGamesBase::HintNeg)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TakeUseGamesBase::And)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::TakeUseGamesBase::Or)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::HiddenObjectsList)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::Inventory)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::ItemSlot)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::ObjectsContainer)
BOOST_CLASS_EXPORT_IMPLEMENT(Kelm::MinigamePointer)

namespace Kelm {

// Empty on purpose: calling it gives the linker a reference to this unit. In a static library an
// object file that nothing refers to is left out, and the registrations above would go with it, so
// neither the function nor the calls to it may be dropped as dead code.
void RegisterArchiveExportKeys() {}

// Returns quietly on a match; any other value throws a plain int, as the target check of the
// controller records does, so a handler has to catch int.
void CheckArchiveSentinel(int32_t value) {
    if (value != kArchiveSentinel) throw 0;
}

}  // namespace Kelm
