/*
 * Works off a queue of open and close commands: Open and Close append, and a later Update reads
 * the front command and drives the image to its end. A sliding door walks the image between two
 * anchor clips over as many updates as the distance takes, while an animated door starts a frame
 * animation whose end callback settles the state. Both hand the stored functions to
 * CompleteCommands, which also clears that kind from the queue. The image is held weakly, so an
 * update locks it first and leaves the queue alone once the clip is gone.
 */
#include "game/model/Door.h"

#include <cmath>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"

namespace {

boost::shared_ptr<Kelm::TImageExRenderable> FrameAnimationOf(const TDoorBase::TClipPtr& image) {
    return image ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(image->GetContent())
                 : boost::shared_ptr<Kelm::TImageExRenderable>();
}

}  // namespace

TDoorBase::~TDoorBase() { mCommands.clear(); }

bool TDoorBase::Init(const boost::weak_ptr<TDoorBase>& self, int32_t state, const TClipPtr& clip,
                     const boost::weak_ptr<IGame>& game) {
    mSelf = self;
    mState = state;
    mClip = clip;
    mGame = game;
    mSpeed = 300.0f;
    mImage = clip ? clip->FindChild("Image") : TClipPtr();
    return true;
}

void TDoorBase::Open(const TAction& done) { mCommands.push_back(TCommand{0, done}); }

void TDoorBase::Close(const TAction& done) { mCommands.push_back(TCommand{1, done}); }

bool TDoorBase::IsOpening() const { return !mCommands.empty() && mCommands.front().kind == 0; }

bool TDoorBase::IsClosing() const { return !mCommands.empty() && mCommands.front().kind == 1; }

std::string TDoorBase::GetName() const {
    const TClipPtr image = mImage.lock();
    const TClipPtr parent = image ? image->GetParent() : TClipPtr();
    if (!parent) return std::string();
    std::string name = parent->GetName();
    // "LeftDoor" has the match at 4 and 4 + 4 equals its length of 8, so "Left" remains.
    // "DoorLeftDoor" matches at 0 first and is returned whole.
    const size_t at = name.find("Door");
    if (at != std::string::npos && at + 4 == name.size()) name.erase(at);
    return name;
}

void TDoorBase::Withdraw(int32_t kind) {
    std::deque<TCommand> kept;
    for (const TCommand& c : mCommands)
        if (c.kind != kind) kept.push_back(c);
    mCommands.swap(kept);
}

void TDoorBase::CompleteCommands(int32_t kind) {
    // The functions of the commands queued now run; what they queue of the same
    // kind leaves with them.
    std::deque<TAction> done;
    // Copied out before running, because a function may call Open or Close and a push would
    // invalidate the iterators of a loop over the queue itself.
    for (const TCommand& c : mCommands)
        if (c.kind == kind) done.push_back(c.done);
    for (const TAction& f : done)
        if (f) f();
    // Filtered from the queue as it stands after the functions ran, so a command of the other kind
    // queued by one of them survives: a Close asked for by an open's function still waits its
    // turn.
    std::deque<TCommand> kept;
    for (const TCommand& c : mCommands)
        if (c.kind != kind) kept.push_back(c);
    mCommands.swap(kept);
}

// ---- TSlidingDoor ----

boost::shared_ptr<TSlidingDoor> TSlidingDoor::Create(const TClipPtr& clip, const boost::weak_ptr<IGame>& game,
                                                     int32_t state) {
    // The shared pointer has to exist before Init, which keeps a weak reference to it as the
    // door's self.
    const boost::shared_ptr<TSlidingDoor> door(new TSlidingDoor);
    door->Init(door, state, clip, game);
    return door;
}

bool TSlidingDoor::Init(const boost::weak_ptr<TDoorBase>& self, int32_t state, const TClipPtr& clip,
                        const boost::weak_ptr<IGame>& game) {
    TDoorBase::Init(self, state, clip, game);
    if (!clip) {
        // With the anchors empty, SetState stores the state and Update returns at once.
        mOpenAnchor.reset();
        mCloseAnchor.reset();
        return true;
    }
    mOpenAnchor = clip->FindChild("Open");
    mCloseAnchor = clip->FindChild("Close");
    if (const TClipPtr image = mImage.lock()) {
        mImagePosition = Kelm::KelmVector2();
        if (state == kOpen && mOpenAnchor) mImagePosition = mOpenAnchor->GetLocalPosition();
        if (state == kClosed && mCloseAnchor) mImagePosition = mCloseAnchor->GetLocalPosition();
        image->SetPosition(mImagePosition.x, mImagePosition.y);
    }
    return true;
}

void TSlidingDoor::SetState(int32_t state) {
    mState = state;
    // Without the image or either anchor the state is stored but no command is queued.
    if (!mImage.lock() || !mOpenAnchor || !mCloseAnchor) return;
    if (state == kClosed || state == kClosing) {
        // The image is put at the end before the command is queued. When this command is at the
        // front, Update then finds the whole distance already walked and completes it in the same
        // call.
        mImagePosition = mCloseAnchor->GetLocalPosition();
        Close(TAction());
    } else if (state == kOpen || state == kOpening) {
        mImagePosition = mOpenAnchor->GetLocalPosition();
        Open(TAction());
    } else {
        return;
    }
    Update(0.1f);
}

