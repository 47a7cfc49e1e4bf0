#pragma once
// A screen of the game: its layout scene and the application that owns it.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace Kelm {
class Scene;
}
class TApplication;

class TMenuBase {
public:
    virtual ~TMenuBase() {}

    // The scene the screen's layout was read into (a game screen's level scene).
    boost::shared_ptr<Kelm::Scene> GetLayoutScene() const;
    // Empty when the application is gone.
    boost::shared_ptr<TApplication> GetOwnerApplication() const;

protected:
    boost::shared_ptr<Kelm::Scene> mLayoutScene;
    boost::weak_ptr<TApplication> mOwnerApplication;
};
