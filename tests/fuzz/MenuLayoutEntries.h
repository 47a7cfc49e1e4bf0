#pragma once
// A menu layout as an entry point over one file, for the corpus replay test and
// the libFuzzer target: the file is loaded as a screen's layout, every
// "...Button" variable becomes a button, and each button is driven once through
// the screen's notifications and its own operations.
#include <string>

#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

inline Outcome ReadMenuLayout(const std::string& path) {
    Outcome outcome;
    const boost::shared_ptr<TMenuBase> screen = TMenuBase::Create(boost::shared_ptr<IMenuOwner>(), path);
    outcome.accepted = Scene::Load(screen->GetLayoutScene(), path);
    if (!outcome.accepted) {
        outcome.error = "Menu layout: the file " + path + " was refused";
        return outcome;
    }
    screen->CreateLayoutButtons();
    const TMenuBase::ButtonList buttons = screen->GetButtons();
    for (const TButtonPtr& button : buttons) {
        screen->ButtonMouseEnter(button->mId);
        screen->ButtonPress(button->mId, 0, 1);
        screen->ButtonMouseDrag(button->mId, 3, 4);
        screen->ButtonDepress(button->mId, 0);
        screen->ButtonMouseLeave(button->mId);
        button->SetEnabled(!button->IsEnabled());
        button->ToggleChecked();
        button->SetEnabled(true);
        button->SetSliderValue(button->GetSliderValue() + 0.5f);
        button->SetText(std::wstring(L"x"));
        SetButtonState("Focus", button, TButtonDone());
    }
    screen->GetLayoutScene()->Update(0.5f);
    for (const TButtonPtr& button : buttons) screen->RemoveButton(button);
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
