#pragma once
// The showcase's small things of a level: a click on a shelf sends the porter
// for its item, which goes onto the tray above his head (the tray gulps); two
// customers stand with a patience row each, losing a heart every 4 s (the last
// one halves) and puffing; a click on a customer serves it when the tray holds
// what its bubble asks for, and points float up (a serve soon after another
// zooms out with a multiplier); a three-step tutorial greets the person.
// Clicks on shelves and customers are this part's; the walkers take the rest.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/model/PointEffect.h"
#include "game/showcase/ModelShowcase.h"

namespace Kelm {
class Clip;
}
class TCharacter;
class TChest;
class TPatience;
class TTutorial;

// The showcase's point kinds are its item kinds; their names are their texts.
class TShowcasePointEffect : public TPointEffect {
public:
    // Empty when the layout lacks the template or its container.
    static boost::shared_ptr<TPointEffect> Create(const boost::shared_ptr<IGame>& game, float x, float y,
                                                  const std::string& name, int zoom);
    std::string GetKindTextId(int kind) override;
};

class TShowcaseHands : public TShowcasePart {
public:
    struct TCustomerSeat {
        boost::shared_ptr<TCharacter> figure;
        boost::shared_ptr<TPatience> patience;
        boost::shared_ptr<Kelm::Clip> bubble;  // holds the wanted item's request clip
        int wanted = 0;                        // an item kind
        float untilLoss = 0.0f;
        float untilReturn = 0.0f;  // > 0 while the customer has left
    };

    void Start(const boost::shared_ptr<TModelShowcaseGame>& game) override;
    void Update(float dt) override;
    bool OnClick(int x, int y) override;

    const boost::shared_ptr<TChest>& GetTray() const { return mTray; }
    const boost::shared_ptr<TTutorial>& GetTutorial() const { return mTutorial; }
    const std::vector<TCustomerSeat>& GetCustomers() const { return mCustomers; }
    const std::vector<boost::shared_ptr<TPointEffect>>& GetEffects() const { return mEffects; }
    int GetServes() const { return mServes; }

    // Puts an item of the kind on the tray, as the porter's arrival at its shelf does.
    bool Pick(int kind);
    // Serves the customer when the tray holds its wanted kind.
    bool Serve(size_t customer);

private:
    // The tray under the porter's "Inventory" (he is the walkers' figure).
    void SetUpTray();
    void SetUpCustomer(const std::string& name, const char* node, float x, float y, int wanted);
    void Want(TCustomerSeat& seat, int kind);
    void LosePatience(TCustomerSeat& seat);
    void UpdateTray();
    // Walks the porter to the node, then runs the arrival (at once when he stands there).
    void SendPorter(const boost::shared_ptr<Kelm::TGraphNode>& node, const boost::function<void()>& arrival);

    boost::weak_ptr<TModelShowcaseGame> mGame;
    boost::shared_ptr<TChest> mTray;
    boost::shared_ptr<TTutorial> mTutorial;
    std::vector<TCustomerSeat> mCustomers;
    std::vector<boost::shared_ptr<TPointEffect>> mEffects;
    float mSinceServe = 1e9f;
    int mServesInRow = 0;
    int mServes = 0;
    int mNextWanted = 1;  // the first customers ask for kinds 1 and 3 themselves
};
