// The loading overlay: the animation frame between "Begin" and "End" for a
// progress, and what the screen shows while nothing is queued.
#include "game/menus/MenuLoading.h"

#include "engine/scene/Clip.h"
#include "engine/scene/TimeAnimation.h"
#include "game/model/ImageAnimation.h"
#include "tests/game/menus/MenuScreenTestSupport.h"

namespace {

// Checks how the loading screen turns a progress into a frame, and what it shows when idle. The
// first test calls ProgressFrame alone: the progress is scaled onto the span from begin to end and
// the fraction dropped, so 0.99 over 10 to 30 is 29.8 and gives 29, and 0.5 over 0 to 7 gives 3.
// The second loads a screen from a written layout and updates it once.
TEST(MenuLoading, TheFrameFollowsTheProgressTruncated) {
    struct Row {
        float progress;
        int begin, end, frame;
    } rows[] = {{0.0f, 10, 30, 10}, {0.5f, 10, 30, 20}, {0.99f, 10, 30, 29}, {1.0f, 10, 30, 30}, {0.5f, 0, 7, 3}};
    for (const Row& r : rows)
        EXPECT_EQ(TMenuLoading::ProgressFrame(r.progress, r.begin, r.end), r.frame) << r.progress;
}

// A suite cannot mix TEST and TEST_F, so the screen test needs a fixture name of its own.
class MenuLoadingTest : public frontdoortest::MenuScreenTest {};

TEST_F(MenuLoadingTest, NothingQueuedShowsAnEmptyBarOnTheBeginFrame) {
    // The timeline starts at 0 but "Begin" is at 10, so the frame checked below tells the two
    // apart.
    WriteLayout(EMenuId::ID_LOADING,
                "<scene><root><clip name=\"ProgressBar\"/>"
                "<Animation name=\"Bar\"><clip name=\"PIVOT_Bar\"><clip name=\"Bar\"/></clip><Timelines>"
                "<Timeline Id=\"Bar\"><KeyFrame><Time value=\"0\"/><Scale x=\"1\" y=\"1\"/></KeyFrame>"
                "<KeyFrame><Time value=\"40\"/><Scale x=\"2\" y=\"1\"/></KeyFrame></Timeline>"
                "<NamedFrames><NamedFrame Name=\"Begin\" Time=\"10\" Command=\"stop\"/>"
                "<NamedFrame Name=\"End\" Time=\"30\" Command=\"stop\"/></NamedFrames></Timelines></Animation>"
                "</root></scene>");
    StartApp();
    const boost::shared_ptr<TMenuBase> screen =
        TMenuLoading::Create(app, FindScreenDescriptor(EMenuId::ID_LOADING)->layout);
    screen->LoadLayout();
    screen->Update(0.02f);
    const boost::shared_ptr<Kelm::Clip> root = screen->GetLayoutScene()->GetRoot();
    const boost::shared_ptr<Kelm::Clip> bar = root->FindChild("ProgressBar");
    // Only the width shrinks to nothing; the height keeps its scale.
    EXPECT_FLOAT_EQ(bar->GetScale().x, 0.0f);
    EXPECT_FLOAT_EQ(bar->GetScale().y, 1.0f);
    const boost::shared_ptr<Kelm::TTimeAnimation> animation = FindPivotAnimation(root->FindChild("Bar.PIVOT_Bar.Bar"));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->GetCurrentFrame(), 10);
}

}  // namespace
