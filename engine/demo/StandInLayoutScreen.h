#pragma once
// The layout screen of the stand-in game: it shows a scene file from data/
// (the first of its table of layouts), updated and drawn every frame. Next (or
// Tab) shows the next layout of the table; Back or Escape returns to the screen
// below. A layout that fails to load is reported on stderr and shows nothing.
// Each layout gets a particle manager of its own, so that its "particle"
// elements run; a layout with walk graphs shows the first graph's nodes and the
// route from its "Door" node to an "Exit" node.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/scene/NavigationGraph.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"

namespace Kelm {
class Scene;
}

namespace PFX {
class pfxParticleManager;
}

class StandInLayoutScreen : public Kelm::Widget, public Kelm::ButtonListener {
public:
    enum ControlId { kBackButton = 1, kNextButton = 2 };
    // Windows key codes, as the input manager reports them.
    static const int kEscapeKey = 27;
    static const int kTabKey = 9;

    struct Layout {
        const wchar_t* title;
        const char* file;
    };
    // The scene files the screen shows, in order.
    static const std::vector<Layout>& Layouts();

    StandInLayoutScreen();
    ~StandInLayoutScreen() override;

    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // The first time on top: the first layout.
    void OnScreenActivated() override;
    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;
    void KeyDown(int key) override;

    using Kelm::ButtonListener::ButtonPress;
    void ButtonPress(int id, int button, int clicks) override;
    void ButtonDepress(int id, int button) override;

    // Loads the layout of that table index in place of the shown one.
    void ShowLayout(size_t index);
    size_t GetLayoutIndex() const { return mIndex; }
    const boost::shared_ptr<Kelm::Scene>& GetScene() const { return mScene; }
    bool IsLayoutLoaded() const;
    const boost::shared_ptr<PFX::pfxParticleManager>& GetParticleManager() const { return mParticles; }
    // The nodes of the route drawn, empty when the layout has none.
    const Kelm::TGraphNodeList& GetRoute() const { return mRoute; }

private:
    void GoBack();
    void FindRoute();
    void DrawGraph(Kelm::Graphics* g) const;

    boost::shared_ptr<Kelm::ButtonEx> mBackButton;
    boost::shared_ptr<Kelm::ButtonEx> mNextButton;
    boost::shared_ptr<Kelm::Scene> mScene;
    boost::shared_ptr<PFX::pfxParticleManager> mParticles;
    Kelm::TGraphNodeList mRoute;
    size_t mIndex = 0;
    bool mLeaving = false;
};
