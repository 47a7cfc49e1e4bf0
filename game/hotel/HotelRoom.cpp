/*
 * Drives the visible state of one hotel room by looking up named clips under the room's clip and
 * showing, hiding, copying or scaling them. Init loads the base room and gathers the clips; the
 * later methods mostly tolerate a clip that was not found. Request pictures are copied into layers
 * and found again by name, while luggage copies are remembered per piece. A timed service starts
 * in StartProgress and advances in Update, which runs its callback at the end; ResetProgress drops
 * that callback unrun. The room's colour outlives its guest, and SetCustomer compares the next
 * guest with it.
 */
#include "game/hotel/HotelRoom.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "engine/animation/ParticleContents.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/HotelDoor.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Customer.h"
#include "game/model/GameBase.h"
#include "game/model/GameplayLog.h"
#include "game/model/IGame.h"
#include "game/model/ImageAnimation.h"
#include "game/model/Item.h"
#include "game/model/Request.h"

namespace {

// Two decimal digits at pos, or -1.
int TwoDigitsAt(const std::string& text, size_t pos) {
    // Both digits must fit: "Room07" at 4 has size 6 and gives 7, while "Room7" has size 5 and
    // gives -1.
    if (text.size() < pos + 2) return -1;
    // Unsigned, because std::isdigit has undefined behaviour for a negative char.
    const unsigned char a = text[pos], b = text[pos + 1];
    if (!std::isdigit(a) || !std::isdigit(b)) return -1;
    return (a - '0') * 10 + (b - '0');
}

boost::shared_ptr<Kelm::TImageExRenderable> RoomFramesOf(const Kelm::Clip::Ptr& clip) {
    // A missing clip and content of another type both come back empty, so callers need one test.
    return clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                : boost::shared_ptr<Kelm::TImageExRenderable>();
}

// The first clip named so below the clip, depth first; empty when none.
Kelm::Clip::Ptr FindDescendant(const Kelm::Clip::Ptr& clip, const std::string& name) {
    if (!clip) return Kelm::Clip::Ptr();
    for (const Kelm::Clip::Ptr& child : clip->GetChildren()) {
        if (!child) continue;
        // A child is tested before its own subtree, and that subtree before the next sibling. A
        // match deep under the first child therefore wins over the second child itself.
        if (child->GetName() == name) return child;
        if (const Kelm::Clip::Ptr found = FindDescendant(child, name)) return found;
    }
    return Kelm::Clip::Ptr();
}

boost::shared_ptr<TItem> ItemOf(const boost::shared_ptr<TRequest>& request) {
    return request ? request->GetItem() : boost::shared_ptr<TItem>();
}

// A copy of the picture joins the layer unless one of its name is there.
void AddPictureCopy(const Kelm::Clip::Ptr& layer, const Kelm::Clip::Ptr& picture) {
    // Copies are told apart by name alone, so showing the same picture twice adds one copy, and
    // RemovePictureCopy finds it by that name.
    if (layer && picture && !layer->FindChild(picture->GetName())) layer->AddChildCopy(picture);
}

void RemovePictureCopy(const Kelm::Clip::Ptr& layer, const Kelm::Clip::Ptr& picture) {
    if (layer && picture) layer->RemoveChild(picture->GetName());
}

// A bit tested against the item's group mask; the constant after it is a single kind, compared for
// equality.
const int kLaundryGroup = 1;
const int kLaundrySpecialKind = 10;

std::string RoomDigits(int number) {
    // Keeps the last two digits with a leading zero: 7 gives "07" and 142 gives "42". A negative
    // number would not give digits, so callers test for that first. The closing 0 ends the string
    // for the conversion.
    const char digits[3] = {static_cast<char>('0' + number / 10 % 10), static_cast<char>('0' + number % 10), 0};
    return digits;
}

}  // namespace

// ---- Progress bar ----

boost::shared_ptr<THotelProgressBar> THotelProgressBar::Create(const boost::shared_ptr<void>& owner,
                                                               const TClipPtr& clip) {
    const boost::shared_ptr<THotelProgressBar> bar(new THotelProgressBar);
    if (!bar->Init(bar, owner, clip)) return boost::shared_ptr<THotelProgressBar>();
    return bar;
}

