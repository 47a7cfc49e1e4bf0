#pragma once
// The cursor manager on SDL. It makes the two built-in hand cursors from their
// bitmaps, a colour cursor from each cursor image that fits the system cursor
// size (pixels with alpha 61 or more opaque, the rest transparent), and maps
// the indices without an image to SDL's system cursors. Images too large for a
// system cursor are drawn by the engine (ICursorManager::DrawCursor) while the
// system cursor is hidden.
//
// Every SDL call goes through the protected hooks at the end, one each, so a
// test can stand in for a display that offers no cursors. Cursors are made
// only while SDL's video is running; the built-in and system ones on first use.
#include <cstdint>
#include <vector>

#include "engine/widgets/ICursorManager.h"

struct SDL_Cursor;

namespace Kelm {

// The built-in cursors, 32 x 32, as SDL's monochrome cursor data: one bit per
// pixel, rows of four bytes, the most significant bit leftmost; data 1 with mask
// 1 is black, data 0 with mask 1 white, mask 0 transparent.
struct BuiltInCursorBits {
    enum { kSize = 32 };
    uint8_t mData[kSize * kSize / 8];
    uint8_t mMask[kSize * kSize / 8];
    int mHotX;
    int mHotY;
};
// 0: the pointing hand (hot spot 11, 4); 1: the open hand (hot spot 15, 10).
BuiltInCursorBits MakeBuiltInCursorBits(int which);

// The colour cursor of an image of w x h ARGB pixels (0xAARRGGBB): a cursor of
// the given size with the image at its top left; a pixel with alpha of 61 or
// more is opaque with the pixel's colour, every other pixel transparent. False
// (and nothing written) when the image is empty or larger than the cursor.
bool MakeCursorPixels(const uint32_t* argb, int w, int h, int cursorWidth, int cursorHeight,
                      std::vector<uint32_t>& out);

class SdlCursorManager : public ICursorManager {
public:
    // The largest image a system cursor is made from.
    enum { kSystemCursorSize = 32 };

    SdlCursorManager() = default;
    // Frees every cursor it made (while SDL's video still runs).
    ~SdlCursorManager() override;

    void UpdateCursor() override;
    bool DrawsCursorImage() override;
    bool IsCursorShown() override;
    void ShowSystemCursor() override;
    void HideCursorIfNone() override;
    void ShowArrowCursor() override;
    void SetSystemCursor(int index) override;
    void CreateCursors() override;
    void DestroyCursors() override;
    // Remakes the index's image cursors when at least one image is given.
    bool SetCursorImage(int index, Image* image, Image* alternate) override;
    using ICursorManager::SetCursorImage;
    void SetCursor(int index) override;

    // Custom cursors allowed, and either cursors are disabled or the current
    // index has no image: the system cursor table decides.
    bool WantsSystemCursor();
    bool HasImageCursor(int index) const { return IsValidIndex(index) && mImageCursors[index].mPrimary != nullptr; }
    bool HasAlternateCursor(int index) const {
        return IsValidIndex(index) && mImageCursors[index].mAlternate != nullptr;
    }
    void DestroyImageCursors(int index);
    // None when the image has no pixels or is larger than the system cursor.
    SDL_Cursor* CreateCursorFromImage(Image* image, int hotX, int hotY);

protected:
    // ---- The SDL calls ----
    virtual SDL_Cursor* NewColorCursor(const std::vector<uint32_t>& argb, int width, int height, int hotX, int hotY);
    virtual SDL_Cursor* NewMonochromeCursor(const BuiltInCursorBits& bits);
    // One of SDL's SDL_SystemCursor values.
    virtual SDL_Cursor* NewSystemCursor(int sdlSystemCursor);
    virtual void FreeCursor(SDL_Cursor* cursor);
    // Makes the cursor the one SDL shows; a null cursor is not applied.
    virtual void ApplyCursor(SDL_Cursor* cursor);
    virtual void ShowPointer(bool shown);
    virtual bool IsPointerShown();
    virtual bool IsVideoRunning();

private:
    struct ImageCursors {
        SDL_Cursor* mPrimary = nullptr;
        SDL_Cursor* mAlternate = nullptr;
    };
    enum { kBuiltInCount = 2, kSdlSystemCursorCount = 12 };

    // Made on first use; none while SDL's video does not run.
    SDL_Cursor* BuiltIn(int which);
    SDL_Cursor* SystemCursorFor(int sdlSystemCursor);
    void Apply(SDL_Cursor* cursor);
    void HidePointer();

    ImageCursors mImageCursors[kCursorCount];
    bool mBuiltInsWanted = false;
    SDL_Cursor* mBuiltIns[kBuiltInCount] = {nullptr, nullptr};
    SDL_Cursor* mSystemCursors[kSdlSystemCursorCount] = {};
    SDL_Cursor* mApplied = nullptr;
};

}  // namespace Kelm
