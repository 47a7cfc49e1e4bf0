#pragma once
// The player's journal of an adventure game: for every location whether it was
// discovered and completed, and the numbered notes collected. All of it lives
// in the current player profile's named values; the notebook only reads them,
// so a reload rebuilds it from the profile at any moment. The application
// reloads it when the current profile changes and after the current profile
// was saved.
//
// The same unit holds the application's particle holder: one particle system
// the application updates and draws every frame.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

namespace PFX {
class pfxParticleSystem;
}

namespace Kelm {

class Graphics;

struct NotebookLocation {
    std::string name;  // as used in the profile keys
    int value = 0;     // the owner's; the notebook neither reads nor writes it
    bool discovered = false;
    bool completed = false;
};

struct NotebookNote {
    int type = 0;
    int location = 0;
    std::string name;
    std::wstring content;
};

class LocationNotebook {
public:
    // Profile keys; %s the location's name, %d the note's index from 0.
    static const char* const kDiscoveredKey;  // "NOTEBOOK_LOC_DISCOV_"
    static const char* const kCompletedKey;   // "NOTEBOOK_LOC_COMPL_"

    // The owner's locations, in its order; the notebook never adds or removes one.
    std::vector<NotebookLocation>& GetLocations() { return mLocations; }
    const std::vector<NotebookLocation>& GetLocations() const { return mLocations; }
    void AddLocation(const std::string& name, int value = 0);
    const std::vector<NotebookNote>& GetNotes() const { return mNotes; }

    // Every location's flags and the whole note list from the current profile;
    // without a current profile every flag is cleared and the notes emptied.
    void LoadFromProfile();
    // True, with the note filled, when the current profile holds a note of that
    // index (its name present and not "empty").
    bool LoadNote(int index, NotebookNote& note) const;

    int GetDiscoveredCount() const;

private:
    std::vector<NotebookLocation> mLocations;
    std::vector<NotebookNote> mNotes;
};

// One particle system the application updates and draws every frame.
class AppParticleHolder {
public:
    void SetSystem(const boost::shared_ptr<PFX::pfxParticleSystem>& system) { mSystem = system; }
    const boost::shared_ptr<PFX::pfxParticleSystem>& GetSystem() const { return mSystem; }
    // Both do nothing without a system.
    void Update(float dt);
    void Render(Graphics* g);

private:
    boost::shared_ptr<PFX::pfxParticleSystem> mSystem;
};

}  // namespace Kelm
