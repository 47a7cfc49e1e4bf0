#pragma once
// The cursor manager shows the pointer the game chose by index (0 arrow, 1 hand,
// 3 text, up to 19). This is the part of its interface widgets, the application
// and the main loop use; the platform's manager does the showing.
namespace Kelm {

class Graphics;

class ICursorManager {
public:
    enum { kArrowCursor = 0, kHandCursor = 1, kTextCursor = 3, kCursorCount = 20 };

    virtual ~ICursorManager() = default;

    virtual void SetCursor(int index) { mCurrentCursor = index; }
    virtual int GetCursor() { return mCurrentCursor; }

    // The player's choice between the game's cursors and the system arrow (the
    // "CustomCursors" setting).
    virtual void SetCursorsEnabled(bool enabled) {
        mCursorsEnabled = enabled;
        SetCursor(mCurrentCursor);
    }
    virtual bool AreCursorsEnabled() { return mCursorsEnabled; }

    // When the services start and at shutdown.
    virtual void CreateCursors() {}
    virtual void DestroyCursors() {}
    // Once per frame with the time step, before the frame is drawn.
    virtual void AdvanceCursor(float step) { mAnimationTime += step; }
    // After the frame was scaled into the window, before it is presented.
    virtual void DrawCursor(Graphics* /*g*/) {}

protected:
    int mCurrentCursor = kArrowCursor;
    bool mCursorsEnabled = true;
    float mAnimationTime = 0.0f;
};

}  // namespace Kelm
