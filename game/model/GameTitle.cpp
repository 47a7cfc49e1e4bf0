#include "game/model/GameTitle.h"

#include <cstdio>

#include "engine/io/PakInterface.h"

namespace {

const char* const kTitles[] = {"Morvane Tovin", "Quister Lodes"};

}  // namespace

bool ReadTextFile(std::string& out, const std::string& path) {
    out.clear();
    if (!Kelm::PakFileExists(path.c_str())) return false;
    // As bytes: the file layer's text mode drops every CR, and the CR LF line end
    // must be seen.
    Kelm::PakFileHandle* file = Kelm::PakFOpen(path.c_str(), "rb");
    if (file == nullptr) return false;
    // The size of a regular file (or archive entry) only: a folder opens for
    // reading, and a tell at its end is no size at all.
    const int64_t size = Kelm::PakFSize(file);
    if (size < 0) {
        Kelm::PakFClose(file);
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    const size_t read = size > 0 ? Kelm::PakFRead(&text[0], 1, text.size(), file) : 0;
    Kelm::PakFClose(file);
    text.resize(read);
    const size_t crlf = text.find("\r\n");
    if (crlf != std::string::npos) text.resize(crlf);
    const size_t last = text.find_last_not_of(" \t\r\n");
    text.resize(last == std::string::npos ? 0 : last + 1);
    out = text;
    return true;
}

int ParseGameModeTitle(const std::string& text) {
    for (int i = 0; i < 2; ++i)
        if (text == kTitles[i]) return i;
    return -1;
}

int ReadGameModeFile(const std::string& path, std::string& why) {
    why.clear();
    std::string text;
    if (!ReadTextFile(text, path)) {
        why = Kelm::PakFileExists(path.c_str()) ? "game.ini: cannot be read" : "game.ini: is missing";
        return -1;
    }
    const int mode = ParseGameModeTitle(text);
    if (mode == -1) why = "game.ini: its first line names no title";
    return mode;
}

std::string GameModeTitle(int index) { return index == 0 || index == 1 ? kTitles[index] : std::string(); }

std::string FormatLevelName(int level) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "Level_%02d", level);
    return buffer;
}
