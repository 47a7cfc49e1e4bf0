#pragma once
// The shared model's showcase in build/bin/kelmdemo ("screen=model", or its
// button on the title screen): a game screen that loads its scene
// "properties/model/ModelShowcase.xml", makes a small level logic for it and
// lets parts of the showcase act in it. Each part (walking figures, the
// building, ...) lives in its own file and is added to the list below; parts
// see the frame, the clicks and the pointer, in the order they were added.
//
// A scene that does not load leaves its "Scene:" line on stderr and an empty
// screen that runs on; Escape leaves the showcase.
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/model/GameBase.h"
#include "game/model/IGame.h"

namespace Kelm {
class Scene;
class TCommandManager;
struct TGraphNode;
}  // namespace Kelm
class IMenuOwner;
class TModelShowcaseGame;

// The showcase's scene file and its resources.
extern const char* const kModelShowcaseScene;
extern const char* const kModelShowcaseManifest;
extern const char* const kModelShowcaseGroup;

// One part of the showcase.
class TShowcasePart {
public:
    virtual ~TShowcasePart() {}
    // Once, after the scene and the configuration are read.
    virtual void Start(const boost::shared_ptr<TModelShowcaseGame>& /*game*/) {}
    // The screen is on top with its resources loaded (again).
    virtual void OnActivated() {}
    virtual void Update(float /*dt*/) {}
    // A left click in scene coordinates; true when this part took it.
    virtual bool OnClick(int /*x*/, int /*y*/) { return false; }
    // The pointer moved; every part sees it.
    virtual void OnPointer(int /*x*/, int /*y*/) {}
};

typedef boost::function<boost::shared_ptr<TShowcasePart>()> TShowcasePartFactory;
// Parts are made afresh for each showcase screen, in the order they were added.
void AddShowcasePart(const TShowcasePartFactory& factory);
void ClearShowcaseParts();

// The showcase's level logic.
class TModelShowcaseGame : public IGame, public boost::enable_shared_from_this<TModelShowcaseGame> {
public:
    // Reads the configuration records of the screen's scene and starts the parts.
    static boost::shared_ptr<TModelShowcaseGame> Create(const boost::shared_ptr<TGameBase>& screen);

    boost::shared_ptr<TGameBase> GetOwner() override { return mScreen.lock(); }
    boost::shared_ptr<TConfig> GetConfig() override { return mConfig; }
    boost::shared_ptr<TPlayerCharacter> GetPlayer() override { return mPlayer; }
    boost::shared_ptr<TTutorial> GetTutorial() override { return boost::shared_ptr<TTutorial>(); }
    boost::shared_ptr<Kelm::TCommandManager> GetCommandList() override { return mCommands; }
    // Empty for an index the showcase lacks.
    boost::shared_ptr<TElevator> GetElevator(unsigned index) override;
    void AddRequest(const std::string& /*name*/, const boost::shared_ptr<TRequest>& /*request*/) override {}
    void OnFocusLost() override {}
    void Retry() override {}

    void OnActivated();
    void Update(float dt);
    bool OnClick(int x, int y);
    void OnPointer(int x, int y);

    void SetPlayer(const boost::shared_ptr<TPlayerCharacter>& player) { mPlayer = player; }
    void AddElevator(const boost::shared_ptr<TElevator>& elevator) { mElevators.push_back(elevator); }
    const std::vector<boost::shared_ptr<TShowcasePart>>& GetParts() const { return mParts; }
    // The screen's scene (empty once the screen is gone).
    boost::shared_ptr<Kelm::Scene> GetScene() const;
    // The node of the scene's first walk graph nearest to the point among those
    // the walk mask allows and the filter (when given) accepts; empty without a graph.
    boost::shared_ptr<Kelm::TGraphNode> FindNearestNode(
        float x, float y,
        const boost::function<bool(const Kelm::TGraphNode&)>& accept = boost::function<bool(const Kelm::TGraphNode&)>()) const;
    // The node of that name (walk mask honoured); empty when there is none.
    boost::shared_ptr<Kelm::TGraphNode> FindNode(const std::string& name) const;

private:
    TModelShowcaseGame();

    boost::weak_ptr<TGameBase> mScreen;
    boost::shared_ptr<TConfig> mConfig;
    boost::shared_ptr<TPlayerCharacter> mPlayer;
    boost::shared_ptr<Kelm::TCommandManager> mCommands;
    std::vector<boost::shared_ptr<TElevator>> mElevators;
    std::vector<boost::shared_ptr<TShowcasePart>> mParts;
};

class TModelShowcaseScreen : public TGameBase {
public:
    // A screen owned by a showcase owner of its own, showing that scene file;
    // Init has run.
    static boost::shared_ptr<TModelShowcaseScreen> Create(const std::string& scenePath = kModelShowcaseScene);
    ~TModelShowcaseScreen() override;

    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // The game screen's set-up, then the scene and the level logic.
    void LoadLayout() override;
    // The figures' pictures are loaded by now: the parts take their masks.
    void OnScreenActivated() override;
    void Update(float dt) override;
    void Draw(Kelm::Graphics* g) override;
    void MouseDown(int x, int y, int code) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override { MouseMove(x, y); }
    // Escape leaves the showcase.
    void OnKey(int key) override;

    const boost::shared_ptr<TModelShowcaseGame>& GetGame() const { return mGame; }
    bool IsSceneLoaded() const { return mSceneLoaded; }

private:
    boost::shared_ptr<IMenuOwner> mOwner;  // the screen holds its owner weakly
    boost::shared_ptr<TModelShowcaseGame> mGame;
    std::string mScenePath;
    bool mSceneLoaded = false;
    bool mLeaving = false;
};

// Adds the showcase (and its built-in parts) to kelmdemo's screens as "model".
void RegisterModelShowcase();
