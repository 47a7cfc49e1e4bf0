// Records of the adventure layer's objects: base and active objects, their
// render delegate, items and the item conditions.
#include "engine/core/Services.h"
#include "engine/persist/RecordSupport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Transform.h"
#include "engine/widgets/ButtonEx.h"

namespace Kelm {

using boost::serialization::base_object;

namespace {

// False also for an empty id or when there is no resource manager; the widget is then restored
// from its size instead of its image.
bool IsKnownImage(const std::string& id) {
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    return resources && !id.empty() && resources->GetImagePtr(id) != nullptr;
}

}  // namespace

template <class Archive>
void serialize(Archive& ar, BaseObject& o, const unsigned int) {
    // One function both writes and reads, so the order of the fields is the format. A sentinel
    // that does not match throws before the fields after it are read.
    SerializeSentinel(ar);
    ar& base_object<TRenderable>(o);
    SerializeSentinel(ar);
    SerializeSentinel(ar);
    ar& o.mWidth& o.mHeight& o.mClickHintTime& o.mClickHintTextId& o.mHoverTextId;
    ar& o.mHoverPopupTime& o.mReservedValue;
    KelmVector2 position;
    // On load this stays unset until the next line reads it; the position is applied at the end of
    // the record.
    if constexpr (!IsLoading<Archive>()) position = o.mTransform->GetWorldTranslation();
    ar& position;
    ar& o.mDrawnByContainer& o.mReservedFlag;
    ar& o.mDrawn& o.mPressed& o.mHovered& o.mInteractive& o.mShown& o.mActive& o.mUseHitMask& o.mCreatorFlag;
    ar& o.mName& o.mParentPath& o.mDelegate;
    // Passed through a local, so a loading object does not claim a slot before TakeTableSlot has
    // granted it.
    int32_t tableIndex = o.mTableIndex;
    ar& tableIndex;
    ar& o.mScene& o.mSelf;
    // The owner is not in the archive. It is the current game, or null when that is not a
    // take-and-use game, and must be set before the widget is restored below.
    if constexpr (IsLoading<Archive>()) o.mOwner = dynamic_cast<TakeUseGamesBase*>(GetCurrentGamesBase());
    bool hasWidget = o.mWidget != nullptr;
    ar& hasWidget;
    if (hasWidget) {
        bool disabled = false;
        int32_t hoverCursor = -1;
        std::string image;
        if constexpr (!IsLoading<Archive>()) {
            disabled = o.mWidget->IsDisabled();
            hoverCursor = o.mWidget->GetHoverCursor();
            image = o.mWidget->GetNormalImage();
        }
        // Read even when no widget can be made afterwards, because the fields that follow depend
        // on these being consumed.
        ar& disabled& hoverCursor& image;
        if constexpr (IsLoading<Archive>()) {
            // Without an owner no button can be made.
            if (IsKnownImage(image))
                o.SetWidgetImage(image, true);
            else
                o.SetWidgetSize(o.mWidth, o.mHeight, true);
            if (o.mWidget) {
                o.mWidget->SetDisabled(disabled);
                o.mWidget->SetHoverCursor(hoverCursor);
                o.mWidget->SetUseHitMask(o.mUseHitMask);
            }
        }
    }
    if constexpr (IsLoading<Archive>()) {
        o.MoveTo(position.x, position.y);
        // An index outside the table (-1: the object had no slot) gets no slot;
        // a slot another object holds cannot be shared.
        if (tableIndex >= 0 && tableIndex < BaseObject::kTableSize) {
            // With a valid index such as 0, a refused slot ends the load with the same integer a
            // bad sentinel throws; an index equal to kTableSize takes the other branch and becomes
            // -1.
            if (!o.TakeTableSlot(tableIndex)) throw 0;
        } else {
            o.mTableIndex = -1;
        }
    }
    SerializeSentinel(ar);
}

template <class Archive>
void serialize(Archive& ar, BaseObject::BaseRenderDelegate& d, const unsigned int) {
    ar& base_object<TUpdatable>(d);
    ar& d.mIndex& d.mFollowTransform;
}

// The arguments are placeholders that serialize overwrites. This overload replaces the general
// hook, so it must report the object itself, or a failed load would not delete it.
void load_construct_data(BinaryIArchive&, BaseObject::BaseRenderDelegate* object, const unsigned int) {
    ::new (object) BaseObject::BaseRenderDelegate(-1, false);
    Constructed(object);
}

template <class Archive>
void serialize(Archive& ar, ActiveObject& o, const unsigned int) {
    // The sentinels on both sides of the base record catch a base that was read with the wrong
    // length before the handlers are reached.
    SerializeSentinel(ar);
    ar& base_object<BaseObject>(o);
    SerializeSentinel(ar);
    ar& o.mReservedActiveFlag& o.mHintOnClick& o.mClickSound;
    // A static member: each active object writes it, and on load each one read sets it for the
    // whole class, so the last one read decides.
    ar& ActiveObject::sClassFlag;
    SerializeCallback(ar, o.mUseHandler);
    SerializeCallback(ar, o.mClickHandler);
    SerializeCallback(ar, o.mRightClickHandler);
    SerializeCallback(ar, o.mEnterHandler);
    SerializeCallback(ar, o.mLeaveHandler);
    SerializeSentinel(ar);
}

template <class Archive>
void serialize(Archive& ar, Item& item, const unsigned int) {
    SerializeSentinel(ar);
    ar& base_object<BaseObject>(item);
    SerializeSentinel(ar);
    // The container is not part of this record, so a loaded item starts without one.
    if constexpr (IsLoading<Archive>()) item.mContainer.reset();
    ar& item.mSlotPicture& item.mInventoryPicture& item.mScenePicture;
    SerializeParticleRef(ar, item.mBackEffect);
    SerializeParticleRef(ar, item.mFrontEffect);
    ar& item.mCurrentPicture& item.mType& item.mHoverTextSuppressed& item.mReservedItemFlag;
    // Held in a local because the load has to apply the state's picture first, starting from
    // kNone. The picture names come earlier in the record and are already loaded by then.
    int32_t state = item.mState;
    ar& state;
    if constexpr (IsLoading<Archive>()) {
        // The picture of the state without its sounds, cursor or coordinate
        // change: the saved position is already in the state's space.
        item.mState = Item::kNone;
        item.ApplyStateImage(state, false);
        item.mState = state;
        item.UpdateHitMask(item.mUseHitMask, 0);
    }
    // No count is written: the loop covers the ids the item already has, so writer and reader must
    // agree on their number.
    for (std::string& id : item.mHitMaskIds) ar& id;
    ar& item.mPickSound& item.mDropSound& item.mGatherSound;
    ar& item.mScaleA& item.mScaleB& item.mColour;
    SerializeCallback(ar, item.mReservedCallback);
    SerializeSentinel(ar);
}

template <class Archive>
void serialize(Archive&, ItemContainer&, const unsigned int) {}

// Has no fields, but must exist because ItemStringCondition serialises this class as its base.
template <class Archive>
void serialize(Archive&, ItemCondition&, const unsigned int) {}

template <class Archive>
void serialize(Archive& ar, ItemStringCondition& c, const unsigned int) {
    ar& base_object<ItemCondition>(c);
    // Goes through the getter and setter; on load the value fetched here is simply replaced by the
    // one read.
    std::string value = c.GetValue();
    ar& value;
    if constexpr (IsLoading<Archive>()) c.SetValue(value);
}

// Adds no fields to the string condition. The type condition below has the same layout, and
// through a base pointer only the export key tells the two apart.
template <class Archive>
void serialize(Archive& ar, ItemNameCondition& c, const unsigned int) {
    ar& base_object<ItemStringCondition>(c);
}

template <class Archive>
void serialize(Archive& ar, ItemTypeCondition& c, const unsigned int) {
    ar& base_object<ItemStringCondition>(c);
}

// The header only declares these templates, so both archive versions are generated here. A record
// defined above but left out of this list would fail to link where another unit uses it.
KELM_INSTANTIATE_RECORD(BaseObject)
KELM_INSTANTIATE_RECORD(BaseObject::BaseRenderDelegate)
KELM_INSTANTIATE_RECORD(ActiveObject)
KELM_INSTANTIATE_RECORD(Item)
KELM_INSTANTIATE_RECORD(ItemContainer)
KELM_INSTANTIATE_RECORD(ItemCondition)
KELM_INSTANTIATE_RECORD(ItemStringCondition)
KELM_INSTANTIATE_RECORD(ItemNameCondition)
KELM_INSTANTIATE_RECORD(ItemTypeCondition)

}  // namespace Kelm
