/*
 * Tracks a guest's bags piece by piece, and the numbered places where they wait. Taking a piece
 * hides its pictures in the bag icon, returning it shows them again, and delivery is final. The
 * store assigns a place and gives it a release function; running that leads back to
 * OnLuggageReleased, which removes the icon and frees the place. StoreLuggage must therefore come
 * before ShowLuggage, which draws nothing for a place without luggage. Drawing, highlighting and
 * hit tests share one cloned icon.
 */
#include "game/hotel/HotelLuggage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "engine/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelItem.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"
#include "game/model/ImageAnimation.h"
#include "game/model/Item.h"
#include "game/model/SceneText.h"

namespace {

TLuggage::TClipPtr CopyOf(const TLuggage::TClipPtr& clip) { return clip ? clip->CloneClip() : TLuggage::TClipPtr(); }

void SetShown(const TLuggage::TClipPtr& clip, bool shown) {
    if (clip) clip->SetVisible(shown);
}

}  // namespace

// ---- TLuggage ----

boost::shared_ptr<TLuggage> TLuggage::Create(const boost::shared_ptr<IGame>& game,
                                             const boost::shared_ptr<THotelCustomer>& guest) {
    const boost::shared_ptr<TLuggage> luggage(new TLuggage);
    if (!luggage->Init(luggage, game, guest)) return boost::shared_ptr<TLuggage>();
    return luggage;
}

TLuggage::~TLuggage() {}

bool TLuggage::Init(const boost::shared_ptr<TLuggage>& self, const boost::shared_ptr<IGame>& game,
                    const boost::shared_ptr<THotelCustomer>& guest) {
    mSelf = self;
    mGame = game;
    mOwner = guest;
    const TClipPtr clip = guest ? guest->GetClip() : TClipPtr();
    const TClipPtr luggage = clip ? clip->FindChild("Luggage") : TClipPtr();
    const TClipPtr icon = luggage ? luggage->FindChild("Icon") : TClipPtr();
    if (!icon) return false;
    // The luggage works on its own copy, so attaching the icon to the store does not pull the
    // original out of the guest's figure.
    mIcon = icon->CloneClip();
    if (!mIcon) return false;
    // Pieces are numbered from 00 without gaps, since the first missing number ends the loop: with
    // Item00 and Item02 but no Item01, only one piece is made. Having no piece at all is not a
    // failure here.
    for (int n = 0;; ++n) {
        const TClipPtr item = luggage->FindChild(Kelm::FormatString("Items.Item%02d", n));
        if (!item) break;
        const TClipPtr request = luggage->FindChild(Kelm::FormatString("Requests.Item%02d.Request", n));
        const boost::shared_ptr<TSlot> piece(new TSlot);
        piece->normalIcon = mIcon->FindChild(Kelm::FormatString("Normal.Icon%02d", n));
        piece->highlightIcon = mIcon->FindChild(Kelm::FormatString("Highlight.Icon%02d", n));
        if (!piece->normalIcon || !piece->highlightIcon) return false;
        // The figure's set-up may have taken the row of piece pictures for a
        // group of variants and hidden all but one: every piece shows.
        const TClipPtr picture = CopyOf(item);
        if (picture) picture->SetVisible(true);
        piece->item = THotelItem::Create(0, game, self, picture, CopyOf(request));
        mPieces.push_back(piece);
    }
    mHitMap = CreateImageHitMap(mIcon);
    if (!mHitMap) return false;
    mPlate = mIcon->FindChild("RoomPlate");
    mCount = mIcon->FindChild("Count");
    // Only labels that exist are kept, so loops over mLabels need no check for empty clips.
    for (const TClipPtr& label : {mPlate, mCount})
        if (label) mLabels.push_back(label);
    // Every piece starts in the store. The figure's set-up may have taken a
    // row of piece pictures for a group of variants and shown only its first.
    for (const boost::shared_ptr<TSlot>& piece : mPieces) ShowIcons(*piece, true);
    mHighlighted = false;
    // This comes after the loop because the number is counted from the finished pieces: three
    // fresh pieces show "x3".
    ShowCount();
    return true;
}

void TLuggage::ShowCount() {
    if (!mCount) return;
    const int left = CountAvailable();
    // With three pieces, taking one shows "x2" and taking the last hides the label. A luggage of a
    // single piece never shows a count.
    const bool shown = mPieces.size() > 1 && left > 0;
    if (shown) SetChildTextWidened(mCount, "Number", "x" + std::to_string(left));
    mCount->SetVisible(shown);
}

