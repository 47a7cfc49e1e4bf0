#pragma once
// The archive definitions (records) of the scene-object graph: declarations,
// export keys, class versions and the few class traits the layout needs. The
// definitions live in the *Records.cpp units of this folder, instantiated for
// the engine's two binary archives (engine/io/BinaryArchive.h); the export keys
// are registered in ExportKeys.cpp. Heavy: include only where archives are read
// or written, but there always: it changes how shared pointers and objects made
// through pointers are read, and every unit must read them alike.
//
// A class added later gets its record the same way: declare serialize (or
// load_construct_data) here, give it an export key below and in ExportKeys.cpp,
// define it in a records unit, and specialise HasArchiveRecord when callbacks
// bound to its members must be saved.
//
// Classes written through pointers without an export key (the scene, its
// variables, the controllers, the scene games, trophy notices) are written as
// their exact class, as the format
// has no key for them. Boost refuses a polymorphic class without a key there, so
// those classes are declared non-polymorphic to it (KELM_ARCHIVE_EXACT_CLASS):
// they must never be written through a pointer to a base class.
#include <cstdint>
#include <type_traits>
#include <utility>

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/serialization/weak_ptr.hpp>
#include <boost/serialization/access.hpp>
#include <boost/serialization/shared_ptr_helper.hpp>
#include <boost/type_traits/is_polymorphic.hpp>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/BaseObject.h"
#include "engine/adventure/GamesBase.h"
#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/adventure/MinigamePointer.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/LinearControllers.h"
#include "engine/io/BinaryArchive.h"
#include "engine/persist/LoadSession.h"
#include "engine/animation/ParticleContents.h"
#include "engine/animation/Path.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/Rect.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/TransModifiers.h"
#include "engine/scene/Transform.h"
#include "engine/scene/WidgetContents.h"

