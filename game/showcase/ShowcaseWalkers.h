#pragma once
// The showcase's walking figures: the porter (the player character) walks the
// cheapest route to the node nearest a click; the guest patrols between the
// nodes "PatrolA" and "PatrolB" and cheers ("Joy") once at each end. The
// figure under the pointer is tinted; arrivals spark and chime.
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/showcase/ModelShowcase.h"

class TCharacter;
class TPlayerCharacter;

class TShowcaseWalkers : public TShowcasePart {
public:
    void Start(const boost::shared_ptr<TModelShowcaseGame>& game) override;
    // The masks for the pointer come from the loaded pictures.
    void OnActivated() override;
    void Update(float dt) override;
    bool OnClick(int x, int y) override;
    void OnPointer(int x, int y) override;

    const boost::shared_ptr<TPlayerCharacter>& GetPorter() const { return mPorter; }
    const boost::shared_ptr<TCharacter>& GetGuest() const { return mGuest; }
    int GetArrivals() const { return mArrivals; }
    int GetCheers() const { return mCheers; }

private:
    // Sets the figure up on the root clip of that name, standing idle on the node.
    bool SetUp(const boost::shared_ptr<TCharacter>& figure, const char* clip, const char* node);
    void Arrived(const boost::shared_ptr<TCharacter>& figure);
    // The guest's next leg: to the other end of the patrol.
    void Patrol();
    void Cheer();

    boost::weak_ptr<TModelShowcaseGame> mGame;
    boost::shared_ptr<TPlayerCharacter> mPorter;
    boost::shared_ptr<TCharacter> mGuest;
    bool mTowardsB = true;
    int mArrivals = 0;
    int mCheers = 0;
};

// The figure's mask for the pointer: the first cel of standing still.
void TakeFigureMask(TCharacter& figure);

// The figures' node and clip names in the showcase scene.
extern const char* const kShowcasePorterClip;
extern const char* const kShowcaseGuestClip;