// An empty item is refused before the search, as it would otherwise match a piece whose own item
// is empty. Callers treat -1 as "not one of ours" and do nothing.
int TLuggage::FindPiece(const TItemPtr& item) const {
    if (!item) return -1;
    for (size_t i = 0; i < mPieces.size(); ++i)
        if (mPieces[i]->item == item) return static_cast<int>(i);
    return -1;
}

// Both pictures of a piece change together. SetHighlight switches their parent clips, so a piece
// hidden in only one of them would reappear when the highlight changes.
void TLuggage::ShowIcons(TSlot& piece, bool visible) {
    SetShown(piece.normalIcon, visible);
    SetShown(piece.highlightIcon, visible);
}

// Taking a piece that is already carried hands out the same item again and changes nothing. Only
// delivery closes a piece for good.
TLuggage::TItemPtr TLuggage::TakePiece(int index) {
    if (index < 0 || index >= static_cast<int>(mPieces.size())) return TItemPtr();
    TSlot& piece = *mPieces[static_cast<size_t>(index)];
    if (piece.delivered) return TItemPtr();
    piece.taken = true;
    ShowIcons(piece, false);
    ShowCount();
    return piece.item;
}

void TLuggage::TakeItem(const TItemPtr& item) {
    const int index = FindPiece(item);
    if (index >= 0) TakePiece(index);
}

// The reverse of TakePiece. A delivered piece is ignored, so it cannot come back into the store;
// returning a piece that was never taken leaves it as it was.
void TLuggage::ReturnItem(const TItemPtr& item) {
    const int index = FindPiece(item);
    if (index < 0) return;
    TSlot& piece = *mPieces[static_cast<size_t>(index)];
    if (piece.delivered) return;
    piece.taken = false;
    ShowIcons(piece, true);
    ShowCount();
}

// Icons and count need no update here: taking the piece already hid its pictures and removed it
// from the available ones.
void TLuggage::DeliverItem(const TItemPtr& item) {
    const int index = FindPiece(item);
    if (index >= 0 && mPieces[static_cast<size_t>(index)]->taken) mPieces[static_cast<size_t>(index)]->delivered = true;
}

TLuggage::TItemPtr TLuggage::GetPieceItem(int index) const {
    if (index < 0 || index >= static_cast<int>(mPieces.size())) return TItemPtr();
    return mPieces[static_cast<size_t>(index)]->item;
}

namespace {
// The three tests split the pieces by state: fresh ones are available, taken ones carried, and
// both are open. As only a taken piece can be delivered, carried plus available equals open. With
// one of three pieces delivered and one carried, the counts are 1 carried, 1 available and 2 open.
bool Carried(const TLuggage::TSlot& p) { return p.taken && !p.delivered; }
bool Available(const TLuggage::TSlot& p) { return !p.taken && !p.delivered; }
bool Open(const TLuggage::TSlot& p) { return !p.delivered; }

template <class Test>
int CountPieces(const std::vector<boost::shared_ptr<TLuggage::TSlot> >& pieces, Test test) {
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(),
                                          [&](const boost::shared_ptr<TLuggage::TSlot>& p) { return test(*p); }));
}

// Searches in the order of the data's piece numbers, so the lowest numbered match wins. An empty
// result means that no piece passes the test.
template <class Test>
TLuggage::TItemPtr FirstPiece(const std::vector<boost::shared_ptr<TLuggage::TSlot> >& pieces, Test test) {
    for (const boost::shared_ptr<TLuggage::TSlot>& p : pieces)
        if (test(*p)) return p->item;
    return TLuggage::TItemPtr();
}
}  // namespace

int TLuggage::CountCarried() const { return CountPieces(mPieces, Carried); }
int TLuggage::CountAvailable() const { return CountPieces(mPieces, Available); }
int TLuggage::CountOpen() const { return CountPieces(mPieces, Open); }
TLuggage::TItemPtr TLuggage::FirstCarried() const { return FirstPiece(mPieces, Carried); }
TLuggage::TItemPtr TLuggage::FirstAvailable() const { return FirstPiece(mPieces, Available); }
TLuggage::TItemPtr TLuggage::FirstOpen() const { return FirstPiece(mPieces, Open); }

