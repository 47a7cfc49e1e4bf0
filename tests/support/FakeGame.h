#pragma once
// A game object for model tests: a screen holding a layout scene (and no
// application) and the level's configuration root, set by the test.
#include <boost/shared_ptr.hpp>

#include "engine/scene/Scene.h"
#include "game/model/Config.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"

namespace Kelm {
namespace testing_support {

class FakeScreen : public TGameBase {
public:
    explicit FakeScreen(const boost::shared_ptr<Scene>& scene) { mLayoutScene = scene; }
    // The owner hands the screen its application, as the screen manager's screens have.
    void SetOwner(const boost::shared_ptr<IMenuOwner>& owner) { mApplication = owner; }
};

class FakeGame : public IGame {
public:
    explicit FakeGame(const boost::shared_ptr<Scene>& scene) : screen(new FakeScreen(scene)) {}

    boost::shared_ptr<TGameBase> GetOwner() override { return screen; }
    boost::shared_ptr<TConfig> GetConfig() override { return config; }
    boost::shared_ptr<TPlayerCharacter> GetPlayer() override { return boost::shared_ptr<TPlayerCharacter>(); }
    boost::shared_ptr<TTutorial> GetTutorial() override { return boost::shared_ptr<TTutorial>(); }
    boost::shared_ptr<TCommandManager> GetCommandList() override { return boost::shared_ptr<TCommandManager>(); }
    boost::shared_ptr<TElevator> GetElevator(unsigned) override { return boost::shared_ptr<TElevator>(); }
    void AddRequest(const std::string&, const boost::shared_ptr<TRequest>&) override {}
    void OnFocusLost() override { ++focusLostCount; }
    void Retry() override {}

    boost::shared_ptr<TGameBase> screen;
    boost::shared_ptr<TConfig> config;
    int focusLostCount = 0;
};

// A game whose configuration root of kind Root is read from the scene; its
// screen belongs to the owner's application when an owner is given.
template <class Root>
boost::shared_ptr<FakeGame> MakeConfiguredGame(const boost::shared_ptr<Scene>& scene,
                                               const boost::shared_ptr<IMenuOwner>& owner = nullptr) {
    const boost::shared_ptr<FakeGame> game(new FakeGame(scene));
    if (owner) static_cast<FakeScreen&>(*game->screen).SetOwner(owner);
    game->config = Root::Create(game);
    return game;
}

}  // namespace testing_support
}  // namespace Kelm
