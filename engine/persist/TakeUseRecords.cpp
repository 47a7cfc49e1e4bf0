// Records of the scene game logic and the take-and-use layer: timers and
// trophy notices, the games themselves, sub-games, hint conditions and hints,
// the objects container, the hidden-objects list, the minigame pointer, the
// inventory and the item slot.
#include <cstring>

#include "engine/persist/RecordSupport.h"

namespace Kelm {

using boost::serialization::base_object;

namespace {

// A weak game pointer read back is recorded for retargeting.
template <class Archive, class T>
void SerializeRecordedWeak(Archive& ar, boost::weak_ptr<T>& pointer) {
    // The address recorded is that of the member itself, not of a temporary, so a later retarget
    // changes the very pointer the loaded object uses. Callers must pass the object's own field.
    ar& pointer;
    if constexpr (IsLoading<Archive>()) nsFunctionInfo::HoldStoredPointer(&pointer);
}

// Code that walks these collections dereferences every element.
template <class T>
void CheckNoEmpty(const std::vector<boost::shared_ptr<T>>& pointers, const char* what) {
    // One empty element refuses the whole load, because ThrowBadRecord leaves through every record
    // being read. It is called only when loading, after the collection has been filled.
    for (const auto& pointer : pointers)
        if (!pointer) ThrowBadRecord(what);
}

// Empty items are skipped, since a slot may hold nothing and a floating entry is not checked for
// an item.
void SetContainer(const boost::shared_ptr<Item>& item, const boost::weak_ptr<ItemContainer>& container) {
    if (item) item->SetContainer(container);
}

}  // namespace

// ---- The scene game logic ----

template <class Archive>
void serialize(Archive& ar, GamesBase::sSimpleTimer& t, const unsigned int) {
    ar& t.time& t.name;
}

template <class Archive>
void serialize(Archive& ar, sNewTrophyInfo& info, const unsigned int) {
    // The value comes first in the archive although the name comes first in the record.
    int32_t value = info.value;
    // The local gives the archive a 32-bit integer in both directions. On load it carries the
    // value read into the record; on save the assignment after it puts the same value back.
    ar& value;
    info.value = value;
    ar& info.name;
}

// What the game keeps across a save: its timers, the trophy notices not shown
// yet, the pending commands and the hidden-objects lists it knows.
template <class Archive>
void serialize(Archive& ar, GamesBase& game, const unsigned int) {
    // This order is the format: the archive holds no field names, so moving, adding or removing a
    // member here makes existing archives read wrongly.
    ar& game.mTimers& game.mNewTrophies& game.mPendingCommands& game.mHiddenObjectsLists;
    if constexpr (IsLoading<Archive>()) {
        CheckNoEmpty(game.mNewTrophies, "empty trophy notice");
        CheckNoEmpty(game.mPendingCommands, "empty pending command");
    }
}

// Games are made through their factories; an archive makes the take-and-use
// game the same way (its self references are set once a shared pointer holds it).
struct ArchiveGameLoader {
    // Boost hands over raw memory for an object loaded through a pointer, so the game is built in
    // place there. As a template it serves both GamesBase and TakeUseGamesBase.
    template <class Game>
    static void Construct(Game* object) {
        ::new (object) Game();
    }
    static void InitSelf(const boost::shared_ptr<GamesBase>& game) { GamesBase::InitSelf(game); }
};

// Runs before the serialize of a game read through a pointer, and replaces Boost's default
// construction for it.
void load_construct_data(BinaryIArchive&, GamesBase* object, const unsigned int) {
    ArchiveGameLoader::Construct(object);
    Constructed(object);
}

void load_construct_data(BinaryIArchive&, TakeUseGamesBase* object, const unsigned int) {
    ArchiveGameLoader::Construct(object);
    Constructed(object);
}

// Both overloads end in the same InitSelf; a take-and-use game converts to a GamesBase pointer on
// the way. This cannot be done in load_construct_data, where no shared pointer owns the object
// yet.
void AfterSharedLoad(const boost::shared_ptr<GamesBase>& game) { ArchiveGameLoader::InitSelf(game); }
void AfterSharedLoad(const boost::shared_ptr<TakeUseGamesBase>& game) { ArchiveGameLoader::InitSelf(game); }

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase& game, const unsigned int) {
    // The base record goes first, with its own checks, so the timers, notices and pending commands
    // are already read when the fields below follow.
    ar& base_object<GamesBase>(game);
    ar& game.mCurSubGame& game.mInventory& game.mActiveHoList& game.mHasActiveHoList& game.mActiveHoListName;
    // The done flags are the puzzle's progress.
    for (bool& done : game.mDone) ar& done;
    ar& game.mHints;
    if constexpr (IsLoading<Archive>()) CheckNoEmpty(game.mHints, "empty hint");
}

