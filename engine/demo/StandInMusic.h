#pragma once
// The stand-in application's music: the demo music list, its set "Menu" started
// once the application has started. Its tracks are the manifests' music records.

// Reads "properties\MusicSetList.xml" and plays the set "Menu"; nothing without a
// music interface.
void StartStandInMusic();
