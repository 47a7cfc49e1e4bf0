#pragma once
// The two titles one executable serves, and the text of "./game.ini" that picks
// one: its first line, which must equal the title exactly.
#include <string>

// 0 "Morvane Tovin", 1 "Quister Lodes".
inline constexpr int kTitleMorvane = 0;
inline constexpr int kTitleQuister = 1;

// The whole file through the file layer, cut before the first CR LF (or to the
// bytes read when there is none), then trailing blanks, tabs, CRs and LFs
// removed. False when the file is absent or cannot be read.
bool ReadTextFile(std::string& out, const std::string& path);
// "Morvane Tovin" 0, "Quister Lodes" 1, anything else -1 (exact comparison).
int ParseGameModeTitle(const std::string& text);
// The title the file at the path picks (ReadTextFile, then ParseGameModeTitle);
// -1 with the reason in why, a text that names the file ("game.ini: ...").
int ReadGameModeFile(const std::string& path, std::string& why);
// The title of an index; empty for any other.
std::string GameModeTitle(int index);
// "Level_%02d" (level 3 gives "Level_03", 123 gives "Level_123").
std::string FormatLevelName(int level);