bool THotelProgressBar::Init(const boost::weak_ptr<THotelProgressBar>& self, const boost::weak_ptr<void>& owner,
                             const TClipPtr& clip) {
    mSelf = self;
    mOwner = owner;
    mClip = clip;
    mBar = clip ? clip->FindChild("Progress.Bar") : TClipPtr();
    // A bar that was found implies a clip, so the icon lookup below needs no test of its own.
    if (!mBar) return false;
    mIcon = clip->FindChild("Icon");
    if (!mIcon) return false;
    ResetIcon();
    SetValue(0.0f);
    return true;
}

void THotelProgressBar::SetVisible(bool visible) {
    if (mClip) mClip->SetVisible(visible);
}

bool THotelProgressBar::IsVisible() const { return mClip && mClip->IsVisible(); }

void THotelProgressBar::SetValue(float value) {
    // The scale is the only place the value is kept: GetValue reads it back, and Update adds to
    // what it reads. An input of 1.4 is stored as 1, and -0.2 as 0.
    if (mBar) mBar->SetScale(std::min(1.0f, std::max(0.0f, value)), 1.0f);
}

float THotelProgressBar::GetValue() const { return mBar ? mBar->GetScale().x : 0.0f; }

void THotelProgressBar::ResetIcon() {
    if (const boost::shared_ptr<Kelm::TImageExRenderable> frames = RoomFramesOf(mIcon)) {
        frames->Rewind();
        frames->Stop();
    }
}

void THotelProgressBar::PlayIcon() {
    if (const boost::shared_ptr<Kelm::TImageExRenderable> frames = RoomFramesOf(mIcon)) frames->Play(0);
}

bool IsPointOnClipImage(int x, int y, const boost::shared_ptr<Kelm::Clip>& clip) {
    const Kelm::Clip::Ptr object = FindImageObject(clip, false);
    const boost::shared_ptr<Kelm::TImageExRenderable> image = RoomFramesOf(object);
    // An image implies an object, so the position can be read without another test.
    if (!image) return false;
    const Kelm::KelmVector2 at = object->GetAbsolutePosition();
    const int lx = x - static_cast<int>(at.x), ly = y - static_cast<int>(at.y);
    const int w = image->GetWidth(), h = image->GetHeight();
    // Shifts the origin from the picture's centre to its corner. For a picture 100 wide at x 300,
    // the point 250 gives cx 0 and hits, while 350 gives cx 100 and misses: the left and top edges
    // count, the right and bottom ones do not.
    const int cx = lx + static_cast<int>(w * 0.5f), cy = ly + static_cast<int>(h * 0.5f);
    return cx >= 0 && cx < w && cy >= 0 && cy < h;
}

// ---- Room ----

boost::shared_ptr<THotelRoom> THotelRoom::Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                                                 const boost::shared_ptr<TRoomConfig>& config) {
    const boost::shared_ptr<THotelRoom> room(new THotelRoom);
    room->Init(room, game, clip, config);
    return room;
}

THotelRoom::TClipPtr THotelRoom::Find(const std::string& name) const {
    TClipPtr found;
    FindObject(found, name);
    return found;
}

