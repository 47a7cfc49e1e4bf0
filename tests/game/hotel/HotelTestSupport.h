#pragma once
// Small scenes for the hotel's entity tests: clips added by dotted path, a
// game screen that records the sounds and particles the level asks for, and
// the library pictures of item kinds.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "tests/support/FakeGame.h"

namespace hoteltest {

typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

// Adds the dotted path's missing clips below the parent; returns the last one.
inline ClipPtr Add(const ClipPtr& parent, const std::string& path) {
    ClipPtr at = parent;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        const std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        ClipPtr child = at->FindChild(name);
        if (!child) child = at->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
        at = child;
        if (dot == std::string::npos) return at;
        start = dot + 1;
    }
}

class RecordingScreen : public Kelm::testing_support::FakeScreen {
public:
    explicit RecordingScreen(const boost::shared_ptr<Kelm::Scene>& scene) : FakeScreen(scene) {}
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
    void RestartParticle(const std::string& name) override { particles.push_back(name); }

    std::vector<std::string> sounds;
    std::vector<std::string> particles;
};

// A fake game over a fresh scene whose screen records.
struct RecordingGame {
    boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    boost::shared_ptr<RecordingScreen> screen{new RecordingScreen(scene)};
    boost::shared_ptr<Kelm::testing_support::FakeGame> game{new Kelm::testing_support::FakeGame(scene)};

    RecordingGame() { game->screen = screen; }

    // "_library.Items.<name>" with "Item" and "Request" pictures (and a
    // "SecondRequest" when asked).
    void AddItemKind(const std::string& name, bool secondRequest = false) {
        const ClipPtr kind = Add(scene->GetLibrary(), "Items." + name);
        Add(kind, "Item");
        Add(kind, "Request");
        if (secondRequest) Add(kind, "SecondRequest");
    }
};

}  // namespace hoteltest
