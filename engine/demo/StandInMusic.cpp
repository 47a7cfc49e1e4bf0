/*
 * Loads the demo's music list first and then starts the menu set, which is looked up by name.
 */
#include "engine/demo/StandInMusic.h"

#include "engine/shell/System.h"
#include "engine/sound/MusicInterface.h"
#include "engine/demo/StandInResources.h"

void StartStandInMusic() {
    const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface();
    if (!music) return;
    music->LoadMusicList("properties\\MusicSetList.xml");
    music->PlayMusicSet(kMusicSetMenu);
}