void TSlidingDoor::Update(float dt) {
    const TClipPtr image = mImage.lock();
    if (!image || !mOpenAnchor || !mCloseAnchor || mCommands.empty()) return;
    const int32_t kind = mCommands.front().kind;
    mState = kind == 0 ? kOpening : kClosing;
    // The start is the opposite anchor rather than the image's present place; the progress is
    // measured from it again in each update.
    const Kelm::KelmVector2 from = (kind == 0 ? mCloseAnchor : mOpenAnchor)->GetLocalPosition();
    const Kelm::KelmVector2 to = (kind == 0 ? mOpenAnchor : mCloseAnchor)->GetLocalPosition();
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float total = std::sqrt(dx * dx + dy * dy);
    // Anchors at the same point would divide by zero. The direction becomes zero instead, and a
    // total of 0 never exceeds the step, so the command completes at once.
    const float ux = total > 0.0f ? dx / total : 0.0f, uy = total > 0.0f ? dy / total : 0.0f;
    const float walked = std::sqrt((mImagePosition.x - from.x) * (mImagePosition.x - from.x) +
                                   (mImagePosition.y - from.y) * (mImagePosition.y - from.y));
    // With anchors 100 apart, speed 300 and dt 0.1, an image already 50 along gets a step of 80
    // and stands at 80; the next step of 110 passes the end and lands exactly on the anchor.
    const float step = mSpeed * dt + walked;
    if (total > step) {
        mImagePosition = Kelm::KelmVector2(from.x + ux * step, from.y + uy * step);
    } else {
        mImagePosition = to;
        mState = kind == 0 ? kOpen : kClosed;
        // State and stored position are final before the functions run, so one that asks the door
        // sees it settled; the clip itself is placed after them.
        CompleteCommands(kind);
    }
    image->SetPosition(mImagePosition.x, mImagePosition.y);
}

// ---- TAnimatedDoor ----

bool TAnimatedDoor::Init(const boost::weak_ptr<TDoorBase>& self, int32_t state, const TClipPtr& clip,
                         const boost::weak_ptr<IGame>& game) {
    TDoorBase::Init(self, state, clip, game);
    if (const boost::shared_ptr<Kelm::TImageExRenderable> frames = FrameAnimationOf(mImage.lock()))
        if (frames->IsAnimating()) frames->Stop();
    return true;
}

// Unlike the sliding door, a settled state here does not jump: with an empty queue and several
// frames, kOpen queues an open command and Update turns the state to kOpening until the animation
// ends.
void TAnimatedDoor::SetState(int32_t state) {
    mState = state;
    if (!mImage.lock()) return;
    if (state == kClosed || state == kClosing)
        Close(TAction());
    else if (state == kOpen || state == kOpening)
        Open(TAction());
    else
        return;
    Update(0.1f);
}

void TAnimatedDoor::Update(float /*dt*/) {
    const TClipPtr image = mImage.lock();
    // While an animation runs, further commands wait in the queue; FinishAnimation lets them
    // through by settling the state.
    if (!image || mCommands.empty() || mState == kOpening || mState == kClosing) return;
    const int32_t kind = mCommands.front().kind;
    // Relies on the enum order: kind 0 gives kOpening (2) and kind 1 gives kClosing (3).
    mState = kOpening + kind;
    const boost::shared_ptr<Kelm::TImageExRenderable> frames = FrameAnimationOf(image);
    // An image with no frames to run through gets no end callback, so the state is settled here;
    // the hook and the completions below still follow.
    if (!frames || frames->GetFrameCount() <= 1) {
        FinishAnimation(kind);
    } else {
        frames->SetReversed(kind == 1);
        frames->Play(0);
        // Bound weakly: a door dropped mid-animation is never called back.
        const boost::weak_ptr<TDoorBase> weakSelf = mSelf;
        frames->onAnimationEnd = [weakSelf, kind]() {
            const int32_t ended = kind;
            const boost::shared_ptr<TAnimatedDoor> door = boost::dynamic_pointer_cast<TAnimatedDoor>(weakSelf.lock());
            if (door) door->FinishAnimation(ended);
        };
    }
    if (kind == 0)
        OnOpen();
    else
        OnClose();
    // With a running animation the functions see the door still opening or closing; in the
    // single-frame case they see it settled.
    CompleteCommands(kind);
}

void TAnimatedDoor::FinishAnimation(int32_t kind) {
    // The kinds share their values with the settled states: 0 is kOpen, 1 is kClosed.
    mState = kind;
    // The end callback stays: it may be the one running now, and a stopped
    // animation does not call it again.
    if (const boost::shared_ptr<Kelm::TImageExRenderable> frames = FrameAnimationOf(mImage.lock())) frames->Stop();
}