// ---- Sub-games ----

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::sSubGame& sub, const unsigned int) {
    // The objects are a count and the pointers, without an item version.
    uint32_t count = static_cast<uint32_t>(sub.objects.size());
    ar& count;
    if constexpr (IsLoading<Archive>()) {
        // A pointer takes at least some bytes in the archive, so a count above the bytes left
        // cannot be real. With 200 bytes left, a count of 5000 is refused before the loop starts,
        // while 200 passes and is then tested by the reads themselves.
        if (count > ar.BytesLeft()) ThrowBadRecord("count larger than the archive");
        sub.objects.clear();
        for (uint32_t i = 0; i < count; ++i) {
            boost::shared_ptr<BaseObject> object;
            // Each pointer is read into a local and joins the list only once it is known not to be
            // empty.
            ar& object;
            if (!object) ThrowBadRecord("empty sub-game object");
            sub.objects.push_back(object);
        }
    } else {
        for (auto& object : sub.objects) ar& object;
    }
    ar& sub.slots& sub.scene& sub.container& sub.name1& sub.name2& sub.position;
    // The three flags go one by one, because passing a C array whole would make Boost write an
    // element count in front of it.
    ar& sub.flag0& sub.flags[0]& sub.flags[1]& sub.flags[2]& sub.flag4;
    if constexpr (IsLoading<Archive>()) CheckNoEmpty(sub.slots, "empty sub-game slot");
}

// ---- Hint conditions and hints ----

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::SharedCnd& c, const unsigned int) {
    // An empty condition is accepted by this record, unlike in HintNeg, And and Or.
    ar& c.condition;
}

// Keeps no data, but the derived conditions still name this record through base_object, which also
// lets Boost learn how the derived and base types convert, as it needs to when loading through a
// base pointer.
template <class Archive>
void serialize(Archive&, TakeUseGamesBase::HintCondition&, const unsigned int) {}

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::RequiredHint& c, const unsigned int) {
    ar& base_object<TakeUseGamesBase::HintCondition>(c);
    ar& c.index;
}

// Evaluating follows the inner conditions without a check.
template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::HintNeg& c, const unsigned int) {
    // The inner condition is read through a pointer, so it may be any registered kind, including
    // another negation or a pair. Nested conditions are read and checked before this one is.
    ar& base_object<TakeUseGamesBase::HintCondition>(c);
    ar& c.inner;
    if constexpr (IsLoading<Archive>())
        if (!c.inner) ThrowBadRecord("empty hint condition");
}

// And, Or: the two sides.
template <class Archive, class Pair>
void SerializeConditionPair(Archive& ar, Pair& c) {
    // And and Or share this body, so their layouts are the same: base, left, right. What tells
    // them apart in an archive is the class recorded with the pointer, not anything written here.
    // A condition with only one side is refused.
    ar& base_object<TakeUseGamesBase::HintCondition>(c);
    ar& c.left& c.right;
    if constexpr (IsLoading<Archive>())
        if (!c.left || !c.right) ThrowBadRecord("empty hint condition");
}

// Builds the pair with two empty sides, only as a valid object for serialize to fill.
// SerializeConditionPair then refuses it if either side is still empty, so no half-built pair
// outlives a successful load.
template <class Pair>
void ConstructConditionPair(Pair* object) {
    ::new (object) Pair(boost::shared_ptr<TakeUseGamesBase::HintCondition>(),
                        boost::shared_ptr<TakeUseGamesBase::HintCondition>());
    Constructed(object);
}

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::And& c, const unsigned int) {
    SerializeConditionPair(ar, c);
}

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::Or& c, const unsigned int) {
    SerializeConditionPair(ar, c);
}

void load_construct_data(BinaryIArchive&, TakeUseGamesBase::And* object, const unsigned int) {
    ConstructConditionPair(object);
}

void load_construct_data(BinaryIArchive&, TakeUseGamesBase::Or* object, const unsigned int) {
    ConstructConditionPair(object);
}

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::cHintBase& h, const unsigned int) {
    ar& h.index& h.count& h.scene& h.condition;
    // The owner has its place between condition and done in the format, which is why the chain of
    // fields is split around this call.
    SerializeRecordedWeak(ar, h.owner);
    ar& h.done& h.kind;
}

