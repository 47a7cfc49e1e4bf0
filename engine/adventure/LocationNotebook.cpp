/*
 * Rebuilds the notebook from the current profile's named values. Locations must be added first,
 * since LoadFromProfile looks up flags just for names already in the list, while notes are found
 * by counting indices up until LoadNote fails. At the end stands a small holder that forwards
 * update and draw calls to its particle system.
 */
#include "engine/adventure/LocationNotebook.h"

#include <string>

#include "engine/animation/ParticleSystem.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"

namespace Kelm {

const char* const LocationNotebook::kDiscoveredKey = "NOTEBOOK_LOC_DISCOV_";
const char* const LocationNotebook::kCompletedKey = "NOTEBOOK_LOC_COMPL_";

namespace {

const char* const kNoNote = "empty";

// Index 3 and field NAME give NOTEBOOK_NOTE_3_NAME.
std::string NoteKey(int index, const char* field) {
    return "NOTEBOOK_NOTE_" + std::to_string(index) + "_" + field;
}

}  // namespace

void LocationNotebook::AddLocation(const std::string& name, int value) {
    NotebookLocation location;
    location.name = name;
    location.value = value;
    mLocations.push_back(location);
}

void LocationNotebook::LoadFromProfile() {
    const boost::shared_ptr<PlayerProfile> profile = GetCurrentPlayerProfile();
    for (NotebookLocation& location : mLocations) {
        bool discovered = false, completed = false;
        // A damaged value reads as its default, as an absent one does.
        if (profile) {
            // The key is prefix plus name: a location named attic reads NOTEBOOK_LOC_DISCOV_attic.
            profile->TryGetBool(kDiscoveredKey + location.name, discovered, false);
            profile->TryGetBool(kCompletedKey + location.name, completed, false);
        }
        location.discovered = discovered;
        location.completed = completed;
    }
    mNotes.clear();
    if (!profile) return;
    // The first missing index ends the list: with notes 0, 1 and 3 stored, 3 is not loaded.
    for (int index = 0;; ++index) {
        NotebookNote note;
        if (!LoadNote(index, note)) break;
        mNotes.push_back(note);
    }
}

bool LocationNotebook::LoadNote(int index, NotebookNote& note) const {
    const boost::shared_ptr<PlayerProfile> profile = GetCurrentPlayerProfile();
    if (!profile) return false;
    std::string name;
    // An absent name reads as the marker, so one comparison covers both cases; the note is
    // untouched up to here.
    profile->TryGetString(NoteKey(index, "NAME"), name, kNoNote);
    if (name == kNoNote) return false;
    note.name = name;
    profile->TryGetInt(NoteKey(index, "TYPE"), note.type, 0);
    profile->TryGetInt(NoteKey(index, "LOC"), note.location, 0);
    profile->TryGetWString(NoteKey(index, "CONTENT"), note.content, L"empty");
    return true;
}

int LocationNotebook::GetDiscoveredCount() const {
    int count = 0;
    for (const NotebookLocation& location : mLocations)
        if (location.discovered) ++count;
    return count;
}

void AppParticleHolder::Update(float dt) {
    if (mSystem) mSystem->Update(dt);
}

void AppParticleHolder::Render(Graphics* g) {
    if (mSystem) mSystem->Render(g);
}

}  // namespace Kelm
