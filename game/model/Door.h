#pragma once
// The doors of a level: a state, a queue of open and close commands with
// completion functions, a speed, a colour id and the clip's "Image" child, the
// part that moves. A sliding door moves its image in a line between the
// positions of its "Open" and "Close" children; an animated door plays the
// image's frame animation forward to open and backward to close.
//
// A completed command takes every queued command of its kind with it: their
// functions run (front to back) and they leave the queue, also one that a
// completion has just queued (that one is dropped without running).
#include <cstdint>
#include <deque>
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Geometry.h"

namespace Kelm {
class Clip;
}
class IGame;

class TDoorBase {
public:
    enum EDoorState { kOpen = 0, kClosed = 1, kOpening = 2, kClosing = 3 };
    typedef boost::function<void()> TAction;
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    struct TCommand {
        int32_t kind;  // 0 open, 1 close
        TAction done;
    };

    virtual ~TDoorBase();
    virtual void SetState(int32_t state) { mState = state; }
    virtual void Update(float /*dt*/) {}
    virtual void SetColorId(int32_t colorId) { mColorId = colorId; }
    virtual bool Init(const boost::weak_ptr<TDoorBase>& self, int32_t state, const TClipPtr& clip,
                      const boost::weak_ptr<IGame>& game);

    // Queued; the door's update does the work.
    void Open(const TAction& done);
    void Close(const TAction& done);
    // Takes the queued commands of the kind out without running them: a move
    // asked for and not begun is called off. Only for a door standing still
    // (open or closed), whose queued commands have not begun.
    void Withdraw(int32_t kind);
    // The front command's kind; false with an empty queue.
    bool IsOpening() const;
    bool IsClosing() const;
    // The image's parent's name, without a "Door" that first occurs at its very
    // end; empty when the image or its parent is gone.
    std::string GetName() const;

    int32_t GetState() const { return mState; }
    int32_t GetColorId() const { return mColorId; }
    void SetSpeed(float speed) { mSpeed = speed; }
    float GetSpeed() const { return mSpeed; }
    TClipPtr GetClip() const { return mClip.lock(); }
    TClipPtr GetImage() const { return mImage.lock(); }
    size_t GetCommandCount() const { return mCommands.size(); }

    // The name other screens use.
    void SetColor(int32_t colorId) { SetColorId(colorId); }

protected:
    // Runs the completions of the commands of that kind queued now, then takes
    // every command of that kind out of the queue.
    void CompleteCommands(int32_t kind);

    boost::weak_ptr<TDoorBase> mSelf;
    boost::weak_ptr<IGame> mGame;
    boost::weak_ptr<Kelm::Clip> mClip;
    boost::weak_ptr<Kelm::Clip> mImage;
    int32_t mState = kClosed;
    std::deque<TCommand> mCommands;
    float mSpeed = 300.0f;
    int32_t mColorId = 0;
};

class TSlidingDoor : public TDoorBase {
public:
    // A door held by a shared pointer, set up in that state; never empty.
    static boost::shared_ptr<TSlidingDoor> Create(const TClipPtr& clip, const boost::weak_ptr<IGame>& game,
                                                  int32_t state);

    // At once: the image jumps to the end and the commands of that kind complete.
    void SetState(int32_t state) override;
    void Update(float dt) override;
    bool Init(const boost::weak_ptr<TDoorBase>& self, int32_t state, const TClipPtr& clip,
              const boost::weak_ptr<IGame>& game) override;

    const Kelm::KelmVector2& GetImagePosition() const { return mImagePosition; }

protected:
    Kelm::KelmVector2 mImagePosition;
    TClipPtr mOpenAnchor;
    TClipPtr mCloseAnchor;
};

class TAnimatedDoor : public TDoorBase {
public:
    bool Init(const boost::weak_ptr<TDoorBase>& self, int32_t state, const TClipPtr& clip,
              const boost::weak_ptr<IGame>& game) override;
    void SetState(int32_t state) override;
    // Starts the front command's animation and completes the commands of its
    // kind at once; the state tells when the animation has ended.
    void Update(float dt) override;
    // Called when an animation starts.
    virtual void OnOpen() {}
    virtual void OnClose() {}

protected:
    void FinishAnimation(int32_t kind);
};
