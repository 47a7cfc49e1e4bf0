/*
 * Gathers the header's constants into lists by kind, so that a caller can walk them without naming
 * each one. The lists are written by hand: a constant added to the header is not covered until it
 * is added here too. Only the game tiles are generated, from kGameTileCount through GameTileId.
 */
#include "engine/demo/StandInResources.h"

#include "engine/core/StringUtils.h"

// Pads to two digits: 7 gives IMAGE_GAME_TILE07 and 16 gives IMAGE_GAME_TILE16.
std::string GameTileId(int number) { return Kelm::FormatString("IMAGE_GAME_TILE%02d", number); }

std::vector<std::string> StandInImageIds() {
    // kImageDemoMissingPath is left out, as it is a path with no picture behind it and a check
    // would fail on it.
    std::vector<std::string> ids = {
        kImageCursor,          kImageLoadingSpinner,    kImageLoadingBar,       kImageLoadingFrame,
        kImageTitleBackground, kImageTitleButton,       kImageTitleButtonOver,  kImageTitleButtonDown,
        kImageTitleButtonDisabled, kImageTitleRound,    kImageTitleRoundOver,   kImageTitleStar,
        kImageTitleBanner,     kImageTitlePanel,        kImageDemoPng,          kImageDemoJpeg,
        kImageDemoTga,         kImageDemoGif,           kImageGameBackdrop,
        kImageNotesBorder,     kImageNotesCorner};
    // Counts from 1 up to and including kGameTileCount, to match the numbers in the ids.
    for (int n = 1; n <= kGameTileCount; ++n) ids.push_back(GameTileId(n));
    ids.insert(ids.end(), {kImageAdventureLamp, kImageAdventureLampLight, kImageAdventureChest,
                           kImageAdventureFountain, kImageAdventureWindow, kImageAdventureWindowGlow,
                           kImageAdventureKey, kImageAdventureDoor, kImageAdventureDoorOpen, kImageAdventureStone,
                           kImageAdventureCoin, kImageAdventureCup, kImageAdventureStrike, kImageAdventurePointer,
                           kImageAdventurePointerOver});
    return ids;
}

// Holds ids, not the translated texts; the order carries no meaning for the screens, which use the
// constants directly.
std::vector<std::string> StandInTextIds() {
    return {kTextCaption, kTextSubtitle, kTextPlay,  kTextTrophies, kTextQuit,        kTextWelcome,
            kTextOk,        kTextContinue, kTextBack,  kTextLoading,  kTextPlayHint,    kTextLoadingTip, kTextLayouts,
            kTextPlayersTitle, kTextPlayersNew, kTextPlayersSelect, kTextPlayersDelete, kTextPlayersNone,
            kTextPlayersNeedName, kTextPlayersCannotCreate, kTextPlayersCannotSelect, kTextPlayersCannotDelete,
            kTextNotes, kTextNotesTitle, kTextNotesText,
            kTextAdventureTitle, kTextAdventureLamp, kTextAdventureChest, kTextAdventureChestHint,
            kTextAdventureFountain, kTextAdventureWindow, kTextAdventureKey, kTextAdventureLock, kTextAdventure,
            kTextAdventureStone, kTextAdventureCoin, kTextAdventureCup, kTextAdventureHint, kTextAdventureDoorway,
            kTextAdventureDoorwayHint,
            kTextLocations};
}

std::vector<std::string> StandInParticleIds() { return {kParticleSparks, kParticleSmoke, kParticleGlow}; }