namespace Kelm {

// The integrity sentinel some records write between groups of fields: any other
// value read in its place throws the integer 0.
constexpr int32_t kArchiveSentinel = 0x4D4C454B;  // "KELM"
void CheckArchiveSentinel(int32_t value);
// Writes the sentinel, or reads and checks it.
template <class Archive>
void SerializeSentinel(Archive& ar) {
    int32_t sentinel = kArchiveSentinel;
    ar& sentinel;
    CheckArchiveSentinel(sentinel);
}

// True for the classes whose objects a saved callback may target.
template <class C>
struct HasArchiveRecord : std::false_type {};

#define KELM_DECLARE_RECORD(T) \
    template <class Archive>   \
    void serialize(Archive& ar, T& object, const unsigned int version);

// Small records (7.105, 7.106).
KELM_DECLARE_RECORD(KelmVector2)
KELM_DECLARE_RECORD(KelmVector3)
KELM_DECLARE_RECORD(KelmMatrix3)
KELM_DECLARE_RECORD(Color)
KELM_DECLARE_RECORD(TRect<float>)
KELM_DECLARE_RECORD(cMatrix4x4)
// Scene, variables and commands.
KELM_DECLARE_RECORD(sNamedSubVar)
KELM_DECLARE_RECORD(sVar)
KELM_DECLARE_RECORD(TClipVar)
KELM_DECLARE_RECORD(Scene)
KELM_DECLARE_RECORD(TCommand)
KELM_DECLARE_RECORD(TCommandWithStops)
KELM_DECLARE_RECORD(TCommandUpdateCounter)
// Transforms and clips.
KELM_DECLARE_RECORD(TClipContent)
KELM_DECLARE_RECORD(TTimeUpdatable)
KELM_DECLARE_RECORD(TRenderable)
KELM_DECLARE_RECORD(TUpdatable)
KELM_DECLARE_RECORD(TTransform)
KELM_DECLARE_RECORD(TTransformTree)
KELM_DECLARE_RECORD(ClipBase)
KELM_DECLARE_RECORD(Clip)
// Contents, faders and paths.
KELM_DECLARE_RECORD(TImageExRenderable)
KELM_DECLARE_RECORD(TRenderableString)
KELM_DECLARE_RECORD(TRectRenderable)
KELM_DECLARE_RECORD(TFrameRenderable)
KELM_DECLARE_RECORD(TParticleControler)
KELM_DECLARE_RECORD(TParticleRenderable)
KELM_DECLARE_RECORD(TParticleUpdatable)
KELM_DECLARE_RECORD(TWidgetUpdatable)
KELM_DECLARE_RECORD(TWidgetControler)
KELM_DECLARE_RECORD(TFader)
KELM_DECLARE_RECORD(TFaderInf)
KELM_DECLARE_RECORD(TFaderSin)
KELM_DECLARE_RECORD(TFaderSin::sSinParams)
KELM_DECLARE_RECORD(cFaderControler2)
KELM_DECLARE_RECORD(Path)
KELM_DECLARE_RECORD(LinePath)
KELM_DECLARE_RECORD(CirclePath)
KELM_DECLARE_RECORD(cBezierPath)
KELM_DECLARE_RECORD(PathWalker)
// Modifiers.
KELM_DECLARE_RECORD(TTransModifer)
KELM_DECLARE_RECORD(TRenderModifer)
KELM_DECLARE_RECORD(TWaver)
KELM_DECLARE_RECORD(TRotator)
KELM_DECLARE_RECORD(TScaler)
KELM_DECLARE_RECORD(TRenderableParticleSystem)
// Base and active objects, items and their conditions.
KELM_DECLARE_RECORD(BaseObject)
KELM_DECLARE_RECORD(BaseObject::BaseRenderDelegate)
KELM_DECLARE_RECORD(ActiveObject)
KELM_DECLARE_RECORD(Item)
KELM_DECLARE_RECORD(ItemContainer)
KELM_DECLARE_RECORD(ItemCondition)
KELM_DECLARE_RECORD(ItemStringCondition)
KELM_DECLARE_RECORD(ItemNameCondition)
KELM_DECLARE_RECORD(ItemTypeCondition)
// The scene game logic and the take-and-use layer.
KELM_DECLARE_RECORD(GamesBase::sSimpleTimer)
KELM_DECLARE_RECORD(sNewTrophyInfo)
KELM_DECLARE_RECORD(GamesBase)
KELM_DECLARE_RECORD(TakeUseGamesBase)
KELM_DECLARE_RECORD(TakeUseGamesBase::sSubGame)
KELM_DECLARE_RECORD(TakeUseGamesBase::SharedCnd)
KELM_DECLARE_RECORD(TakeUseGamesBase::HintCondition)
KELM_DECLARE_RECORD(TakeUseGamesBase::RequiredHint)
KELM_DECLARE_RECORD(TakeUseGamesBase::HintNeg)
KELM_DECLARE_RECORD(TakeUseGamesBase::And)
KELM_DECLARE_RECORD(TakeUseGamesBase::Or)
KELM_DECLARE_RECORD(TakeUseGamesBase::cHintBase)
KELM_DECLARE_RECORD(TakeUseGamesBase::cPickHint)
KELM_DECLARE_RECORD(TakeUseGamesBase::cClickHint)
KELM_DECLARE_RECORD(TakeUseGamesBase::cUseHint)
KELM_DECLARE_RECORD(TakeUseGamesBase::cLocationHint)
KELM_DECLARE_RECORD(ObjectsContainer)
KELM_DECLARE_RECORD(sHiddenType)
KELM_DECLARE_RECORD(sFloatingItem)
KELM_DECLARE_RECORD(sSizingItem)
KELM_DECLARE_RECORD(HiddenObjectsList)
KELM_DECLARE_RECORD(MinigamePointer)
KELM_DECLARE_RECORD(Inventory::sGroup)
KELM_DECLARE_RECORD(Inventory::sFloating)
KELM_DECLARE_RECORD(Inventory)
KELM_DECLARE_RECORD(ItemSlot)

// Every object a load makes through a pointer is made here and told to the open
// load session (LoadSession.h); the classes without a default constructor have
// their own.
// Map entries are made through the same hook, on the stack: they are not told.
template <class T>
struct IsMapEntry : std::false_type {};
template <class K, class V>
struct IsMapEntry<std::pair<K, V>> : std::true_type {};

template <class T>
void load_construct_data(BinaryIArchive&, T* object, const unsigned int) {
    boost::serialization::access::construct(object);
    if constexpr (!IsMapEntry<T>::value)
        ArchiveLoadSession::Created(object, [](void* p) { delete static_cast<T*>(p); });
}
void load_construct_data(BinaryIArchive& ar, TClipVar* object, const unsigned int version);
void load_construct_data(BinaryIArchive& ar, PathWalker* object, const unsigned int version);
void load_construct_data(BinaryIArchive& ar, TParticleControler* object, const unsigned int version);
void load_construct_data(BinaryIArchive& ar, TWidgetControler* object, const unsigned int version);
void load_construct_data(BinaryIArchive& ar, BaseObject::BaseRenderDelegate* object, const unsigned int version);
void load_construct_data(BinaryIArchive& ar, TakeUseGamesBase::And* object, const unsigned int version);
void load_construct_data(BinaryIArchive& ar, TakeUseGamesBase::Or* object, const unsigned int version);
void load_construct_data(BinaryIArchive& ar, GamesBase* object, const unsigned int version);
void load_construct_data(BinaryIArchive& ar, TakeUseGamesBase* object, const unsigned int version);

// What a shared pointer's first owner does once it holds a loaded object: a
// game takes its self references, a clip its self reference.
template <class T>
void AfterSharedLoad(const boost::shared_ptr<T>&) {}
void AfterSharedLoad(const boost::shared_ptr<ClipBase>& clip);
void AfterSharedLoad(const boost::shared_ptr<GamesBase>& game);
void AfterSharedLoad(const boost::shared_ptr<TakeUseGamesBase>& game);

// Shared pointers are read as the library reads them; the session learns which
// objects they took over. An owning pointer to an object whose reading has not
// ended would close a ring of owners that is never freed: an archive error
// (ThrowOwnershipCycle, before the pointer owns anything).
[[noreturn]] void ThrowOwnershipCycle();
template <class T>
void serialize(BinaryIArchive& ar, boost::shared_ptr<T>& pointer, const unsigned int) {
    const bool strong = ArchiveLoadSession::TakeEdgeKind();
    T* raw = nullptr;
    {
        ArchiveLoadSession::PointerFrame frame;
        ar >> boost::serialization::make_nvp("px", raw);
    }
    const void* object = nullptr;
    if (raw != nullptr) {
        if constexpr (std::is_polymorphic<T>::value)
            object = dynamic_cast<const void*>(raw);
        else
            object = raw;
        // An owning pointer to an object still being read closes a ring of
        // owners that would never be freed.
        if (strong && ArchiveLoadSession::IsInProgress(object)) ThrowOwnershipCycle();
    }
    boost::serialization::shared_ptr_helper<boost::shared_ptr>& helper =
        ar.get_helper<boost::serialization::shared_ptr_helper<boost::shared_ptr>>(
            boost::serialization::shared_ptr_helper_id);
    const bool first = raw != nullptr && !ArchiveLoadSession::IsOwned(object);
    helper.reset(pointer, raw);
    if (pointer) {
        ArchiveLoadSession::Owned(object);
        if (first) AfterSharedLoad(pointer);
    }
}

// A weak pointer is written as the shared pointer it locks to; it owns nothing.
template <class T>
void serialize(BinaryIArchive& ar, boost::weak_ptr<T>& pointer, const unsigned int) {
    boost::shared_ptr<T> shared;
    ArchiveLoadSession::MarkWeakEdge();
    ar >> boost::serialization::make_nvp("weak_ptr", shared);
    pointer = shared;
}

// Links the export keys' unit (ExportKeys.cpp) into every program that reads or
// writes archives: a static library leaves out a unit nothing refers to.
void RegisterArchiveExportKeys();

template <> struct HasArchiveRecord<TTransform> : std::true_type {};
template <> struct HasArchiveRecord<TImageExRenderable> : std::true_type {};
template <> struct HasArchiveRecord<cFaderControler2> : std::true_type {};
template <> struct HasArchiveRecord<PathWalker> : std::true_type {};
template <> struct HasArchiveRecord<::cFaderControler> : std::true_type {};
template <> struct HasArchiveRecord<::cMoveControler> : std::true_type {};
template <> struct HasArchiveRecord<::cRotationControler> : std::true_type {};
template <> struct HasArchiveRecord<::cScaleControler> : std::true_type {};
template <> struct HasArchiveRecord<GamesBase> : std::true_type {};
template <> struct HasArchiveRecord<TakeUseGamesBase> : std::true_type {};
template <> struct HasArchiveRecord<BaseObject> : std::true_type {};
template <> struct HasArchiveRecord<HiddenObjectsList> : std::true_type {};
template <> struct HasArchiveRecord<Inventory> : std::true_type {};
template <> struct HasArchiveRecord<ItemSlot> : std::true_type {};
template <> struct HasArchiveRecord<MinigamePointer> : std::true_type {};

}  // namespace Kelm

