#pragma once
// The stand-in run (tests/engine/demo/StandInRunSupport.h) with the model
// showcase and its parts added, as kelmdemo's main adds them.
#include <string>

#include "engine/demo/StandInScreenList.h"
#include "game/showcase/ModelShowcase.h"
#include "game/showcase/ShowcaseParts.h"
#include "tests/engine/demo/StandInRunSupport.h"

namespace Kelm {
namespace test {

class ShowcaseRun : public StandInRun {
protected:
    void SetUp() override {
        ClearStandInScreens();
        ClearShowcaseParts();
        RegisterModelShowcase();
        RegisterShowcaseParts();
        StandInRun::SetUp();
    }
    void TearDown() override {
        StandInRun::TearDown();
        ClearStandInScreens();
        ClearShowcaseParts();
    }
    // Pushes a showcase on that scene file and waits for its level logic.
    TModelShowcaseScreen* Open(const std::string& path) {
        app->PushScreen(TModelShowcaseScreen::Create(path), false);
        return WaitForShowcase();
    }
    TModelShowcaseScreen* WaitForShowcase() {
        StepUntil([&] {
            TModelShowcaseScreen* s = Top<TModelShowcaseScreen>(*app);
            return s != nullptr && s->GetGame() != nullptr;
        });
        return Top<TModelShowcaseScreen>(*app);
    }
    template <class Part>
    static Part* FindPart(TModelShowcaseScreen& screen) {
        for (const boost::shared_ptr<TShowcasePart>& part : screen.GetGame()->GetParts())
            if (Part* found = dynamic_cast<Part*>(part.get())) return found;
        return nullptr;
    }
};

}  // namespace test
}  // namespace Kelm