void THotelRoom::Init(const boost::weak_ptr<THotelRoom>& self, const boost::shared_ptr<IGame>& game,
                      const TClipPtr& clip, const boost::shared_ptr<TRoomConfig>& config) {
    // The base is loaded before the config, the clips and the room number are asked for below.
    Load(self.lock(), game, clip, config);
    AddDoor(THotelDoor::Create(clip, game, TDoorBase::kClosed), 0);
    if (const boost::shared_ptr<THotelRoomConfig> hotelConfig = GetHotelConfig()) SetColorId(hotelConfig->colorId);

    mSecondRequestClip = Find("SecondRequest");
    mRequestClip = Find("Request");
    mRequestSlots.clear();
    if (mRequestClip) {
        for (int i = 0; i < mRequestClip->GetChildCount(); ++i) {
            const TClipPtr child = mRequestClip->GetChild(i);
            // The background keeps its visibility and is no slot. The slots are listed once, here,
            // so the pictures ShowRequest later copies into this clip do not join them.
            if (!child || child->GetName() == "Background") continue;
            child->SetVisible(false);
            mRequestSlots.push_back(child);
        }
    }
    if (const TClipPtr bar = Find("ProgressBar")) {
        // A bar clip without its parts leaves mProgressBar empty, and StartProgress then uses the
        // countdown without a bar.
        mProgressBar = THotelProgressBar::Create(game, bar);
        if (mProgressBar) mProgressBar->SetVisible(false);
    }
    mfProgressTime = 0.0f;
    mbProgressDone = false;

    mHealthClip = Find("Health");
    mItemClip = Find("Item");
    mBackItemClip = Find("BackItem");
    // Without a back layer both getters return the same clip, so whatever is put in one is also in
    // the other.
    if (!mBackItemClip) mBackItemClip = mItemClip;
    mPlatesIcon = Find("Plates.Icon");
    mPlatesItem = Find("Plates.Item");
    mPlatesRequest = Find("Plates.Request");
    mParticleClip = Find("Particle");
    if (!mParticleClip) mParticleClip = clip;
    mTrapDenyClip = Find("TrapDeny");
    mSignDndClip = Find("SignDnd");
    mZzzParticleClip = Find("ZzzParticle");
    for (const TClipPtr& hidden : {mTrapDenyClip, mSignDndClip, mZzzParticleClip})
        if (hidden) hidden->SetVisible(false);
    miMultiplier = 0;
    mbFlowers = false;
    const int number = GetNumber();
    // Clip "Room07" leads to the node with id "Room07Def". GetFloor depends on this node and gives
    // -1 until it is set.
    mDefinitionNode = number >= 0 ? FindNodeById("Room" + RoomDigits(number) + "Def") : TNodePtr();
    mMultiplierClips.clear();
    // Children are kept in order, empty ones included, because the index in this list is the level
    // that ShowMultiplier compares.
    if (const TClipPtr multipliers = Find("Multipliers"))
        for (int i = 0; i < multipliers->GetChildCount(); ++i) mMultiplierClips.push_back(multipliers->GetChild(i));
    ShowMultiplier(0);
}

THotelRoom::TNodePtr THotelRoom::FindNodeById(const std::string& id) const {
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    if (!scene) return TNodePtr();
    // Searches every graph of the layout scene in turn, and the first node with the id wins. A
    // missing game, screen or scene gives the same empty result as an unknown id.
    for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs()) {
        if (!graph) continue;
        for (const TNodePtr& node : graph->GetNodes())
            if (node && node->id == id) return node;
    }
    return TNodePtr();
}

int THotelRoom::GetNumber() const {
    const TClipPtr clip = GetClip();
    // Position 4 skips the four letters of "Room".
    return clip ? TwoDigitsAt(clip->GetName(), 4) : -1;
}

// The node was found by its id, but the floor is read from its name: "Floor03" gives 3.
int THotelRoom::GetFloor() const { return mDefinitionNode ? TwoDigitsAt(mDefinitionNode->name, 5) : -1; }

THotelRoom::TNodePtr THotelRoom::GetCustomerNode() const {
    const int number = GetNumber();
    if (number >= 0)
        if (const TNodePtr node = FindNodeById("Room" + RoomDigits(number) + "Customer")) return node;
    const TClipPtr clip = GetClip();
    // The fallback uses the whole clip name, so it can also serve a room without a number, whose
    // mDefinitionNode is empty.
    return clip ? FindNodeById(clip->GetName() + "Def") : TNodePtr();
}

boost::shared_ptr<THotelRoomConfig> THotelRoom::GetHotelConfig() const {
    return boost::dynamic_pointer_cast<THotelRoomConfig>(GetConfig());
}

int THotelRoom::GetCapacity() const {
    const boost::shared_ptr<THotelRoomConfig> config = GetHotelConfig();
    // A room whose config is missing or not a hotel config holds one guest.
    return config ? config->capacity : 1;
}

