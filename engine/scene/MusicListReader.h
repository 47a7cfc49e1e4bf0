#pragma once
// Reads a music list: a scene file whose "_root" clip holds the sets (see
// engine/sound/MusicInterface.h). Handed to the music player with
// SetMusicListReader.
#include <string>

#include "engine/sound/MusicInterface.h"

namespace Kelm {

// False when the file cannot be read as a scene or has no "_root".
bool ReadMusicListScene(const std::string& file, MusicListNode& root);

}  // namespace Kelm
