/*
 * Loads the music list, then starts the menu set from it; the order matters because the list
 * defines the set.
 */
#include "game/app/StandInMusic.h"

#include "engine/shell/System.h"
#include "engine/sound/MusicInterface.h"
#include "game/app/StandInResources.h"

void StartStandInMusic() {
    const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface();
    if (!music) return;
    music->LoadMusicList("properties\\MusicSetList.xml");
    music->PlayMusicSet(kMusicSetMenu);
}