std::vector<THotelRoom::TClipPtr> THotelRoom::GetVisibleStars() const {
    std::vector<TClipPtr> stars;
    // The stars are looked up anew on each call, so the count follows their present visibility.
    for (const char* name : {"Star00", "Star01", "Star02"})
        if (const TClipPtr star = Find(name))
            if (star->IsVisible()) stars.push_back(star);
    return stars;
}

int THotelRoom::CountVisibleStars() const { return static_cast<int>(GetVisibleStars().size()); }

bool THotelRoom::IsTrapDenyShown() const { return mTrapDenyClip && mTrapDenyClip->IsVisible(); }

// The sign's visibility is the state itself: a room without the sign clip reports false even after
// SetDoNotDisturb(true).
bool THotelRoom::IsDoNotDisturb() const { return mSignDndClip && mSignDndClip->IsVisible(); }

void THotelRoom::SetDoNotDisturb(bool on) {
    if (mSignDndClip) mSignDndClip->SetVisible(on);
}

void THotelRoom::SetFlowers(bool on) {
    // Unlike the sign, the flag is stored, so HasFlowers answers correctly in a room without a
    // flowers clip.
    mbFlowers = on;
    if (const TClipPtr flowers = Find("Flowers")) flowers->SetVisible(on);
}

void THotelRoom::ShowRequest(bool showIcon, const boost::shared_ptr<TRequest>& request) {
    // Without the request clip nothing is shown, not even the item picture that would go to
    // another layer.
    if (!mRequestClip) return;
    const boost::shared_ptr<TItem> item = ItemOf(request);
    if (showIcon && item) AddPictureCopy(mRequestClip, item->GetRequestClip());
    // The particle plays whether or not the icon is shown. Its laundry form depends on the one
    // special kind, while the item picture below depends on the group bit.
    PlayRequestParticle(item && item->GetKind() == kLaundrySpecialKind);
    if (item && (item->GetGroups() & kLaundryGroup)) AddPictureCopy(mItemClip, item->GetItemClip());
}

void THotelRoom::RemoveRequest(const boost::shared_ptr<TRequest>& request) {
    const boost::shared_ptr<TItem> item = ItemOf(request);
    if (!item) return;
    RemovePictureCopy(mRequestClip, item->GetRequestClip());
    if (item->GetGroups() & kLaundryGroup) RemovePictureCopy(mItemClip, item->GetItemClip());
}

void THotelRoom::HighlightRequest(bool show, const boost::shared_ptr<TRequest>& request) {
    const boost::shared_ptr<TItem> item = ItemOf(request);
    if (const TClipPtr picture = item ? item->GetRequestClip() : TClipPtr()) {
        // Looks for the copy in the room by the picture's name, so the item's own picture is left
        // unchanged.
        TClipPtr icon = mRequestClip ? mRequestClip->FindChild(picture->GetName()) : TClipPtr();
        // A chore's picture lies in the overlay layer, not in the bubble.
        if (!icon && GetOverlayLayer()) icon = GetOverlayLayer()->FindChild(picture->GetName());
        if (const TClipPtr layer = FindDescendant(icon, "HiddenLayer")) layer->SetVisible(show);
    }
    if (!mRequestClip) return;
    // Hiding the highlight is silent; only showing it plays the particle.
    if (show) PlayRequestParticle(item && item->GetKind() == kLaundrySpecialKind);
}

void THotelRoom::ShowSecondRequest(const boost::shared_ptr<TRequest>& request) {
    const boost::shared_ptr<TItem> item = ItemOf(request);
    if (mSecondRequestClip && item && item->GetRequestClip()) mSecondRequestClip->AddChildCopy(item->GetRequestClip());
}

void THotelRoom::RemoveSecondRequest(const boost::shared_ptr<TRequest>& request) {
    const boost::shared_ptr<TItem> item = ItemOf(request);
    if (item) RemovePictureCopy(mSecondRequestClip, item->GetRequestClip());
}

