#pragma once
// What a clip holds, draws or advances: the root of every clip content, with
// its eight virtual operations in their fixed order, and the three empty levels
// through which holders say whether they expect something drawable or
// something that also advances with time.
#include "engine/core/Color.h"

namespace Kelm {

class Graphics;
class KelmMatrix3;

class TClipContent {
public:
    virtual ~TClipContent() = default;
    // The byte distance from this object to the address.
    virtual int OffsetOf(const void* address) const {
        return static_cast<int>(static_cast<const char*>(address) - reinterpret_cast<const char*>(this));
    }
    // A new heap copy, or null when the content cannot be copied.
    virtual TClipContent* Clone() = 0;
    virtual void Reserved() {}
    // Draws with the holder's world matrix combined with the caller's.
    virtual void Render(Graphics* /*g*/, const KelmMatrix3& /*m*/) {}
    // The holder's effective colour changed.
    virtual void SetColor(const Color& /*c*/) {}
    virtual void Update(float /*dt*/) {}
    // The holder's world matrix is now world.
    virtual void SetWorldTransform(const KelmMatrix3& /*world*/) {}
};

// Which of the operations a walk calls the content's kind (or a kind it
// derives from) has of its own. The base ones do nothing, so a holder may pass
// the others by: leave them untold of their world matrix and skip working it
// out (most of a layout's leaves hold values and boxes, which ignore it), and
// neither draw nor advance them. Read from the content's table of operations,
// so a new kind needs no mark of its own.
enum OwnOperation : unsigned { kOwnWorldTransform = 1u, kOwnRender = 2u, kOwnUpdate = 4u };
unsigned OwnOperations(const TClipContent& content);
inline bool TakesWorldTransform(const TClipContent& content) {
    return (OwnOperations(content) & kOwnWorldTransform) != 0;
}
inline bool RendersItself(const TClipContent& content) { return (OwnOperations(content) & kOwnRender) != 0; }
inline bool UpdatesItself(const TClipContent& content) { return (OwnOperations(content) & kOwnUpdate) != 0; }

class TTimeUpdatable : public TClipContent {};
class TRenderable : public TTimeUpdatable {};
class TUpdatable : public TRenderable {};

}  // namespace Kelm
