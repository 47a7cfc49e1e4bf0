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

// True when the content's kind (or a kind it derives from) has a
// SetWorldTransform of its own. The base one does nothing, so a holder may
// leave the others untold and skip working out the matrix for them: most of
// a layout's leaves hold values and boxes, which ignore it. Read from the
// content's table of operations, so a new kind needs no mark of its own.
bool TakesWorldTransform(const TClipContent& content);
// The same for Render and Update: a walk passes a content without its own by,
// without working out its matrix or reading the content.
bool RendersItself(const TClipContent& content);
bool UpdatesItself(const TClipContent& content);

class TTimeUpdatable : public TClipContent {};
class TRenderable : public TTimeUpdatable {};
class TUpdatable : public TRenderable {};

}  // namespace Kelm
