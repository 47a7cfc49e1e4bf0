#pragma once
// Three markers moved by the engine's paths and controllers, as a clip tree
// built in code: one walks the Bezier path of the scene file
// "scenes\Walkers.xml", one winds along the hint spiral's eight half circles,
// one is slid and turned by a move and a rotation controller. Each starts
// again when its command ends.
#include <boost/shared_ptr.hpp>

#include "engine/scene/Command.h"

namespace Kelm {
class Clip;
class Graphics;
class cBezierPath;
}  // namespace Kelm

class StandInWalkers {
public:
    StandInWalkers();

    // The tree's origin, in the screen's coordinates.
    void SetOrigin(float x, float y);
    void Update(float step);
    void Draw(Kelm::Graphics* g);
    const boost::shared_ptr<Kelm::Clip>& GetRoot() const { return mRoot; }
    // The curve read from the scene file (empty when the file is missing).
    const Kelm::cBezierPath& GetCurve() const { return *mCurve; }

private:
    void StartCurve();
    void StartSpiral();
    void StartSlide();

    boost::shared_ptr<Kelm::Clip> mRoot;
    boost::shared_ptr<Kelm::Clip> mCurveMarker;
    boost::shared_ptr<Kelm::Clip> mSpiralMarker;
    boost::shared_ptr<Kelm::Clip> mSlideMarker;
    boost::shared_ptr<Kelm::cBezierPath> mCurve;
    Kelm::TCommandManager mCommands;
    bool mSlideOut = true;
};
