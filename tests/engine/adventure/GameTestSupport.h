#pragma once
// A scene game logic on a test widget manager (1024 x 768), with an
// application whose text table the test fills, the hint font set, and a game
// that records what it is told: sounds, clicked objects, closed hints.
#include <cstdio>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/WidgetManager.h"
#include "tests/engine/widgets/ControlFakes.h"

namespace Kelm {
namespace test {

class RecordingGame : public TakeUseGamesBase {
public:
    static boost::shared_ptr<RecordingGame> Make() {
        boost::shared_ptr<RecordingGame> game(new RecordingGame);
        InitSelf(game);
        return game;
    }
    void OnHintsClosed() override { ++hintsClosed; }
    void PlaySound(const char* id, int, double, int, float, int) override { log.push_back(std::string("sound ") + id); }
    void OnObjectClicked(ActiveObject* object) override {
        const boost::shared_ptr<HintPopup> popup = GetHintPopup();
        log.push_back("clicked " + object->GetName() + " hint=" + (popup ? popup->GetTextId() : std::string()));
    }

    int hintsClosed = 0;
    std::vector<std::string> log;
};

struct GameFixture {
    GameFixture() : app(new TextApp), game(RecordingGame::Make()), scene(Scene::Create()) {
        env.scoped.system.mApplication = app;
        HintPopup::SetHintFont(&font);
        HintPopup::SetWrapMargin(0.0f);
        game->SetWidgetManager(&env.wm());
        game->SetCurrentScene(scene.get());
    }
    ~GameFixture() {
        objects.clear();
        game.reset();
        HintPopup::SetHintFont(nullptr);
        env.scoped.system.mApplication.reset();
    }

    // A text of n characters under the id.
    void SetText(const std::string& id, const std::wstring& text) { app->SetLocalizedText(id, text); }
    // A clip under "_root" holding the content (none for a plain clip).
    boost::shared_ptr<Clip> AddClip(const std::string& name,
                                    const boost::shared_ptr<TClipContent>& content = boost::shared_ptr<TClipContent>()) {
        return scene->GetRoot()->AddChild(content, name);
    }
    boost::shared_ptr<ActiveObject> AddObject(const std::string& name, float x, float y) {
        if (!scene->GetObject("_root." + name)) AddClip(name);
        boost::shared_ptr<ActiveObject> object = ActiveObject::Create(name.c_str(), "_root", scene, game.get());
        if (!object) {
            ADD_FAILURE() << "no object made for " << name;
            return object;
        }
        object->MoveTo(x, y);
        object->CreateWidget(false);
        objects.push_back(object);
        return object;
    }
    void Move(int x, int y) { env.wm().MouseMove(x, y); }
    void Click(int x, int y) {
        env.wm().MouseMove(x, y);
        env.wm().MouseDown(x, y, WidgetManager::kLeftClick);
        env.wm().MouseUp(x, y, WidgetManager::kLeftClick);
    }
    // The game's frames: updates of at most a tenth of a second.
    void Run(float seconds) {
        while (seconds > 1e-6f) {
            const float step = seconds < 0.1f ? seconds : 0.1f;
            game->Update(step);
            seconds -= step;
        }
    }

    ControlEnvironment env;
    boost::shared_ptr<TextApp> app;
    FakeFont font{12, 16, 4};  // characters 10 wide, line spacing 20
    boost::shared_ptr<RecordingGame> game;
    boost::shared_ptr<Scene> scene;
    std::vector<boost::shared_ptr<ActiveObject>> objects;
};

// Particle resources for the game: "PARTICLE_SPARK" is an endless system, any
// other id is unknown. The game spawns into `particles`.
class SparkResources : public ResourceManager {
public:
    boost::shared_ptr<PFX::pfxParticleSystem> GetParticle(const std::string& id) override {
        if (id != "PARTICLE_SPARK") throw ResourceManagerException("Particle resource not found: " + id);
        boost::shared_ptr<PFX::pfxParticleSystem> system(new PFX::pfxParticleSystem);
        system->GetInfo().fLifetime = -1;
        return system;
    }
};

inline boost::shared_ptr<PFX::pfxParticleManager> GiveParticles(GameFixture& f) {
    f.env.scoped.system.mResourceManager.reset(new SparkResources);
    const boost::shared_ptr<PFX::pfxParticleManager> particles(new PFX::pfxParticleManager);
    f.game->SetParticleManager(particles);
    return particles;
}

// A current player profile whose statistics collector has a current record and a
// trophy that writes down every report it hears ("won 1.5", "lost 0").
class StatsWatch {
public:
    StatsWatch() : profile(new PlayerProfile), trophy(new Recorder(reports)), stat(new GameStat) {
        profile->GetStatsCollector()->SetCurrentStat(stat);
        profile->GetStatsCollector()->AddTrophy(trophy);
        SetCurrentPlayerProfile(profile);
    }
    ~StatsWatch() { SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>()); }

    std::vector<std::string> reports;
    boost::shared_ptr<PlayerProfile> profile;

private:
    class Recorder : public Trophy {
    public:
        explicit Recorder(std::vector<std::string>& out) : mOut(out) {}
        void OnStatSucceeded(GameStat* s) override { Write("won", s); }
        void OnStatFailed(GameStat* s) override { Write("lost", s); }

    private:
        void Write(const char* what, GameStat* s) {
            char value[32];
            std::snprintf(value, sizeof value, "%g", s->mValue);
            mOut.push_back(std::string(what) + " " + value);
        }
        std::vector<std::string>& mOut;
    };
    boost::shared_ptr<Trophy> trophy;
    boost::shared_ptr<GameStat> stat;
};

}  // namespace test
}  // namespace Kelm