// Like the other hint kinds below, it writes the shared hint fields first and its own after them.
// A change to the cHintBase record therefore shifts the layout of all four.
template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::cPickHint& h, const unsigned int) {
    ar& base_object<TakeUseGamesBase::cHintBase>(h);
    ar& h.objectName;
}

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::cClickHint& h, const unsigned int) {
    ar& base_object<TakeUseGamesBase::cHintBase>(h);
    ar& h.objectName;
}

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::cUseHint& h, const unsigned int) {
    ar& base_object<TakeUseGamesBase::cHintBase>(h);
    ar& h.itemName& h.targetName;
}

template <class Archive>
void serialize(Archive& ar, TakeUseGamesBase::cLocationHint& h, const unsigned int) {
    ar& base_object<TakeUseGamesBase::cHintBase>(h);
    ar& h.objectName& h.targetScene;
}

// ---- The objects container and the hidden-objects list ----

template <class Archive>
void serialize(Archive& ar, ObjectsContainer& c, const unsigned int) {
    ar& base_object<TRenderable>(c);
    // The objects are held by shared pointer, so one that the archive also reaches from elsewhere,
    // such as a sub-game, comes back as the same object and not as a copy.
    ar& c.mObjects;
    if constexpr (IsLoading<Archive>()) CheckNoEmpty(c.mObjects, "empty object in a container");
}

template <class Archive>
void serialize(Archive& ar, sHiddenType& t, const unsigned int) {
    ar& t.text& t.key& t.total& t.found& t.displayText;
}

template <class Archive>
void serialize(Archive& ar, sFloatingItem& f, const unsigned int) {
    ar& f.item& f.position& f.value;
}

template <class Archive>
void serialize(Archive& ar, sSizingItem& s, const unsigned int) {
    ar& s.item& s.a& s.b;
}

template <class Archive>
void serialize(Archive& ar, HiddenObjectsList& l, const unsigned int) {
    ar& base_object<TRenderable>(l);
    ar& l.mPosition& l.mMargin& l.mEntries& l.mFloatingItems& l.mSizingItems;
    ar& l.mObjectCount& l.mReservedCount& l.mEntriesPerPage& l.mColumnGap;
    ar& l.mStrike& l.mUseDoneColour& l.mVisible;
    ar& l.mActive& l.mFinished& l.mShowCounts& l.mBackground;
    // The completion callback sits in the middle of the plain fields, so whatever it reads must
    // match what was written exactly, or the text and colours after it are lost.
    SerializeCallback(ar, l.mCompletion);
    ar& l.mReservedText& l.mTextColour& l.mDoneColour& l.mName;
    // The owner is recorded for retargeting, while mSelf on the next line is read as it stands.
    SerializeRecordedWeak(ar, l.mOwner);
    ar& l.mSelf& l.mReservedValue& l.mScene;
    // Written last, apart from the other integers.
    ar& l.mStrikeOffset;
    // The page maths divide by it.
    if constexpr (IsLoading<Archive>())
        if (l.mEntriesPerPage < 1) l.mEntriesPerPage = 1;
}

// ---- The minigame pointer ----

template <class Archive>
void serialize(Archive& ar, MinigamePointer& p, const unsigned int) {
    // Here the recorded owner comes first, before the labels, unlike in the hints and the
    // hidden-objects list.
    SerializeRecordedWeak(ar, p.mOwner);
    ar& p.mLabel& p.mImageName& p.mSavedHintTextId& p.mSavedHoverCursor;
    ar& p.mPointerObject& p.mTargetObject& p.mPointerClip& p.mPosition& p.mSlideCommand& p.mScene;
}

// ---- The inventory and the item slot ----

template <class Archive>
void serialize(Archive& ar, Inventory::sGroup& g, const unsigned int) {
    ar& g.items& g.name;
    // After a load every item in a cell can be dereferenced without a test. A cell with no items
    // at all is fine.
    if constexpr (IsLoading<Archive>()) CheckNoEmpty(g.items, "empty item in an inventory cell");
}

template <class Archive>
void serialize(Archive& ar, Inventory::sFloating& f, const unsigned int) {
    // The item is not checked here, so a loaded entry may have none; the inventory's SetContainer
    // call allows for that.
    ar& f.item& f.cell;
}

