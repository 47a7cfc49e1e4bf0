#pragma once
// The stand-in application's music: the demo music list, its set "Menu" started
// once the application has started. The demo data has no resource manifests yet,
// so the music resource ids are mapped to their files here; once the manifests
// define them, the resource manager's lookup takes over and this map goes.
#include <string>

// The demo file of a music resource id; false for an id the demo does not have.
bool StandInMusicFile(const std::string& resourceId, std::string& file);

// Reads "properties\MusicSetList.xml" and plays the set "Menu"; nothing without a
// music interface.
void StartStandInMusic();