void THotelRoom::PlayRequestParticle(bool laundry) {
    const TClipPtr parent = mRequestClip ? mRequestClip->GetParent() : TClipPtr();
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    if (!parent || !screen) return;
    // The particle is addressed by its full path, as a relative of the request clip: both lie
    // under the same parent.
    screen->PlayParticle(parent->GetFullName() +
                         (laundry ? ".RequestParticle.NewLaundryParticle" : ".RequestParticle.NewRequestParticle"));
}

void THotelRoom::PlayColorMatchParticle() {
    const TClipPtr clip = Find("ColorMatchParticle");
    const boost::shared_ptr<Kelm::TParticleControler> particle = GetParticleControler(clip);
    if (!particle) return;
    Kelm::Color color = ColorIdToColor(GetColorId());
    // Full opacity, whatever alpha the colour came with. The colour is set before the restart
    // below, so the new run starts with it.
    color.mAlpha = 255;
    particle->SetColor(color);
    const boost::shared_ptr<IGame> game = GetGame();
    if (const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>())
        screen->RestartParticle(clip->GetFullName());
}

void THotelRoom::ShowMultiplier(int level) {
    const int last = static_cast<int>(mMultiplierClips.size()) - 1;
    // With three clips, level 5 becomes 2 and shows the third. A negative level hides them all,
    // and with no clips the loop does not run.
    level = std::min(level, last);
    for (int i = 0; i <= last; ++i)
        if (mMultiplierClips[i]) mMultiplierClips[i]->SetVisible(i == level);
}

void THotelRoom::SetCustomer(const boost::shared_ptr<TCustomer>& customer) {
    TRoomBase::SetCustomer(customer);
    // The door is looked up under the room clip's name. Its own sign follows occupancy and is
    // separate from mSignDndClip, which SetDoNotDisturb controls.
    if (const boost::shared_ptr<THotelDoor> door = boost::dynamic_pointer_cast<THotelDoor>(
            FindDoor(GetClip() ? GetClip()->GetName() : std::string())))
        if (door->GetDnd()) door->GetDnd()->SetVisible(static_cast<bool>(customer));
    if (!customer) {
        // Nobody sleeps in a room its guest has left: the sleep marks go with
        // the guest. The colour stays: the room is now the last guest's colour.
        if (mZzzParticleClip) mZzzParticleClip->SetVisible(false);
        return;
    }
    // The colour compared is the last guest's or, before any guest, the one set up from the
    // config, so a first guest can already match. With three clips, matching guests in a row bring
    // the multiplier to 1, 2, 3 and then keep it at 3; with none it stays 0.
    if (GetColorId() == customer->GetColorId()) {
        miMultiplier = std::min(miMultiplier + 1, static_cast<int>(mMultiplierClips.size()));
    } else {
        SetColorId(customer->GetColorId());
        miMultiplier = 0;
    }
    ShowMultiplier(miMultiplier);
}

void THotelRoom::StartProgress(float duration, const boost::function<void()>& done) {
    if (!mProgressBar) {
        // A room without a bar still completes its service after the duration.
        mBarlessDone = done;
        mBarlessLeft = duration;
        return;
    }
    mProgressBar->SetVisible(true);
    mProgressBar->SetValue(0.0f);
    // Zero tells Update to fill the bar in one step, which also keeps it from dividing by a tiny
    // duration.
    mfProgressTime = duration < 0.01f ? 0.0f : duration;
    mbProgressDone = false;
    // Replaces any earlier callback, so a service still running when a new one starts loses its
    // completion.
    mProgressBar->SetOnDone(done);
}

void THotelRoom::ResetProgress() {
    // Both kinds of service are dropped without running their callbacks. Update goes on filling
    // the hidden bar, but with no callback that has no effect, and StartProgress sets it back to
    // 0.
    mBarlessDone.clear();
    if (!mProgressBar) return;
    mProgressBar->SetVisible(false);
    mProgressBar->SetValue(0.0f);
    mProgressBar->SetOnDone(boost::function<void()>());
}

