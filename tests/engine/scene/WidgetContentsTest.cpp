// Widget clip contents: the widget centred on the clip, drawn only while it lives
// and drawing is on.
#include <gtest/gtest.h>

#include "engine/core/KelmMatrix3.h"
#include "engine/scene/WidgetContents.h"
#include "engine/widgets/Widget.h"

namespace Kelm {
namespace {

// Draw leaves out the base class and does not touch the graphics pointer, so the test can pass
// null.
class CountingWidget : public Widget {
public:
    void Draw(Graphics*) override { ++draws; }
    int draws = 0;
};

TEST(WidgetContents, ControllerPlacesDrawsAndForgets) {
    boost::shared_ptr<CountingWidget> widget(new CountingWidget);
    widget->Resize(0, 0, 100, 40);
    // The braces matter: with round brackets this line would declare a function. The weak pointer
    // leaves ownership with the test.
    TWidgetControler controller{boost::weak_ptr<Widget>(widget)};
    KelmMatrix3 world;
    world.SetTranslationMatrix(400, 300);
    world.mRotRad = 0.5f;
    controller.SetWorldTransform(world);
    // The widget's centre lands on the translation: 400 - 100 / 2 = 350 and 300 - 40 / 2 = 280.
    EXPECT_EQ(widget->GetX(), 350);
    EXPECT_EQ(widget->GetY(), 280);
    EXPECT_TRUE(widget->GetTransform().IsSameTransform(world));
    controller.Render(nullptr, KelmMatrix3());
    EXPECT_EQ(widget->draws, 1);
    // Drawing off: placed, not drawn.
    controller.SetDraw(false);
    world.SetTranslationMatrix(200, 100);
    controller.SetWorldTransform(world);
    // Render adds no draw now, yet the widget still follows the clip to 200 - 50 = 150.
    controller.Render(nullptr, KelmMatrix3());
    EXPECT_EQ(widget->draws, 1);
    EXPECT_EQ(widget->GetX(), 150);
    EXPECT_EQ(controller.Clone(), nullptr);
    // The controller never keeps the widget alive.
    widget.reset();
    controller.SetDraw(true);
    controller.SetWorldTransform(world);
    controller.Render(nullptr, KelmMatrix3());
    EXPECT_FALSE(controller.GetWidget());
}

TEST(WidgetContents, UpdatableSharesItsWidgetWithItsClone) {
    TWidgetUpdatable empty;
    empty.SetWorldTransform(KelmMatrix3());  // holds none: nothing happens
    boost::shared_ptr<Widget> widget(new Widget);
    widget->Resize(0, 0, 10, 20);
    empty.SetWidget(widget);
    std::unique_ptr<TClipContent> clone(empty.Clone());
    // Stops the test here on a null clone, before it is dereferenced.
    ASSERT_TRUE(clone);
    EXPECT_EQ(static_cast<TWidgetUpdatable*>(clone.get())->GetWidget(), widget);
    KelmMatrix3 world;
    world.SetTranslationMatrix(50, 60);
    // Moving the clone moves the one shared widget, centred at (50 - 5, 60 - 10).
    clone->SetWorldTransform(world);
    EXPECT_EQ(widget->GetX(), 45);
    EXPECT_EQ(widget->GetY(), 50);
}

}  // namespace
}  // namespace Kelm