template <class Archive>
void serialize(Archive& ar, Inventory& inv, const unsigned int) {
    // Both bases have a record of their own and are written in this order, ahead of the
    // inventory's fields.
    ar& base_object<TUpdatable>(inv);
    ar& base_object<ItemContainer>(inv);
    ar& inv.mCellWidth& inv.mBlocked& inv.mActive;
    // The position is two numbers in the object but one vector in the archive. The local carries
    // it both ways: a load copies the vector read into mX and mY, and a save puts the same values
    // back.
    KelmVector2 at(inv.mX, inv.mY);
    ar& at;
    inv.mX = at.x;
    inv.mY = at.y;
    ar& inv.mPanelWidth& inv.mPanelHeight;
    ar& inv.mSelf;
    // The items' links to their holder are not kept: every item gets this inventory.
    const boost::weak_ptr<ItemContainer> self = inv.ContainerRef();
    // The cells are written without a count, so the archive must hold as many as mCells has. The
    // loop has no test for loading: on a save it sets each item's link to this inventory again.
    for (Inventory::sGroup& cell : inv.mCells) {
        ar& cell;
        for (const auto& item : cell.items) SetContainer(item, self);
    }
    ar& inv.mFloating;
    // Floating items are kept outside the cells' records, so the loop above does not reach them
    // and they need their link set here.
    for (const Inventory::sFloating& floating : inv.mFloating) SetContainer(floating.item, self);
}

template <class Archive>
void serialize(Archive& ar, ItemSlot& slot, const unsigned int) {
    ar& base_object<ActiveObject>(slot);
    ar& base_object<ItemContainer>(slot);
    // The slot's fields stand between two sentinels. A sentinel that does not match raises the
    // integer 0, which ends the load with an error text, so a read that drifted inside this record
    // is caught here or at its end and not in some later object.
    SerializeSentinel(ar);
    ar& slot.mAcceptCondition& slot.mDoneCondition;
    SerializeCallback(ar, slot.mAcceptFilter);
    ar& slot.mLocked& slot.mRefused& slot.mItem;
    ar& slot.mDone& slot.mSwap& slot.mCarryItem& slot.mSpawnParticle;
    // Stored as one vector and copied through a local, as the inventory's position is.
    KelmVector2 offset(slot.mOffsetX, slot.mOffsetY);
    ar& offset;
    slot.mOffsetX = offset.x;
    slot.mOffsetY = offset.y;
    SerializeCallback(ar, slot.mDoneHandler);
    SerializeCallback(ar, slot.mChangeHandler);
    ar& slot.mParticleId;
    // The item's link to its holder is not taken from the archive but set to this slot, on a save
    // as well as on a load. An empty slot has no item and nothing is set.
    SetContainer(slot.mItem, slot.GetContainerRef());
    SerializeSentinel(ar);
}

// A class name the archives know, with nothing of its own to keep.
template <class Archive>
void serialize(Archive&, TRenderableParticleSystem&, const unsigned int) {}

// The serialize templates are defined in this source file, so other translation units depend on
// the instantiations made here. A new record type needs its own line in this list.
KELM_INSTANTIATE_RECORD(GamesBase::sSimpleTimer)
KELM_INSTANTIATE_RECORD(sNewTrophyInfo)
KELM_INSTANTIATE_RECORD(GamesBase)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::sSubGame)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::SharedCnd)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::HintCondition)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::RequiredHint)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::HintNeg)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::And)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::Or)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::cHintBase)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::cPickHint)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::cClickHint)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::cUseHint)
KELM_INSTANTIATE_RECORD(TakeUseGamesBase::cLocationHint)
KELM_INSTANTIATE_RECORD(ObjectsContainer)
KELM_INSTANTIATE_RECORD(sHiddenType)
KELM_INSTANTIATE_RECORD(sFloatingItem)
KELM_INSTANTIATE_RECORD(sSizingItem)
KELM_INSTANTIATE_RECORD(HiddenObjectsList)
KELM_INSTANTIATE_RECORD(MinigamePointer)
KELM_INSTANTIATE_RECORD(Inventory::sGroup)
KELM_INSTANTIATE_RECORD(Inventory::sFloating)
KELM_INSTANTIATE_RECORD(Inventory)
KELM_INSTANTIATE_RECORD(ItemSlot)
KELM_INSTANTIATE_RECORD(TRenderableParticleSystem)

}  // namespace Kelm
