#pragma once
// The cursor manager decides every frame which pointer the player sees. Game code
// only chooses a cursor index (0 to 19) and gives indices images; the manager
// works out how to show it: a system cursor, one of the two built-in hands, a
// system cursor made from the image, or the image drawn by the engine at the
// mouse position after the frame was scaled into the window.
//
// This interface holds the platform-neutral state and the engine-drawn cursor;
// the platform's manager (engine/platform/sdl/SdlCursorManager.h) makes and shows
// the system cursors. Without a platform nothing is shown and nothing is drawn
// by the platform hooks.
#include "engine/core/Rect.h"

namespace Kelm {

class Graphics;
class Image;

class ICursorManager {
public:
    enum {
        kArrowCursor = 0,
        kHandCursor = 1,      // built-in pointing hand (a widget's finger)
        kOpenHandCursor = 2,  // built-in open hand
        kTextCursor = 3,
        kNoPointerCursor = 11,  // no pointer at all
        kCursorCount = 20,
    };

    ICursorManager() = default;
    virtual ~ICursorManager() = default;
    ICursorManager(const ICursorManager&) = delete;
    ICursorManager& operator=(const ICursorManager&) = delete;

    // Once per frame (AdvanceCursor): shows what the current index asks for.
    virtual void UpdateCursor() {}
    // True when DrawCursor draws the current index's image.
    virtual bool DrawsCursorImage();
    virtual bool IsCursorShown() { return true; }
    virtual void ShowSystemCursor() {}
    // Hides the system cursor unless the current index shows an image cursor.
    virtual void HideCursorIfNone() {}
    virtual void ShowArrowCursor() {}
    // The system cursor of an index (the table of the platform's manager).
    virtual void SetSystemCursor(int /*index*/) {}
    // When the services start and at shutdown.
    virtual void CreateCursors() {}
    virtual void DestroyCursors() {}
    // Off while the game draws something of its own at the mouse (a carried
    // item): the system cursor is hidden and no image is drawn.
    virtual void SetCustomCursors(bool allowed) { mCustomCursors = allowed; }
    // The player's choice between the game's cursors and the system ones (the
    // "CustomCursors" setting); applies it to the current index at once.
    virtual void SetCursorsEnabled(bool enabled);
    virtual bool AreCursorsEnabled() { return mCursorsEnabled; }
    // Stores the (not owned) images of an index; either may be null. An index
    // outside 0 to 19 throws the int 0.
    virtual bool SetCursorImage(int index, Image* image, Image* alternate);
    bool SetCursorImage(int index, Image* image) { return SetCursorImage(index, image, nullptr); }
    virtual void SetCursor(int index) { mCurrentCursor = index; }
    virtual int GetCursor() { return mCurrentCursor; }
    // After the frame was scaled into the window and before it is presented: the
    // current index's image at the mouse, in window pixels at its own size.
    virtual void DrawCursor(Graphics* g);

    // Once per frame with the time step, before the frame is drawn.
    void AdvanceCursor(float step);
    // The part of the image drawn now: the whole image, or the cel its animation
    // shows at the current animation time.
    TRect<int> GetCursorCelRect(Image* image);

    bool AreCustomCursorsAllowed() const { return mCustomCursors; }
    float GetAnimationTime() const { return mAnimationTime; }
    static bool IsValidIndex(int index) { return index >= 0 && index < kCursorCount; }
    // Null for an index outside 0 to 19.
    Image* GetCursorImage(int index) const { return IsValidIndex(index) ? mImages[index].mPrimary : nullptr; }
    Image* GetAlternateImage(int index) const { return IsValidIndex(index) ? mImages[index].mAlternate : nullptr; }

protected:
    struct CursorImages {
        Image* mPrimary = nullptr;    // not owned
        Image* mAlternate = nullptr;  // not owned
    };

    float mAnimationTime = 0.0f;
    CursorImages mImages[kCursorCount];
    int mCurrentCursor = kArrowCursor;
    bool mCustomCursors = true;
    bool mCursorsEnabled = true;
};

}  // namespace Kelm
