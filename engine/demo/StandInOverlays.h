#pragma once
// The title screen's overlay screens: a widget over the whole screen that owns a
// screen registry (engine/adventure/Screens.h) as the game's scene logic will,
// hands it its widget container (itself) and a button factory of the scene
// logic's kind, updates the screens and draws them over the controls. The layer
// itself takes no click: only the screens' own widgets do, while shown.
#include <boost/shared_ptr.hpp>

#include "engine/adventure/Screens.h"
#include "engine/widgets/Widget.h"

namespace Kelm {
class ButtonEx;
class ButtonListener;
class cFadingSceneScreen;
}  // namespace Kelm

class StandInOverlays : public Kelm::Widget {
public:
    // The name of the notes screen, and its scene file (data/properties/demo/).
    static constexpr const char* kNotesScreen = "Notes";
    static constexpr const char* kNotesScene = "properties/demo/Notes.xml";
    // Seconds a showing of the notes lasts when nobody clicks.
    static constexpr float kNotesHideDelay = 8.0f;

    // The listener gets the presses of the buttons made here; it must outlive the layer.
    explicit StandInOverlays(Kelm::ButtonListener* listener);
    ~StandInOverlays() override;

    // A button for the three image ids (none may be null) and the button id,
    // with the listener, its hit mask on, the size of the first image when it
    // names one, and added to this layer: what the scene logic's CreateButton does.
    boost::shared_ptr<Kelm::ButtonEx> CreateButton(const char* image, const char* overImage, const char* downImage,
                                                   int id);

    // Registers the notes screen (reading its scene the first time; a known name
    // runs its Init again, as the hint panel does for every hint), brings the
    // layer and the screens' widgets to the front and fades the notes in.
    void ShowNotes();
    // Null until the notes were first shown.
    Kelm::cFadingSceneScreen* GetNotes() const;

    Kelm::ScreenRegistry& GetScreens() { return mScreens; }

    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;

private:
    Kelm::ButtonListener* mListener;  // not owned
    Kelm::ScreenRegistry mScreens;
};
