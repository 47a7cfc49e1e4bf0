/*
 * Gives one name to each string that the screens share with the data files, so that a misspelt
 * constant stops the build where a misspelt literal would only fail at run time. The constants are
 * inline, so each source file that includes the header refers to the same object. Screens pass
 * them to the text, image, sound and effect calls, and the three functions at the end return them
 * as lists. Changing a value here means changing the matching entry in the data as well.
 */
#pragma once
// The resource ids, groups and texts the stand-in screens use. The demo's
// manifests (data/properties/) define every one of them; the lists at the end
// let a check walk them all.
#include <string>
#include <vector>

// ---- Groups and atlas sets ----

inline constexpr const char* kGroupInit = "Init";
// StandInScreen asks for this group, together with the Title atlas set, in GetResourceGroups; its
// pictures depend on both being named there.
inline constexpr const char* kGroupTitleScreen = "TitleScreen";
inline constexpr const char* kGroupGameScreen = "GameScreen";
inline constexpr const char* kGroupLayoutScreen = "LayoutScreen";
inline constexpr const char* kAtlasSetTitle = "Title";

// ---- Fonts, sounds, music sets ----

inline constexpr const char* kFontDefault = "FONT_DEFAULT";
inline constexpr const char* kSoundClick = "SOUND_CLICK";
// Started each time the title screen is activated, so it also comes back when that screen is
// activated again.
inline constexpr const char* kMusicSetMenu = "Menu";
inline constexpr const char* kMusicSetGame = "Game";

// ---- Images ----

inline constexpr const char* kImageCursor = "IMAGE_CURSOR";
inline constexpr const char* kImageLoadingSpinner = "IMAGE_LOADING_SPINNER";
inline constexpr const char* kImageLoadingBar = "IMAGE_LOADING_BAR";
inline constexpr const char* kImageLoadingFrame = "IMAGE_LOADING_FRAME";

inline constexpr const char* kImageTitleBackground = "IMAGE_TITLE_BACKGROUND";
inline constexpr const char* kImageTitleButton = "IMAGE_TITLE_BUTTON";
inline constexpr const char* kImageTitleButtonOver = "IMAGE_TITLE_BUTTON_OVER";
inline constexpr const char* kImageTitleButtonDown = "IMAGE_TITLE_BUTTON_DOWN";
inline constexpr const char* kImageTitleButtonDisabled = "IMAGE_TITLE_BUTTON_DISABLED";
// Serves twice on the title screen: as the round button's picture and as its hit mask. A new
// picture therefore changes where the button can be clicked.
inline constexpr const char* kImageTitleRound = "IMAGE_TITLE_ROUND";
inline constexpr const char* kImageTitleRoundOver = "IMAGE_TITLE_ROUND_OVER";
inline constexpr const char* kImageTitleStar = "IMAGE_TITLE_STAR";
// Drawn stretched to 480 by 120, so a replacement of another shape than 4 to 1 would look
// distorted.
inline constexpr const char* kImageTitleBanner = "IMAGE_TITLE_BANNER";
// Drawn as a square of 150 behind each format sample.
inline constexpr const char* kImageTitlePanel = "IMAGE_TITLE_PANEL";

// One picture per image format the engine reads.
inline constexpr const char* kImageDemoPng = "IMAGE_DEMO_BADGE";
// The title screen labels this sample "JPEG + mask", so a replacement should keep a mask for the
// label to stay true.
inline constexpr const char* kImageDemoJpeg = "IMAGE_DEMO_WINDOW";
inline constexpr const char* kImageDemoTga = "IMAGE_DEMO_STRIPES";
inline constexpr const char* kImageDemoGif = "IMAGE_DEMO_SPRITE";
// A path on purpose, with no file behind it: the image shows its placeholder.
inline constexpr const char* kImageDemoMissingPath = "images/demo/NoSuchPicture";

inline constexpr const char* kImageGameBackdrop = "IMAGE_GAME_BACKDROP";
// StandInImageIds makes its tile ids from this count, so raising it to 17 makes IMAGE_GAME_TILE17
// a required image.
inline constexpr int kGameTileCount = 16;
// "IMAGE_GAME_TILE01" to "IMAGE_GAME_TILE16" for 1 to 16.
std::string GameTileId(int number);

// ---- Layouts (scene files) ----

inline constexpr const char* kLayoutDemo = "layouts/Layout.xml";
inline constexpr const char* kLayoutBroken = "layouts/Broken.xml";

// ---- Particle effects (group "Init"; descriptions and textures in particles/) ----

inline constexpr const char* kParticleSparks = "PARTICLE_SPARKS";  // a click's burst
inline constexpr const char* kParticleSmoke = "PARTICLE_SMOKE";    // a grey puff
inline constexpr const char* kParticleGlow = "PARTICLE_GLOW";      // endless, with a start sound

// ---- Texts (the text tables, properties/localized/) ----

inline constexpr const char* kTextCaption = "COMMON_TITLE";
inline constexpr const char* kTextSubtitle = "TITLE_SUBTITLE";
// The texts below are keys into the tables. Most are looked up with StandInText before they are
// drawn, so a key never belongs in a label directly.
inline constexpr const char* kTextPlay = "TITLE_PLAY";
inline constexpr const char* kTextTrophies = "TITLE_TROPHIES";
inline constexpr const char* kTextQuit = "TITLE_QUIT";
inline constexpr const char* kTextLayouts = "TITLE_LAYOUTS";
// The title screen replaces the first %s only; a translation without it is shown unchanged and
// loses the name.
inline constexpr const char* kTextWelcome = "TITLE_WELCOME";  // one %s: the name
// Used both as the round button's label and in the line that counts its clicks, so the two stay
// alike in every language.
inline constexpr const char* kTextOk = "COMMON_OK";
inline constexpr const char* kTextContinue = "COMMON_CONTINUE";
inline constexpr const char* kTextBack = "COMMON_BACK";
inline constexpr const char* kTextLoading = "LOADING_TEXT";
// Handed to the Play button as an id and not as a text; it becomes that button's hint.
inline constexpr const char* kTextPlayHint = "LOADING_TIP_1";
inline constexpr const char* kTextLoadingTip = "LOADING_TIP_2";

