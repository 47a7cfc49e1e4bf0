#pragma once
// The cursor manager shows the pointer the game chose by index (0 arrow, 1 hand,
// 3 text, up to 19). This is the part of its interface widgets use.
namespace Kelm {

class ICursorManager {
public:
    enum { kArrowCursor = 0, kHandCursor = 1, kTextCursor = 3, kCursorCount = 20 };

    virtual ~ICursorManager() = default;

    virtual void SetCursor(int index) { mCurrentCursor = index; }
    virtual int GetCursor() { return mCurrentCursor; }

protected:
    int mCurrentCursor = kArrowCursor;
};

}  // namespace Kelm
