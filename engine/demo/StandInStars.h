#pragma once
// The title's stars as a clip tree built in code: a star on each side of the
// banner, each turned by a command and carrying three small stars that circle
// with it (they follow its matrix); the command also fades the whole tree's
// colour in and out, which reaches every star through the clips.
#include <boost/shared_ptr.hpp>

#include "engine/scene/Command.h"

namespace Kelm {
class Clip;
class Graphics;
}  // namespace Kelm

class StandInStars {
public:
    // The two big stars' centres, relative to the tree's origin.
    StandInStars(float leftX, float rightX, float y);

    // The tree's origin, in the screen's coordinates.
    void SetOrigin(float x, float y);
    // The turning command, then the tree.
    void Update(float step);
    void Draw(Kelm::Graphics* g);
    const boost::shared_ptr<Kelm::Clip>& GetRoot() const { return mRoot; }

private:
    // One whole turn per command; its end starts the next.
    void StartTurn();
    void Turn(float dt);

    boost::shared_ptr<Kelm::Clip> mRoot;
    Kelm::TCommandManager mCommands;
    float mPhase = 0.0f;
};