void THotelRoom::CallOffDoorMoves(bool open) {
    std::deque<TDoorCommand> kept;
    // Commands for the other direction stay in the queue in their old order.
    for (const TDoorCommand& command : mDoorCommands)
        if (command.open != open) kept.push_back(command);
    mDoorCommands.swap(kept);
    // The door takes the direction as a number: 0 for opening, 1 for closing.
    for (const TRoomDoor& entry : mDoors)
        if (entry.door) entry.door->Withdraw(open ? 0 : 1);
}

void THotelRoom::Update(float dt) {
    TRoomBase::Update(dt);
    if (!mProgressBar) {
        if (mBarlessDone) {
            mBarlessLeft -= dt;
            if (mBarlessLeft <= 0.0f) {
                // Copied and cleared before the call, because done may start the next service, and
                // clearing afterwards would wipe its callback.
                const boost::function<void()> done = mBarlessDone;
                mBarlessDone.clear();
                done();
            }
        }
        return;
    }
    float v = 1.0f;
    // Adds this step's share to the value held by the bar: over 4 seconds, a dt of 0.5 adds 0.125,
    // so eight such updates fill it.
    if (mfProgressTime > 0.01f) v = std::min(1.0f, mProgressBar->GetValue() + dt / mfProgressTime);
    mProgressBar->SetValue(v);
    // The limit lies just under 1, so done can run slightly early: for 10 seconds, after about
    // 9.9.
    if (!mbProgressDone && v > 0.99f) {
        const boost::function<void()> done = mProgressBar->GetOnDone();
        if (done) {
            // Set before the call: done may call StartProgress, which clears the flag for the new
            // service, and setting it afterwards would block that service's completion. The local
            // copy keeps the callback alive if done replaces or resets it.
            mbProgressDone = true;
            done();
        }
    }
}

void THotelRoom::ShowChore(bool show, const boost::shared_ptr<TRequest>& request) {
    const boost::shared_ptr<TItem> item = ItemOf(request);
    const TClipPtr picture = item ? item->GetRequestClip() : TClipPtr();
    // An item without a picture and a room without an overlay layer are both passed over by the
    // helpers.
    if (show) AddPictureCopy(GetOverlayLayer(), picture);
    else RemovePictureCopy(GetOverlayLayer(), picture);
}

// ---- The guest's luggage on the room's plates ----

void THotelRoom::HoldLuggagePiece(const boost::shared_ptr<TItem>& piece) {
    const TClipPtr picture = piece ? piece->GetItemClip() : TClipPtr();
    if (!picture) return;
    // Pieces are compared by identity, not by name. The list holds them weakly, so it does not
    // keep an item alive, and an expired entry cannot match a live piece.
    for (const THeldPiece& held : mHeldPieces)
        if (held.piece.lock() == piece) return;
    THeldPiece held;
    held.piece = piece;
    if (mPlatesItem) {
        held.picture = mPlatesItem->AddChildCopy(picture);
        // The plate shows on its own layer, not a second time with the picture.
        if (held.picture) held.picture->RemoveChild(std::string("Plate"));
    }
    // Named after its piece: every piece's plate is called "Plate".
    const TClipPtr plate = picture->FindChild("Plate");
    if (mPlatesIcon && plate) {
        // Cloned before renaming so that the piece's own plate keeps its name. A picture "Bag"
        // gives a plate named "BagPlate".
        const TClipPtr named = plate->CloneClip();
        named->SetName(picture->GetName() + "Plate");
        held.plate = mPlatesIcon->AddChildCopy(named);
    }
    // Recorded even when the room has neither plates layer, so CountLuggagePieces still counts the
    // piece.
    mHeldPieces.push_back(held);
}

void THotelRoom::ReturnLuggagePiece(const boost::shared_ptr<TItem>& piece) {
    for (auto it = mHeldPieces.begin(); it != mHeldPieces.end(); ++it) {
        if (it->piece.lock() != piece) continue;
        for (const TClipPtr& copy : {it->picture, it->plate})
            if (copy && copy->GetParent()) copy->GetParent()->RemoveChildClip(copy);
        mHeldPieces.erase(it);
        // Leaves at once, since the erase has invalidated the iterator and HoldLuggagePiece allows
        // only one entry for a piece.
        return;
    }
}
