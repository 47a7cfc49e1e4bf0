#pragma once
// The loading overlay: while resource groups load in the background it scales
// "ProgressBar" with the progress and moves the animation of
// "Bar.PIVOT_Bar.Bar" between its "Begin" and "End" frames.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/framework/MenuBase.h"

namespace Kelm {
class Clip;
}

class TMenuLoading : public TMenuBase {
public:
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    ~TMenuLoading() override;

    void Update(float dt) override;
    void GetResourceGroups(std::vector<std::string>& /*groups*/, std::vector<std::string>& /*atlasSets*/) override {}
    void LoadLayout() override;

    // The animation frame for a progress between the two named frames.
    static int ProgressFrame(float progress, int begin, int end);

private:
    // The application's loading progress; 0 without an application.
    float Progress() const;

    boost::shared_ptr<Kelm::Clip> mProgressBar;
};
