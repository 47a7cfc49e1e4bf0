#pragma once
// A visitor of the boarding house: steps in at a random "Offscreen" node, strolls
// to random walk points (the graph's nodes without an id that the bought kinds
// have switched on), rests five seconds at each, and heads offscreen again one
// walk in four. No more than five are in view at once (the level logic's count).
#include <boost/shared_ptr.hpp>

#include "game/model/Character.h"

class TBoardingHouseImpl;
class TBoardingHouseVisitorConfig;

class TBoardingHouseVisitor : public TCharacter {
public:
    // Empty when Init fails.
    static boost::shared_ptr<TBoardingHouseVisitor> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                                                           const boost::shared_ptr<TBoardingHouseVisitorConfig>& record);
    ~TBoardingHouseVisitor() override;

    void Update(float dt) override;
    // Idle, its clip's animations started, a random colour, rectangle hit areas,
    // and a first wait of 0 to 20 seconds.
    bool Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game, const TClipPtr& clip,
              const boost::shared_ptr<TCharacterConfig>& config) override;
    // An animation with a "Normal" child shows (or hides) that child alone.
    void ShowAnimation(const TClipPtr& clip) override;
    void HideAnimation(const TClipPtr& clip) override;
    TClipPtr ResolveAnimation(const TClipPtr& clip) override;
    // Visitors look sideways only: 1, 2, 5, 6, 9 or 10.
    int32_t DirectionFromVector(const Kelm::KelmVector2& v) const override;
    // No target and not walking.
    virtual bool IsOffscreen() const;

    // The names the level logic uses.
    TClipPtr GetAnimatedClip(const TClipPtr& clip) { return ResolveAnimation(clip); }
    int32_t GetDirection(const Kelm::KelmVector2& v) const { return DirectionFromVector(v); }
    using TCharacter::GetDirection;
    boost::shared_ptr<TBoardingHouseImpl> GetLevel() const;

    const TNodePtr& GetTargetNode() const { return mTargetNode; }
    float GetWaitTime() const { return mfWaitTime; }
    void SetWaitTime(float seconds) { mfWaitTime = seconds; }

private:
    TNodePtr mTargetNode;
    float mfWaitTime = 0.0f;
};
