#pragma once
// A guest's luggage and the store where it waits. TLuggage turns the pieces of
// the guest's "Luggage" clip into items of kind 0 and keeps, per piece, whether
// the player took it and whether it reached the room; its icon (one picture
// per piece) is what the store shows and the player clicks. TLuggageStore
// holds the level's places ("LuggageSlotNN" nodes with "LuggageStore.SlotNN"
// clips); a place holds one guest's luggage from arrival until its last piece
// is delivered or the guest leaves.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/widgets/ButtonHitMask.h"
#include "game/model/ItemSource.h"

namespace Kelm {
class Clip;
struct TGraphNode;
}  // namespace Kelm
class IGame;
class TItem;
class THotelCustomer;

class TLuggage : public TItemSource {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;
    typedef boost::shared_ptr<TItem> TItemPtr;

    struct TSlot {
        bool taken = false;
        bool delivered = false;
        TItemPtr item;
        TClipPtr normalIcon;
        TClipPtr highlightIcon;
    };

    // Empty when the guest's clip lacks "Luggage" or its "Icon", a piece lacks
    // one of its icons, or the icon gives no hit map.
    static boost::shared_ptr<TLuggage> Create(const boost::shared_ptr<IGame>& game,
                                              const boost::shared_ptr<THotelCustomer>& guest);
    ~TLuggage() override;
    virtual bool Init(const boost::shared_ptr<TLuggage>& self, const boost::shared_ptr<IGame>& game,
                      const boost::shared_ptr<THotelCustomer>& guest);

    // The piece's item once it is taken; empty for a bad index or a delivered piece.
    TItemPtr TakePiece(int index);
    void TakeItem(const TItemPtr& item);
    void ReturnItem(const TItemPtr& item);
    // Only a taken piece is delivered.
    void DeliverItem(const TItemPtr& item);
    TItemPtr GetPieceItem(int index) const;
    int CountCarried() const;
    int CountAvailable() const;
    int CountOpen() const;
    TItemPtr FirstCarried() const;
    TItemPtr FirstAvailable() const;
    TItemPtr FirstOpen() const;
    // The icon's rectangle at the guest's store place; false while the icon is
    // not in the store.
    bool HitTest(int x, int y) const;
    void SetHighlight(bool highlight);
    // Two guests of one kind carry bags that look alike: the icon's "RoomPlate",
    // when the data gives one, shows the number of the room the bags go to.
    void ShowRoomNumber(int room);
    // The icon's labels ("RoomPlate" and "Count", those the data gives): the
    // store draws them over the walking figures (TLuggageSlot::ShowLuggage).
    const std::vector<TClipPtr>& GetLabels() const { return mLabels; }
    bool IsHighlighted() const { return mHighlighted; }
    const TClipPtr& GetIcon() const { return mIcon; }
    int GetPieceCount() const { return static_cast<int>(mPieces.size()); }
    const std::vector<boost::shared_ptr<TSlot> >& GetPieces() const { return mPieces; }
    boost::shared_ptr<THotelCustomer> GetOwner() const { return mOwner.lock(); }

private:
    int FindPiece(const TItemPtr& item) const;
    void ShowIcons(TSlot& piece, bool visible);
    // The icon's "Count" shows "x" and the pieces still in the store while a
    // luggage of several pieces has any there: the pieces' pictures overlap,
    // and a person took the case left after the first trip for the one taken.
    void ShowCount();

    boost::weak_ptr<TLuggage> mSelf;
    boost::weak_ptr<IGame> mGame;
    boost::weak_ptr<THotelCustomer> mOwner;
    std::vector<boost::shared_ptr<TSlot> > mPieces;
    TClipPtr mIcon;
    TClipPtr mPlate;
    TClipPtr mCount;
    std::vector<TClipPtr> mLabels;
    boost::shared_ptr<Kelm::cImageHitMap> mHitMap;
    bool mHighlighted = false;
};

class TLuggageStore;

// One place of the store.
class TLuggageSlot {
public:
    // The luggage's icon into the place clip at (0, 0), unless the clip holds
    // something already or the place is free; its labels into the place's
    // clip of the labels layer, when the level has one.
    void ShowLuggage();
    void HideLuggage();
    // Runs the release function once.
    void Release();
    bool IsFree() const { return !luggage; }

    int number = 0;
    boost::shared_ptr<TLuggage> luggage;
    boost::shared_ptr<Kelm::TGraphNode> node;
    boost::shared_ptr<Kelm::Clip> clip;
    // "LuggageLabels.SlotNN": drawn after the characters, so that a figure
    // walking past the store covers no room number or count. May be empty.
    boost::shared_ptr<Kelm::Clip> labels;
    boost::function<void()> release;
};

class TLuggageStore {
public:
    typedef boost::shared_ptr<TLuggageSlot> TSlotPtr;

    // Empty when the scene has no "LuggageStore" clip or no node makes a place.
    static boost::shared_ptr<TLuggageStore> Create(const boost::shared_ptr<IGame>& game);
    virtual ~TLuggageStore();
    virtual bool Init(const boost::shared_ptr<TLuggageStore>& self, const boost::shared_ptr<IGame>& game);

    // The first free place, in number order, now holding the luggage; empty when
    // none is free or the luggage is empty.
    TSlotPtr StoreLuggage(const boost::shared_ptr<TLuggage>& luggage);
    bool HasFreePlace() const;
    void OnLuggageReleased(const boost::weak_ptr<TLuggage>& luggage);
    const std::vector<TSlotPtr>& GetPlaces() const { return mPlaces; }

private:
    boost::weak_ptr<TLuggageStore> mSelf;
    boost::weak_ptr<IGame> mGame;
    std::vector<TSlotPtr> mPlaces;
};
