#pragma once
// The single point through which keyboard and mouse input reaches the engine. It
// keeps the state any code may query (held keys, modifiers). Key codes are
// Windows virtual-key codes (16 Shift, 17 Ctrl, 18 Alt).
#include <algorithm>
#include <vector>

namespace Kelm {

class InputManager {
public:
    enum { kKeyTab = 9, kKeyEnter = 13, kKeyShift = 16, kKeyControl = 17, kKeyAlt = 18 };

    virtual ~InputManager() = default;

    // A key is held once however often it repeats.
    virtual void KeyDown(int key) {
        if (!IsKeyDown(key)) mHeldKeys.push_back(key);
    }
    virtual void KeyUp(int key) { mHeldKeys.erase(std::remove(mHeldKeys.begin(), mHeldKeys.end(), key), mHeldKeys.end()); }

    virtual bool IsKeyDown(int key) { return std::find(mHeldKeys.begin(), mHeldKeys.end(), key) != mHeldKeys.end(); }
    virtual bool IsAltDown() { return IsKeyDown(kKeyAlt); }
    virtual bool IsCtrlDown() { return IsKeyDown(kKeyControl); }
    virtual bool IsShiftDown() { return IsKeyDown(kKeyShift); }

protected:
    std::vector<int> mHeldKeys;  // in the order they went down
};

}  // namespace Kelm
