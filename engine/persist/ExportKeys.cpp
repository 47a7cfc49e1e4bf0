// The export keys of the saved classes: the names a binary archive writes for
// an object met through a pointer, and by which reading makes the object again.
// All in this one unit, which the archive entry points refer to.
//
// Keys still to come with their classes: "BaseObject",
// "BaseObject::BaseRenderDelegate", "ActiveObject", "Item", "ItemStringCondition",
// "ItemNameCondition", "ItemTypeCondition", the four "TakeUseGamesBase::c...Hint"
// keys, "RequiredHint", "HintNeg", "And", "Or", "HiddenObjectsList", "Inventory",
// "ItemSlot", "ObjectsContainer", "MinigamePointer"; and
// "Kelm::TRenderableParticleSystem", whose class is not a clip content here.
#include "engine/io/BinaryArchive.h"
#include "engine/persist/Records.h"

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

namespace Kelm {

void RegisterArchiveExportKeys() {}

void CheckArchiveSentinel(int32_t value) {
    if (value != kArchiveSentinel) throw 0;
}

}  // namespace Kelm
