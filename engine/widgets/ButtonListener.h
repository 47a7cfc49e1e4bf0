#pragma once
// What a button reports, under its integer id, to the object that made it (a
// screen). Every operation but ButtonDepress has a default; the press defaults
// pass on to the shorter forms, so a listener overrides the one it needs.
namespace Kelm {

class ButtonListener {
public:
    virtual ~ButtonListener() = default;

    // At once on a press; button 0 left, 1 right, 2 middle; clicks 2 for a double click.
    virtual void ButtonPress(int id, int /*button*/, int clicks) { ButtonPress(id, clicks); }
    virtual void ButtonPress(int id, int /*clicks*/) { ButtonPressId(id); }
    virtual void ButtonPressId(int /*id*/) {}
    // The release, only when the mouse is still over the button: the click that
    // screens act on.
    virtual void ButtonDepress(int id, int button) = 0;
    // Once per frame while the button is held down with the mouse over it.
    virtual void ButtonDownTick(int /*id*/) {}
    virtual void ButtonMouseEnter(int /*id*/) {}
    virtual void ButtonMouseLeave(int /*id*/) {}
    virtual void ButtonMouseMove(int /*id*/, int /*x*/, int /*y*/) {}
    virtual void ButtonMouseDrag(int /*id*/, int /*x*/, int /*y*/) {}
};

}  // namespace Kelm
