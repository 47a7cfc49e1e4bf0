/*
 * Chooses the pointer the player sees and makes the SDL cursors it needs. UpdateCursor settles on
 * the arrow, a system cursor, an image cursor or a hidden pointer, and the choice goes out through
 * Apply and ShowPointer. Cursors from images are made in SetCursorImage, while the two built-in
 * hands and SDL's own cursors are made at their first use and kept. mApplied holds the cursor last
 * handed on, so code that frees cursors has to clear it. Cursors are made, set and freed only
 * while SDL's video runs.
 */
#include "engine/platform/sdl/SdlCursorManager.h"

#include <SDL.h>

#include <cstring>

#include "engine/graphics/Image.h"
#include "engine/shell/IApplication.h"
#include "engine/widgets/InputManager.h"
#include "engine/shell/ScreenManager.h"
#include "engine/shell/System.h"

namespace Kelm {

namespace {

// Rows 4 to 25 of the two hands; the rows above and below are transparent.
// "." transparent, "#" black, "o" white.
const int kFirstPictureRow = 4;
const int kPictureRows = 22;

const char* const kPointingHand[kPictureRows] = {
    "...........##...................",
    "..........#oo#..................",
    "..........#oo#..................",
    "..........#oo#..................",
    "..........#oo#..................",
    "..........#oo###................",
    "..........#oo#oo###.............",
    "..........#oo#oo#oo##...........",
    "..........#oo#oo#oo#o#..........",
    "......###.#oo#oo#oo#oo#.........",
    "......#oo##oooooooo#oo#.........",
    "......#ooo#ooooooooooo#.........",
    "......##oo#ooooooooooo#.........",
    "........#o#ooooooooooo#.........",
    "........#ooooooooooooo#.........",
    ".........#oooooooooooo#.........",
    ".........#ooooooooooo#..........",
    "..........#oooooooooo#..........",
    "..........#oooooooooo#..........",
    "...........#oooooooo#...........",
    "...........#oooooooo#...........",
    "...........##########...........",
};

const char* const kOpenHand[kPictureRows] = {
    "...............##...............",
    "..............#oo###............",
    "............###oo#oo#...........",
    "...........#oo#oo#oo###.........",
    "...........#oo#oo#oo#oo#........",
    "...........#oo#oo#oo#oo#........",
    "...........#oo#oo#oo#oo#........",
    "...........#oo#oo#oo#oo#........",
    ".......##..#oo#oo#oo#oo#........",
    "......#oo#.#oo#oo#oo#oo#........",
    "......#ooo##ooooooooooo#........",
    ".......#ooo#ooooooooooo#........",
    ".......#ooooooooooooooo#........",
    "........#oooooooooooooo#........",
    ".........#ooooooooooooo#........",
    ".........#oooooooooooo#.........",
    "..........#ooooooooooo#.........",
    "...........#oooooooooo#.........",
    "............#oooooooo#..........",
    ".............#ooooooo#..........",
    ".............#ooooooo#..........",
    ".............#########..........",
};

// The least alpha that counts as opaque: a pixel with alpha 61 is shown solid, one with 60 not at
// all.
const int kOpaqueAlpha = 61;

// Index 12 and above had the help cursor, which SDL does not offer; the arrow
// stands in for it.
int SdlSystemCursorOf(int index) {
    switch (index) {
        case 0: return SDL_SYSTEM_CURSOR_ARROW;
        case 3: return SDL_SYSTEM_CURSOR_IBEAM;
        case 4: return SDL_SYSTEM_CURSOR_NO;
        case 5: return SDL_SYSTEM_CURSOR_SIZEALL;
        case 6: return SDL_SYSTEM_CURSOR_SIZENESW;
        case 7: return SDL_SYSTEM_CURSOR_SIZENS;
        case 8: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case 9: return SDL_SYSTEM_CURSOR_SIZEWE;
        case 10: return SDL_SYSTEM_CURSOR_WAIT;
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

}  // namespace

// Turns one of the text pictures into the two bit planes SDL_CreateCursor takes. Both planes start
// cleared, which makes the rows outside the picture transparent. 0 selects the pointing hand, any
// other value the open one.
BuiltInCursorBits MakeBuiltInCursorBits(int which) {
    BuiltInCursorBits bits;
    std::memset(bits.mData, 0, sizeof bits.mData);
    std::memset(bits.mMask, 0, sizeof bits.mMask);
    const char* const* rows = which == 0 ? kPointingHand : kOpenHand;
    // Hot spots count from the top left of the whole cursor, not of the picture: y = 4 is the
    // picture's first row, so the pointing hand points with its finger tip.
    bits.mHotX = which == 0 ? 11 : 15;
    bits.mHotY = which == 0 ? 4 : 10;
    for (int r = 0; r < kPictureRows; ++r) {
        const int y = kFirstPictureRow + r;
        for (int x = 0; x < BuiltInCursorBits::kSize; ++x) {
            const char c = rows[r][x];
            if (c == '.') continue;
            // Eight pixels share a byte, the leftmost in the highest bit. With a kSize of 32, the
            // pixel x = 11, y = 4 lies in byte 4 * 4 + 1 = 17 under the bit 0x80 >> 3 = 0x10.
            const int byte = y * (BuiltInCursorBits::kSize / 8) + x / 8;
            const uint8_t bit = static_cast<uint8_t>(0x80u >> (x % 8));
            // SDL reads mask and data together: mask alone is white, both are black, neither is
            // transparent. An "o" therefore sets the mask only.
            bits.mMask[byte] |= bit;
            if (c == '#') bits.mData[byte] |= bit;
        }
    }
    return bits;
}

// Copies the image into the top left corner of a cleared cursor picture, so hot spot coordinates
// keep their meaning. Alpha becomes all or nothing: 0x3DFF0000 (alpha 61) turns into 0xFFFF0000,
// 0x3CFF0000 (alpha 60) into 0. An image that does not fit is refused before `out` is touched.
bool MakeCursorPixels(const uint32_t* argb, int w, int h, int cursorWidth, int cursorHeight,
                      std::vector<uint32_t>& out) {
    if (argb == nullptr || w <= 0 || h <= 0 || w > cursorWidth || h > cursorHeight) return false;
    out.assign(static_cast<size_t>(cursorWidth) * static_cast<size_t>(cursorHeight), 0u);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            if ((p >> 24) >= static_cast<uint32_t>(kOpaqueAlpha))
                out[static_cast<size_t>(y) * static_cast<size_t>(cursorWidth) + static_cast<size_t>(x)] =
                    0xFF000000u | (p & 0x00FFFFFFu);
        }
    }
    return true;
}

SdlCursorManager::~SdlCursorManager() {
    for (int i = 0; i < kCursorCount; ++i) DestroyImageCursors(i);
    DestroyCursors();
}

// ---- The decision of every frame ----

void SdlCursorManager::UpdateCursor() {
    const boost::shared_ptr<ScreenManager> app = GetScreenManager();
    const boost::shared_ptr<InputManager> input = GetInputManager();
    // A manager that does not exist raises no objection; either existing one alone is enough to
    // force the arrow.
    if ((app && !app->IsUpdateEnabled()) || (input && !input->IsMouseInWindow())) {
        ShowArrowCursor();
        return;
    }
    if (WantsSystemCursor()) {
        SetSystemCursor(mCurrentCursor);
    } else if (mCustomCursors) {
        // An image cursor, or the system cursor hidden so that DrawCursor shows the image.
        SetCursor(mCurrentCursor);
    } else {
        HidePointer();
    }
}

// True when custom cursors are on but no image can serve: image cursors are switched off, or the
// current index has none.
bool SdlCursorManager::WantsSystemCursor() {
    return mCustomCursors && (!mCursorsEnabled || GetCursorImage(mCurrentCursor) == nullptr);
}

// Keeps the picture from appearing twice, once as the system's pointer and once drawn by the
// engine.
bool SdlCursorManager::DrawsCursorImage() {
    if (HasImageCursor(mCurrentCursor)) return false;  // the system shows it
    return ICursorManager::DrawsCursorImage();
}

// With image cursors enabled, an index without an SDL cursor hides the pointer, as the engine may
// draw that image itself and the old pointer would stand beside it.
void SdlCursorManager::SetCursor(int index) {
    ICursorManager::SetCursor(index);
    if (!mCursorsEnabled) return;
    if (HasImageCursor(index)) {
        Apply(mImageCursors[index].mPrimary);
        ShowSystemCursor();
    } else {
        HidePointer();
    }
}

// The order matters: an alternate image made for the index wins over the built-in hands and over
// SDL's own cursors.
void SdlCursorManager::SetSystemCursor(int index) {
    if (HasAlternateCursor(index)) {
        Apply(mImageCursors[index].mAlternate);
    } else if (index == kHandCursor || index == kOpenHandCursor) {
        // The distance from kHandCursor is the slot in mBuiltIns, so the two constants have to
        // stay next to each other, the pointing hand first.
        Apply(BuiltIn(index - kHandCursor));
    } else if (index == kNoPointerCursor) {
        HidePointer();
        // Leaving here keeps ShowSystemCursor below from bringing the pointer back.
        return;
    } else {
        Apply(SystemCursorFor(SdlSystemCursorOf(index)));
    }
    ShowSystemCursor();
}

void SdlCursorManager::ShowArrowCursor() {
    Apply(SystemCursorFor(SDL_SYSTEM_CURSOR_ARROW));
    ShowSystemCursor();
}

void SdlCursorManager::ShowSystemCursor() { ShowPointer(true); }

void SdlCursorManager::HideCursorIfNone() {
    if (!HasImageCursor(mCurrentCursor)) HidePointer();
}

bool SdlCursorManager::IsCursorShown() { return IsPointerShown(); }

void SdlCursorManager::HidePointer() { ShowPointer(false); }

// A null cursor, such as a hand that could not be made, keeps the one applied before. Cursors are
// compared by address, and a new one may get the address of a freed one; a stale mApplied would
// then swallow the change.
void SdlCursorManager::Apply(SDL_Cursor* cursor) {
    // SDL redraws the pointer on every call; the frame loop asks every frame.
    if (cursor == nullptr || cursor == mApplied) return;
    ApplyCursor(cursor);
    mApplied = cursor;
}

// ---- Making and freeing cursors ----

void SdlCursorManager::CreateCursors() { mBuiltInsWanted = true; }

// Clearing mBuiltInsWanted keeps BuiltIn from making the hands again until CreateCursors is
// called. System cursors have no such switch and come back at their next use.
void SdlCursorManager::DestroyCursors() {
    mBuiltInsWanted = false;
    for (SDL_Cursor*& c : mBuiltIns) {
        if (c == mApplied) mApplied = nullptr;
        FreeCursor(c);
        c = nullptr;
    }
    for (SDL_Cursor*& c : mSystemCursors) {
        if (c == mApplied) mApplied = nullptr;
        FreeCursor(c);
        c = nullptr;
    }
}

// Makes the hand at its first use. A null slot is not taken as final: a call made before video
// runs returns null, and a later one tries again. `which` has to be a slot of mBuiltIns.
SDL_Cursor* SdlCursorManager::BuiltIn(int which) {
    if (!mBuiltInsWanted) return nullptr;
    if (mBuiltIns[which] == nullptr && IsVideoRunning()) mBuiltIns[which] = NewMonochromeCursor(MakeBuiltInCursorBits(which));
    return mBuiltIns[which];
}

SDL_Cursor* SdlCursorManager::SystemCursorFor(int sdlSystemCursor) {
    if (sdlSystemCursor < 0 || sdlSystemCursor >= kSdlSystemCursorCount) return nullptr;
    // A reference, so that the cursor made below lands in the table and the next call finds it.
    SDL_Cursor*& slot = mSystemCursors[sdlSystemCursor];
    if (slot == nullptr && IsVideoRunning()) slot = NewSystemCursor(sdlSystemCursor);
    return slot;
}

bool SdlCursorManager::SetCursorImage(int index, Image* image, Image* alternate) {
    ICursorManager::SetCursorImage(index, image, alternate);
    // Without images only the references go; cursors made earlier stay.
    if (image == nullptr && alternate == nullptr) return true;
    // The old cursors go before their slots are overwritten, or nothing could free them any more.
    // Both go even when only one new image is given; the other slot is then null.
    DestroyImageCursors(index);
    // The hot spot's attributes cross over, HotSpotY sideways and HotSpotX up and
    // down; cursor data relies on it.
    auto make = [this](Image* from) -> SDL_Cursor* {
        if (from == nullptr) return nullptr;
        // The attributes are offsets from the middle of the cel. A 32 x 32 cel with HotSpotX 2 and
        // HotSpotY -5 gets hotX = 16 - 5 = 11 and hotY = 16 + 2 = 18.
        const int hotX = static_cast<int>(from->GetCelWidth()) / 2 + from->GetHotSpotY();
        const int hotY = static_cast<int>(from->GetCelHeight()) / 2 + from->GetHotSpotX();
        return CreateCursorFromImage(from, hotX, hotY);
    };
    mImageCursors[index].mPrimary = make(image);
    mImageCursors[index].mAlternate = make(alternate);
    return true;
}

// Frees both cursors of an index and leaves null slots, so a second call finds nothing to free.
void SdlCursorManager::DestroyImageCursors(int index) {
    if (!IsValidIndex(index)) return;
    for (SDL_Cursor** c : {&mImageCursors[index].mPrimary, &mImageCursors[index].mAlternate}) {
        if (*c == mApplied) mApplied = nullptr;
        FreeCursor(*c);
        *c = nullptr;
    }
}

// Null means that the system cannot show this image as a cursor; SetCursorImage stores that as an
// empty slot and still reports success.
SDL_Cursor* SdlCursorManager::CreateCursorFromImage(Image* image, int hotX, int hotY) {
    if (image == nullptr) return nullptr;
    int w = 0, h = 0;
    if (!image->GetLoadedSize(w, h) || w <= 0 || h <= 0) return nullptr;
    // Larger images are drawn by the engine instead.
    if (w > kSystemCursorSize || h > kSystemCursorSize) return nullptr;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The size is passed in bytes: 32 x 32 pixels are 4096.
    if (!image->GetPixels(pixels.data(), pixels.size() * sizeof(uint32_t))) return nullptr;
    std::vector<uint32_t> cursor;
    if (!MakeCursorPixels(pixels.data(), w, h, kSystemCursorSize, kSystemCursorSize, cursor)) return nullptr;
    return NewColorCursor(cursor, kSystemCursorSize, kSystemCursorSize, hotX, hotY);
}

// ---- The SDL calls ----

bool SdlCursorManager::IsVideoRunning() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

SDL_Cursor* SdlCursorManager::NewColorCursor(const std::vector<uint32_t>& argb, int width, int height, int hotX,
                                             int hotY) {
    if (!IsVideoRunning()) return nullptr;
    // SDL wants the hot spot on the cursor; outside it the engine draws the image.
    if (hotX < 0 || hotY < 0 || hotX >= width || hotY >= height) return nullptr;
    // The surface borrows the caller's pixels instead of copying them, so `argb` has to outlive
    // it; it is freed before this function returns. A row takes four bytes a pixel, 128 for a
    // width of 32.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

// SDL wants the width of such a cursor to be a multiple of 8, which kSize has to respect.
SDL_Cursor* SdlCursorManager::NewMonochromeCursor(const BuiltInCursorBits& bits) {
    if (!IsVideoRunning()) return nullptr;
    return SDL_CreateCursor(bits.mData, bits.mMask, BuiltInCursorBits::kSize, BuiltInCursorBits::kSize, bits.mHotX,
                            bits.mHotY);
}

SDL_Cursor* SdlCursorManager::NewSystemCursor(int sdlSystemCursor) {
    if (!IsVideoRunning()) return nullptr;
    return SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(sdlSystemCursor));
}

void SdlCursorManager::FreeCursor(SDL_Cursor* cursor) {
    // SDL frees its cursors itself when video stops; it ignores one it does not know.
    if (cursor != nullptr && IsVideoRunning()) SDL_FreeCursor(cursor);
}

void SdlCursorManager::ApplyCursor(SDL_Cursor* cursor) {
    if (IsVideoRunning()) SDL_SetCursor(cursor);
}

void SdlCursorManager::ShowPointer(bool shown) {
    if (IsVideoRunning()) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

// SDL_QUERY reads the state without changing it. Without video the pointer counts as hidden.
bool SdlCursorManager::IsPointerShown() {
    return IsVideoRunning() && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

}  // namespace Kelm
