#pragma once
// The model showcase run in-process on the demo data (the stand-in run of
// tests/engine/demo) with the showcase and its parts registered, and a part
// found by its class.
#include "engine/demo/StandInScreenList.h"
#include "game/showcase/ModelShowcase.h"
#include "game/showcase/ShowcaseParts.h"
#include "tests/engine/demo/StandInRunSupport.h"

namespace showcasetest {

class ShowcaseRun : public Kelm::test::StandInRun {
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

    // The screen's part of that class; null when it has none.
    template <class Part>
    static Part* FindPart(TModelShowcaseScreen& screen) {
        if (!screen.GetGame()) return nullptr;
        for (const boost::shared_ptr<TShowcasePart>& part : screen.GetGame()->GetParts())
            if (Part* found = dynamic_cast<Part*>(part.get())) return found;
        return nullptr;
    }
};

}  // namespace showcasetest
