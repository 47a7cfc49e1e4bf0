/*
 * Checks how screens fade in and out, how a click or a delay closes them, and how the registry
 * keeps their buttons. Owner joins a widget manager, a registry and a button factory; a click goes
 * through the manager to the screen's full-size button, which starts the fade-out. Time moves only
 * through Update, and a full fade takes half a second. A screen stays active until its fade-out
 * ends, and onHidden runs at that point. A scene screen must be added to a registry to get its
 * button, and shown before it takes clicks.
 */
#include "engine/adventure/Screens.h"

#include <gtest/gtest.h>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {
namespace {

// The owner's side: a widget manager of 800 x 600 and a button factory that
// adds what it makes, as the game's does.
struct Owner {
    // Declared before the registry, which is given its address, so it is built first and destroyed
    // last.
    WidgetManager manager{nullptr};
    int made = 0;
    ScreenRegistry registry{&manager, [this](const char*, const char*, const char*, int id) {
                                ++made;
                                boost::shared_ptr<ButtonEx> b(new ButtonEx(id, nullptr));
                                // The manager gets a plain pointer while the returned shared
                                // pointer owns the button, so a button must leave the manager
                                // before its last owner goes.
                                manager.AddWidget(b.get());
                                return b;
                            }};
    Owner() { manager.Resize(TRect<int>(0, 0, 800, 600), TRect<int>(0, 0, 800, 600)); }
    // Runs before the members are destroyed, so the manager is emptied while the registry still
    // exists.
    ~Owner() { manager.RemoveAllWidgets(false, false); }
    bool Click(int x, int y) {
        // Looked up before the click, because the click itself may start hiding the screen.
        const bool taken = manager.GetWidgetAt(x, y) != nullptr;
        manager.MouseDown(x, y, WidgetManager::kLeftClick);
        manager.MouseUp(x, y, WidgetManager::kLeftClick);
        return taken;
    }
};

// The small slack keeps rounding in the summed steps from adding one more: 0.4 s at 0.1 gives four
// updates. A time that is no multiple of the step is rounded up.
void RunFor(cScreen& screen, float seconds, float step = 0.1f) {
    for (float t = 0; t < seconds - 1e-4f; t += step) screen.Update(step);
}

TEST(Screens, FadingScreenShowAndHide) {
    cFadingScreen s;
    int hidden = 0;
    s.onHidden = [&] { ++hidden; };
    // Active at construction: Show does not restart anything.
    s.Show();
    EXPECT_EQ(s.fadeStep, cFadingScreen::FadeStep::kNone);
    s.Hide();
    EXPECT_EQ(s.fadeStep, cFadingScreen::FadeStep::kFadeOut);
    RunFor(s, 0.4f);
    EXPECT_TRUE(s.IsActive());  // still fading out
    // 0.4 s of a 0.5 s fade leaves 1 - 0.8 = 0.2.
    EXPECT_NEAR(s.fadeValue, 0.2f, 1e-4f);
    s.Update(0.1f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(s.fadeValue, 0.0f);
    EXPECT_EQ(hidden, 1);
    s.Hide();  // inactive: nothing
    EXPECT_EQ(s.fadeStep, cFadingScreen::FadeStep::kNone);

    s.Show();
    EXPECT_TRUE(s.IsActive());
    RunFor(s, 0.4f);
    EXPECT_EQ(s.fadeStep, cFadingScreen::FadeStep::kFadeIn);
    s.Update(0.1f);
    EXPECT_EQ(s.fadeStep, cFadingScreen::FadeStep::kNone);
    EXPECT_EQ(s.fadeValue, 1.0f);
    s.fadeValue = 0.0f;
    s.fadeStep = cFadingScreen::FadeStep::kFadeIn;
    s.Update(1.0f);  // a long frame ends the fade at once
    // One second is twice the fade time, yet the value stops at 1 and does not reach 2.
    EXPECT_EQ(s.fadeValue, 1.0f);
    EXPECT_EQ(hidden, 1);  // onHidden ran once and was cleared
}

TEST(Screens, SceneScreenStartsHiddenShowsAndHidesOnAClickOrItsDelay) {
    Owner owner;
    boost::shared_ptr<cFadingSceneScreen> s(new cFadingSceneScreen());
    s->scene = Scene::Create();
    ASSERT_EQ(owner.registry.AddScreen("Notes", s), s);
    // AddScreen runs Init, which makes the button and leaves the screen inactive at fade value 0,
    // unlike the plain fading screen above, which starts active.
    ASSERT_EQ(s->widgets.size(), 1u);
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(s->fadeValue, 0.0f);
    EXPECT_FALSE(owner.Click(400, 300));  // a hidden screen takes no click

    s->Show();
    s->Update(0.25f);
    // Halfway through the fade, 0.5 * 255 = 127.5 is cut to 0x7F in the top byte; the colour bytes
    // stay FF.
    EXPECT_EQ(s->color, 0x7FFFFFFFu);
    EXPECT_EQ(s->scene->GetRoot()->GetColor().mAlpha, 0x7F);
    s->Update(0.25f);
    EXPECT_EQ(s->color, 0xFFFFFFFFu);
    EXPECT_TRUE(owner.Click(799, 599));  // anywhere
    EXPECT_EQ(s->fadeStep, cFadingScreen::FadeStep::kFadeOut);
    RunFor(*s, 0.5f);
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(s->color, 0x00FFFFFFu);
    EXPECT_FALSE(owner.Click(400, 300));

    // The hide delay: counted from each showing, fires once, then onHidden.
    int hidden = 0;
    s->hideDelay = 1.0f;
    s->onHidden = [&] { ++hidden; };
    s->Show();
    // The delay runs from Show and includes the fade-in, which ended at 0.5 s. At 0.9 s the screen
    // just stands there; at 1.0 s it starts to hide.
    RunFor(*s, 0.9f);
    EXPECT_EQ(s->fadeStep, cFadingScreen::FadeStep::kNone);
    s->Update(0.1f);
    EXPECT_EQ(s->fadeStep, cFadingScreen::FadeStep::kFadeOut);
    EXPECT_EQ(hidden, 0);
    RunFor(*s, 0.5f);
    EXPECT_FALSE(s->IsActive());
    EXPECT_EQ(hidden, 1);
    // A negative timer is a spent one; Show sets it to the full delay again.
    EXPECT_LT(s->hideTimer, 0.0f);
    s->Show();
    EXPECT_EQ(s->hideTimer, 1.0f);
}

TEST(Screens, KnownNameRunsInitAgainWithOneButtonDisabledWhileHidden) {
    Owner owner;
    boost::shared_ptr<cFadingSceneScreen> first(new cFadingSceneScreen());
    boost::shared_ptr<cFadingSceneScreen> second(new cFadingSceneScreen());
    owner.registry.AddScreen("MajorHint", first);
    // Again while hidden, and again while shown: the first screen each time.
    EXPECT_EQ(owner.registry.AddScreen("MajorHint", second), first);
    first->Show();
    // The name is looked up first, so even a null screen returns the one already registered.
    EXPECT_EQ(owner.registry.AddScreen("MajorHint", boost::shared_ptr<cScreen>()), first);
    EXPECT_EQ(owner.registry.GetScreen("MajorHint"), first);
    EXPECT_EQ(second->owner, nullptr);
    // Three AddScreen calls made one button: running Init again reuses it, and hides the screen
    // even if it was showing.
    EXPECT_EQ(owner.made, 1);
    ASSERT_EQ(first->widgets.size(), 1u);
    EXPECT_FALSE(first->IsActive());
    EXPECT_TRUE(first->widgets[0]->IsDisabled());
    // No stray button swallows the game's clicks.
    EXPECT_FALSE(owner.Click(10, 10));
    // And the one button still works after another showing.
    first->Show();
    EXPECT_TRUE(owner.Click(10, 10));
    EXPECT_EQ(first->fadeStep, cFadingScreen::FadeStep::kFadeOut);
}

TEST(Screens, RaiseAllBringsTheScreensWidgetsToTheFrontInOrder) {
    Owner owner;
    boost::shared_ptr<cFadingSceneScreen> a(new cFadingSceneScreen()), b(new cFadingSceneScreen());
    owner.registry.AddScreen("a", a);
    owner.registry.AddScreen("b", b);
    ButtonEx later(7, nullptr);
    later.ResizeButton(0, 0, 800, 600);
    // Added last, so it covers both screens until RaiseAll. Registration order then decides: later
    // below a, a below b.
    owner.manager.AddWidget(&later);
    a->Show();
    b->Show();
    EXPECT_NE(owner.manager.GetWidgetAt(5, 5), b->widgets[0].get());
    owner.registry.RaiseAll();
    EXPECT_EQ(owner.manager.GetWidgetAt(5, 5), b->widgets[0].get());
    EXPECT_TRUE(owner.manager.IsBelow(a->widgets[0].get(), b->widgets[0].get()));
    EXPECT_TRUE(owner.manager.IsBelow(&later, a->widgets[0].get()));
    // A local object that dies before the owner, so the manager must let go of it first.
    owner.manager.RemoveWidget(&later);
}

TEST(Screens, WithoutAnOwnerNoButtonIsMade) {
    cFadingSceneScreen s;
    EXPECT_FALSE(s.CreateWidget());
    // Init must cope with getting no button, and still leaves the screen hidden.
    s.Init();
    EXPECT_TRUE(s.widgets.empty());
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
}  // namespace Kelm