namespace {

// On any shown picture of the subtree as it is drawn (centred on its clip,
// which the data's alignment has moved: a suitcase standing on the floor line
// lies above it).
bool OnShownPicture(int x, int y, const TLuggage::TClipPtr& clip) {
    // A hidden clip ends the search for its whole subtree, so the pictures of taken pieces catch
    // no clicks.
    if (!clip || !clip->IsVisible()) return false;
    // Its own picture first (the first image object of a clip with one is itself).
    if (FindImageObject(clip, false) == clip && IsPointOnClipImage(x, y, clip)) return true;
    for (const TLuggage::TClipPtr& child : clip->GetChildren())
        if (OnShownPicture(x, y, child)) return true;
    return false;
}

}  // namespace

// An empty place clip means the icon is not on display, and then nothing is hit even though the
// icon exists. The labels are tested apart from the icon because ShowLuggage may have moved them
// to the labels layer, outside the icon's subtree.
bool TLuggage::HitTest(int x, int y) const {
    const boost::shared_ptr<THotelCustomer> guest = mOwner.lock();
    const boost::shared_ptr<TLuggageSlot> place = guest ? guest->GetLuggageStore() : boost::shared_ptr<TLuggageSlot>();
    if (!place || !place->clip || place->clip->GetChildCount() == 0 || !mHitMap) return false;
    if (OnShownPicture(x, y, mIcon)) return true;
    // The labels, wherever the store draws them.
    for (const TClipPtr& label : mLabels)
        if (OnShownPicture(x, y, label)) return true;
    return false;
}

void TLuggage::SetHighlight(bool highlight) {
    // Repeated calls with the same state end here, so the clips are touched only on a change.
    if (highlight == mHighlighted) return;
    mHighlighted = highlight;
    if (!mIcon) return;
    const TClipPtr normal = mIcon->FindChild("Normal");
    const TClipPtr lit = mIcon->FindChild("Highlight");
    // The normal picture gives way only if there is a lit one to replace it. Without a "Highlight"
    // clip it stays visible and the icon does not vanish.
    SetShown(normal, !(lit && highlight));
    SetShown(lit, highlight);
}

void TLuggage::ShowRoomNumber(int room) {
    if (!mPlate) return;
    SetChildText(mPlate, "Plate.Number", std::to_string(room));
    mPlate->SetVisible(true);
}

// ---- TLuggageSlot ----

void TLuggageSlot::ShowLuggage() {
    if (!clip || clip->GetChildCount() != 0 || !luggage || !luggage->GetIcon()) return;
    const TLuggage::TClipPtr icon = luggage->GetIcon();
    // If the attach fails, the icon's position and visibility stay untouched and the labels are
    // not moved.
    if (!clip->AttachChild(icon)) return;
    icon->SetLocalPosition(0.0f, 0.0f);
    icon->SetVisible(true);
    // The labels keep their places: the labels' clip stands where the place's does.
    if (labels)
        for (const TLuggage::TClipPtr& label : luggage->GetLabels()) labels->AttachChild(label);
}

// Needs the luggage pointer still set, so it must run before the place is emptied. A label is
// removed only if its parent is this place's labels clip; one that never moved there stays inside
// the icon.
void TLuggageSlot::HideLuggage() {
    if (!clip || clip->GetChildCount() == 0 || !luggage) return;
    clip->RemoveChild(luggage->GetIcon());
    if (labels)
        for (const TLuggage::TClipPtr& label : luggage->GetLabels())
            if (label->GetParent() == labels) labels->RemoveChildClip(label);
}

void TLuggageSlot::Release() {
    boost::function<void()> run;
    // The function is moved out before it runs because OnLuggageReleased clears this same member,
    // which would otherwise destroy the function during its own call. A second Release finds it
    // empty and does nothing.
    run.swap(release);
    if (run) run();
    release.clear();
}

// ---- TLuggageStore ----

boost::shared_ptr<TLuggageStore> TLuggageStore::Create(const boost::shared_ptr<IGame>& game) {
    const boost::shared_ptr<TLuggageStore> store(new TLuggageStore);
    if (!store->Init(store, game)) return boost::shared_ptr<TLuggageStore>();
    return store;
}

TLuggageStore::~TLuggageStore() {
    // Places are handed out as shared pointers and may outlive the store; with the function
    // cleared, a later Release on one does nothing.
    for (const TSlotPtr& place : mPlaces) place->release.clear();
}