// The controllers live outside the engine namespace, as their records name them.
KELM_DECLARE_RECORD(cFaderControler)
KELM_DECLARE_RECORD(cMoveControler)
KELM_DECLARE_RECORD(cRotationControler)
KELM_DECLARE_RECORD(cScaleControler)

#define KELM_ARCHIVE_EXACT_CLASS(T)                       \
    namespace boost {                                     \
    template <>                                           \
    struct is_polymorphic<T> : public false_type {};      \
    }

KELM_ARCHIVE_EXACT_CLASS(Kelm::Scene)
KELM_ARCHIVE_EXACT_CLASS(Kelm::sVar)
KELM_ARCHIVE_EXACT_CLASS(Kelm::cFaderControler2)
KELM_ARCHIVE_EXACT_CLASS(::cFaderControler)
KELM_ARCHIVE_EXACT_CLASS(::cMoveControler)
KELM_ARCHIVE_EXACT_CLASS(::cRotationControler)
KELM_ARCHIVE_EXACT_CLASS(::cScaleControler)
// The scene game has no key: a game is written as the take-and-use game (the
// owner of hints, lists and pointers) or as the base game a callback names.
KELM_ARCHIVE_EXACT_CLASS(Kelm::GamesBase)
KELM_ARCHIVE_EXACT_CLASS(Kelm::TakeUseGamesBase)
KELM_ARCHIVE_EXACT_CLASS(Kelm::sNewTrophyInfo)