// The players panel and the notes (its scene file names its own texts and frame pictures).
inline constexpr const char* kTextPlayersTitle = "PLAYERS_TITLE";
inline constexpr const char* kTextPlayersNew = "PLAYERS_NEW";
inline constexpr const char* kTextPlayersSelect = "PLAYERS_SELECT";
inline constexpr const char* kTextPlayersDelete = "PLAYERS_DELETE";
inline constexpr const char* kTextPlayersNone = "PLAYERS_NONE";
// This and the three CANNOT texts are status lines, set through the panel's Fail and cleared by
// the next action that succeeds or by choosing a row.
inline constexpr const char* kTextPlayersNeedName = "PLAYERS_NEED_NAME";
inline constexpr const char* kTextPlayersCannotCreate = "PLAYERS_CANNOT_CREATE";
inline constexpr const char* kTextPlayersCannotSelect = "PLAYERS_CANNOT_SELECT";
inline constexpr const char* kTextPlayersCannotDelete = "PLAYERS_CANNOT_DELETE";
inline constexpr const char* kTextNotes = "TITLE_NOTES";
inline constexpr const char* kTextNotesTitle = "NOTES_TITLE";
inline constexpr const char* kTextNotesText = "NOTES_TEXT";
inline constexpr const char* kImageNotesBorder = "IMAGE_NOTES_BORDER";
inline constexpr const char* kImageNotesCorner = "IMAGE_NOTES_CORNER";

// ---- The adventure demo (group "AdventureScreen", properties/demo/) ----

inline constexpr const char* kGroupAdventureScreen = "AdventureScreen";
// A file path like the layouts, so it is in no id list either.
inline constexpr const char* kAdventureScene = "properties/demo/Adventure.xml";
inline constexpr const char* kImageAdventureLamp = "IMAGE_ADVENTURE_LAMP";
inline constexpr const char* kImageAdventureLampLight = "IMAGE_ADVENTURE_LAMP_LIGHT";
inline constexpr const char* kImageAdventureChest = "IMAGE_ADVENTURE_CHEST";
inline constexpr const char* kImageAdventureFountain = "IMAGE_ADVENTURE_FOUNTAIN";
inline constexpr const char* kImageAdventureWindow = "IMAGE_ADVENTURE_WINDOW";
inline constexpr const char* kImageAdventureWindowGlow = "IMAGE_ADVENTURE_WINDOW_GLOW";
inline constexpr const char* kImageAdventureKey = "IMAGE_ADVENTURE_KEY";
inline constexpr const char* kImageAdventureDoor = "IMAGE_ADVENTURE_DOOR";
inline constexpr const char* kImageAdventureDoorOpen = "IMAGE_ADVENTURE_DOOR_OPEN";
inline constexpr const char* kImageAdventureStone = "IMAGE_ADVENTURE_STONE";
inline constexpr const char* kImageAdventureCoin = "IMAGE_ADVENTURE_COIN";
inline constexpr const char* kImageAdventureCup = "IMAGE_ADVENTURE_CUP";
inline constexpr const char* kImageAdventureStrike = "IMAGE_ADVENTURE_STRIKE";
inline constexpr const char* kImageAdventurePointer = "IMAGE_ADVENTURE_POINTER";
inline constexpr const char* kImageAdventurePointerOver = "IMAGE_ADVENTURE_POINTER_OVER";
inline constexpr const char* kTextAdventureTitle = "ADVENTURE_TITLE";
inline constexpr const char* kTextAdventureLamp = "ADVENTURE_LAMP";
inline constexpr const char* kTextAdventureChest = "ADVENTURE_CHEST";
inline constexpr const char* kTextAdventureChestHint = "ADVENTURE_CHEST_HINT";
inline constexpr const char* kTextAdventureFountain = "ADVENTURE_FOUNTAIN";
inline constexpr const char* kTextAdventureWindow = "ADVENTURE_WINDOW";
inline constexpr const char* kTextAdventureKey = "ADVENTURE_KEY";
inline constexpr const char* kTextAdventureLock = "ADVENTURE_LOCK";
inline constexpr const char* kTextAdventureStone = "ADVENTURE_STONE";
inline constexpr const char* kTextAdventureCoin = "ADVENTURE_COIN";
inline constexpr const char* kTextAdventureCup = "ADVENTURE_CUP";
inline constexpr const char* kTextAdventureHint = "ADVENTURE_HINT";
inline constexpr const char* kTextAdventureDoorway = "ADVENTURE_DOORWAY";
inline constexpr const char* kTextAdventureDoorwayHint = "ADVENTURE_DOORWAY_HINT";
// Labels the title screen's button that opens the adventure, while ADVENTURE_TITLE is a separate
// text.
inline constexpr const char* kTextAdventure = "TITLE_ADVENTURE";
// The value put in has the form "3 / 7", so the translation supplies only the words around it.
inline constexpr const char* kTextLocations = "TITLE_LOCATIONS";  // one %s: discovered of all

// ---- Every id, for the check that the data defines them ----

std::vector<std::string> StandInImageIds();
std::vector<std::string> StandInTextIds();
std::vector<std::string> StandInParticleIds();