bool TLuggageStore::Init(const boost::shared_ptr<TLuggageStore>& self, const boost::shared_ptr<IGame>& game) {
    mSelf = self;
    mGame = game;
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    const boost::shared_ptr<Kelm::Clip> root = scene ? scene->GetRoot() : boost::shared_ptr<Kelm::Clip>();
    const boost::shared_ptr<Kelm::Clip> store = root ? root->FindChild("LuggageStore") : boost::shared_ptr<Kelm::Clip>();
    if (!store) return false;
    const boost::shared_ptr<Kelm::Clip> labels = root->FindChild("LuggageLabels");
    const int walkMask = scene->GetWalkMask();
    for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs()) {
        if (!graph) continue;
        for (const boost::shared_ptr<Kelm::TGraphNode>& node : graph->GetNodes()) {
            const std::string& id = node->id;
            // "LuggageSlot" has 11 characters and the number two more, hence 13. "LuggageSlot07"
            // passes, while "LuggageSlot7" with 12 is passed over without a message.
            if (id.size() != 13 || id.compare(0, 11, "LuggageSlot") != 0) continue;
            if (node->groupMask == 0 && (walkMask & 1) != 0) continue;
            const std::string digits = id.substr(11);
            // Digits that are no number would stop the level; such a node is skipped.
            if (!std::isdigit(static_cast<unsigned char>(digits[0])) ||
                !std::isdigit(static_cast<unsigned char>(digits[1]))) {
                std::fprintf(stderr, "Hotel: luggage node \"%s\" carries no place number; skipped\n", id.c_str());
                continue;
            }
            // The two digits are kept as text for the clip names, so node "LuggageSlot07" is
            // paired with "Slot07", leading zero included. A node without such a clip makes no
            // place.
            const boost::shared_ptr<Kelm::Clip> clip = store->FindChild("Slot" + digits);
            if (!clip) continue;
            const TSlotPtr place(new TLuggageSlot);
            // Both characters were checked above to be digits: "07" gives 0 * 10 + 7 = 7 and "12"
            // gives 12.
            place->number = (digits[0] - '0') * 10 + (digits[1] - '0');
            place->node = node;
            place->clip = clip;
            if (labels) place->labels = labels->FindChild("Slot" + digits);
            mPlaces.push_back(place);
        }
    }
    if (mPlaces.empty()) return false;
    // Places arrive in the order of the graphs' nodes. Sorting by number makes StoreLuggage fill
    // the lowest free place first, and the stable sort keeps equal numbers in the order they were
    // found.
    std::stable_sort(mPlaces.begin(), mPlaces.end(),
                     [](const TSlotPtr& a, const TSlotPtr& b) { return a->number < b->number; });
    return true;
}

// Only reserves the place and does not draw: the icon appears with the place's ShowLuggage.
TLuggageStore::TSlotPtr TLuggageStore::StoreLuggage(const boost::shared_ptr<TLuggage>& luggage) {
    if (mPlaces.empty() || !luggage) return TSlotPtr();
    for (const TSlotPtr& place : mPlaces) {
        if (!place->IsFree()) continue;
        place->luggage = luggage;
        // Weak pointers avoid a cycle: the store owns the place, the place owns this function, and
        // a shared pointer in it would keep the store or the luggage alive through its own member.
        const boost::weak_ptr<TLuggageStore> store = mSelf;
        const boost::weak_ptr<TLuggage> weakLuggage = luggage;
        place->release = [store, weakLuggage]() {
            if (const boost::shared_ptr<TLuggageStore> s = store.lock()) s->OnLuggageReleased(weakLuggage);
        };
        return place;
    }
    return TSlotPtr();
}

bool TLuggageStore::HasFreePlace() const {
    for (const TSlotPtr& place : mPlaces)
        if (place->IsFree()) return true;
    return false;
}

void TLuggageStore::OnLuggageReleased(const boost::weak_ptr<TLuggage>& weakLuggage) {
    const boost::shared_ptr<TLuggage> luggage = weakLuggage.lock();
    // A place that holds the luggage keeps it alive, so an expired pointer means that no place has
    // it any more.
    if (!luggage) return;
    for (const TSlotPtr& place : mPlaces) {
        if (place->luggage != luggage) continue;
        // Hiding comes before the reset because HideLuggage finds the icon and the labels through
        // the place's luggage.
        place->HideLuggage();
        place->luggage.reset();
        place->release.clear();
        return;
    }
}
