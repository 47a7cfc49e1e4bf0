#include "game/app/StandInMusic.h"

#include "engine/shell/System.h"
#include "engine/sound/MusicInterface.h"

bool StandInMusicFile(const std::string& resourceId, std::string& file) {
    if (resourceId == "MUSIC_MENU") {
        file = "music/menu";
    } else if (resourceId == "MUSIC_GAME") {
        file = "music/game";
    } else {
        return false;
    }
    return true;
}

void StartStandInMusic() {
    const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface();
    if (!music) return;
    music->SetResourceLookup(&StandInMusicFile);
    music->LoadMusicList("properties\\MusicSetList.xml");
    music->PlayMusicSet("Menu");
}
