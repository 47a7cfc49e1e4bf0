#include "engine/demo/StandInOverlays.h"

#include "engine/core/Services.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ButtonEx.h"

using namespace Kelm;

StandInOverlays::StandInOverlays(ButtonListener* listener)
    : mListener(listener),
      mScreens(this, [this](const char* image, const char* overImage, const char* downImage, int id) {
          return CreateButton(image, overImage, downImage, id);
      }) {
    // Clicks pass through the layer to the controls under it.
    SetMouseVisible(false);
}

StandInOverlays::~StandInOverlays() = default;

boost::shared_ptr<ButtonEx> StandInOverlays::CreateButton(const char* image, const char* overImage,
                                                          const char* downImage, int id) {
    const std::string normal = image ? image : "", over = overImage ? overImage : "", down = downImage ? downImage : "";
    boost::shared_ptr<ButtonEx> button(new ButtonEx(id, mListener));
    button->SetImages(normal, over, down, std::string());
    button->SetUseHitMask(true);
    const boost::shared_ptr<ResourceManager> rm = GetResourceManager();
    if (Image* picture = !normal.empty() && rm ? rm->GetImagePtr(normal) : nullptr)
        button->ResizeButton(0, 0, picture->GetWidth(), picture->GetHeight());
    AddWidget(button.get());
    return button;
}

void StandInOverlays::ShowNotes() {
    boost::shared_ptr<cScreen> notes = mScreens.GetScreen(kNotesScreen);
    if (!notes) {
        boost::shared_ptr<cFadingSceneScreen> made(new cFadingSceneScreen);
        made->scene = Scene::Create();
        // A broken file has said why on stderr; the screen then shows nothing and
        // still hides on a click.
        made->scene->Load(kNotesScene);
        made->hideDelay = kNotesHideDelay;
        notes = made;
    }
    notes = mScreens.AddScreen(kNotesScreen, notes);
    // Over every control, also those added to the screen after this layer.
    if (WidgetContainer* parent = GetParent()) parent->BringToFront(this);
    mScreens.RaiseAll();
    notes->Show();
}

cFadingSceneScreen* StandInOverlays::GetNotes() const {
    return dynamic_cast<cFadingSceneScreen*>(mScreens.GetScreen(kNotesScreen).get());
}

void StandInOverlays::Update(float step) {
    // Covers its screen, so that redrawing it redraws what lies under the notes.
    if (WidgetContainer* parent = GetParent())
        if (GetWidth() != parent->GetWidth() || GetHeight() != parent->GetHeight())
            Resize(0.0f, 0.0f, parent->GetWidth(), parent->GetHeight());
    mScreens.UpdateAll(step);
    SetDirty();
}

void StandInOverlays::Draw(Graphics* g) {
    Widget::Draw(g);
    mScreens.DrawAll(g);
}