// Only the abstract content bases and the modifier base are abstract to Boost.
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::TClipContent)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::TTransModifer)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::TRenderModifer)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::Path)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::BaseObject)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::ItemContainer)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::ItemCondition)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::ItemStringCondition)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::TakeUseGamesBase::HintCondition)
BOOST_SERIALIZATION_ASSUME_ABSTRACT(Kelm::TakeUseGamesBase::cHintBase)

BOOST_CLASS_VERSION(Kelm::TRotator, 1)

BOOST_CLASS_EXPORT_KEY2(Kelm::TCommand, "TCommand")
BOOST_CLASS_EXPORT_KEY2(Kelm::TCommandUpdateCounter, "TCommandUpdateCounter")
BOOST_CLASS_EXPORT_KEY2(Kelm::TCommandWithStops, "TCommandWithStops")
BOOST_CLASS_EXPORT_KEY2(Kelm::TClipVar, "TClipVar")
BOOST_CLASS_EXPORT_KEY2(Kelm::TTransform, "Kelm::TTransform")
BOOST_CLASS_EXPORT_KEY2(Kelm::TTransformTree, "Kelm::TTransformTree")
BOOST_CLASS_EXPORT_KEY2(Kelm::Clip, "Clip")
BOOST_CLASS_EXPORT_KEY2(Kelm::TImageExRenderable, "Kelm::TImageExRenderable")
BOOST_CLASS_EXPORT_KEY2(Kelm::TRenderableString, "Kelm::TRenderableString")
BOOST_CLASS_EXPORT_KEY2(Kelm::TRectRenderable, "Kelm::TRectRenderable")
BOOST_CLASS_EXPORT_KEY2(Kelm::TFrameRenderable, "Kelm::TFrameRenderable")
BOOST_CLASS_EXPORT_KEY2(Kelm::TParticleControler, "Kelm::TParticleControler")
BOOST_CLASS_EXPORT_KEY2(Kelm::TParticleRenderable, "Kelm::TParticleRenderable")
BOOST_CLASS_EXPORT_KEY2(Kelm::TParticleUpdatable, "Kelm::TParticleUpdatable")
BOOST_CLASS_EXPORT_KEY2(Kelm::TWidgetUpdatable, "Kelm::TWidgetUpdatable")
BOOST_CLASS_EXPORT_KEY2(Kelm::TWidgetControler, "Kelm::TWidgetControler")
BOOST_CLASS_EXPORT_KEY2(Kelm::TFader, "Kelm::TFader")
BOOST_CLASS_EXPORT_KEY2(Kelm::TFaderInf, "Kelm::TFaderInf")
BOOST_CLASS_EXPORT_KEY2(Kelm::TFaderSin, "Kelm::TFaderSin")
BOOST_CLASS_EXPORT_KEY2(Kelm::LinePath, "LinePath")
BOOST_CLASS_EXPORT_KEY2(Kelm::CirclePath, "CirclePath")
BOOST_CLASS_EXPORT_KEY2(Kelm::cBezierPath, "cBezierPath")
BOOST_CLASS_EXPORT_KEY2(Kelm::PathWalker, "PathWalker")
BOOST_CLASS_EXPORT_KEY2(Kelm::TWaver, "TWaver")
BOOST_CLASS_EXPORT_KEY2(Kelm::TRotator, "TRotator")
BOOST_CLASS_EXPORT_KEY2(Kelm::TScaler, "TScaler")
BOOST_CLASS_EXPORT_KEY2(Kelm::TRenderableParticleSystem, "Kelm::TRenderableParticleSystem")
BOOST_CLASS_EXPORT_KEY2(Kelm::BaseObject, "BaseObject")
BOOST_CLASS_EXPORT_KEY2(Kelm::BaseObject::BaseRenderDelegate, "BaseObject::BaseRenderDelegate")
BOOST_CLASS_EXPORT_KEY2(Kelm::ActiveObject, "ActiveObject")
BOOST_CLASS_EXPORT_KEY2(Kelm::Item, "Item")
BOOST_CLASS_EXPORT_KEY2(Kelm::ItemStringCondition, "ItemStringCondition")
BOOST_CLASS_EXPORT_KEY2(Kelm::ItemNameCondition, "ItemNameCondition")
BOOST_CLASS_EXPORT_KEY2(Kelm::ItemTypeCondition, "ItemTypeCondition")
BOOST_CLASS_EXPORT_KEY2(Kelm::TakeUseGamesBase::cPickHint, "TakeUseGamesBase::cPickHint")
BOOST_CLASS_EXPORT_KEY2(Kelm::TakeUseGamesBase::cClickHint, "TakeUseGamesBase::cClickHint")
BOOST_CLASS_EXPORT_KEY2(Kelm::TakeUseGamesBase::cUseHint, "TakeUseGamesBase::cUseHint")
BOOST_CLASS_EXPORT_KEY2(Kelm::TakeUseGamesBase::cLocationHint, "TakeUseGamesBase::cLocationHint")
BOOST_CLASS_EXPORT_KEY2(Kelm::TakeUseGamesBase::RequiredHint, "RequiredHint")
BOOST_CLASS_EXPORT_KEY2(Kelm::TakeUseGamesBase::HintNeg, "HintNeg")
BOOST_CLASS_EXPORT_KEY2(Kelm::TakeUseGamesBase::And, "And")
BOOST_CLASS_EXPORT_KEY2(Kelm::TakeUseGamesBase::Or, "Or")
BOOST_CLASS_EXPORT_KEY2(Kelm::HiddenObjectsList, "HiddenObjectsList")
BOOST_CLASS_EXPORT_KEY2(Kelm::Inventory, "Inventory")
BOOST_CLASS_EXPORT_KEY2(Kelm::ItemSlot, "ItemSlot")
BOOST_CLASS_EXPORT_KEY2(Kelm::ObjectsContainer, "ObjectsContainer")
BOOST_CLASS_EXPORT_KEY2(Kelm::MinigamePointer, "MinigamePointer")
