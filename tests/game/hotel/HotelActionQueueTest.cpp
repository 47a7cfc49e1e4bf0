// The player's action queue: which anchor names make actions, the limits, the
// numbered icons and their layout, cancelling by the icon, stopping, and the
// serving step that walks the player and runs the hand action on arrival.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/TextRenderable.h"
#include "engine/widgets/InputManager.h"
#include "tests/game/hotel/HotelLevelFixture.h"
#include "tests/support/FakeFont.h"
#include "tests/support/PixelImage.h"
#include "tests/support/RecordingRenderer.h"

namespace {

using hotel_test::HotelLevel;
using hotel_test::PlayerClip;
typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

std::string GraphNode(const std::string& name, const std::string& id, int x, int y, const std::string& links) {
    std::string text = "<node name='" + name + "' id='" + id + "' transx='" + std::to_string(x) + "' transy='" +
                       std::to_string(y) + "'>";
    for (size_t at = 0; at < links.size();) {
        const size_t comma = links.find(',', at);
        const std::string link = links.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        text += "<neighbour name='" + link + "' weight='100'/>";
        at = comma == std::string::npos ? links.size() : comma + 1;
    }
    return text + "</node>";
}

// The hall A - B - C with the shelves on B and C, and room nodes behind C, of
// which only Room07 has a room.
const std::string kGraph = "<graph name='Hotel'>" + GraphNode("A", "StartDef", 100, 500, "B") +
                           GraphNode("B", "DrinkDef", 200, 500, "A,C") +
                           GraphNode("C", "FoodDef", 300, 500, "B,R07,R7,R0x,R99") + GraphNode("R07", "Room07Def", 400, 500, "C") +
                           GraphNode("R7", "Room7Def", 400, 510, "C") + GraphNode("R0x", "Room0xDef", 400, 520, "C") +
                           GraphNode("R99", "Room99Def", 400, 530, "C") + "</graph>";

// A level whose icon template has a 20 x 10 background and a number text.
struct QueueLevel : HotelLevel {
    explicit QueueLevel(const std::string& extraRoot = "<clip name='RequestQueue'/>")
        : HotelLevel("<clip name='Characters'>" + PlayerClip() + "</clip><clip name='Room07'/>" + kGraph + extraRoot,
                     "<clip name='RequestQueueTemplate'/>",
                     "<struct name='CharacterPlayerCfg' Speed='100'/><struct name='Room07Def'/>") {
        scoped.system.mInputManager.reset(new Kelm::InputManager);
        Mouse(-100, -100);
        const ClipPtr icon = scene->GetObject("_library.RequestQueueTemplate");
        // Laid as the level data lays them (left and top aligned): a picture is
        // drawn centred on its clip, which sits half the picture right and down.
        for (const char* part : {"Background", "Checked", "Canceled"})
            if (const ClipPtr clip = icon->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(image)), part))
                clip->SetPosition(10.0f, 5.0f);
        // The number inside the picture, as the data puts it: the icon's drawn
        // box is its picture's, and the stack steps a picture's height.
        if (const ClipPtr number =
                icon->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TRenderableString("", &font)), "Number"))
            number->SetPosition(10.0f, 5.0f);
        StartPlay();
    }
    void Mouse(float x, float y) { scoped.system.mInputManager->SetMousePosition(x, y); }
    void Add(const std::string& name, float x = 500, float y = 300) {
        Kelm::KelmVector2 point(x, y);
        hotel->AddAction(name, &point, boost::weak_ptr<TButton>());
    }
    size_t Queued() const { return hotel->GetActions()->size(); }
    const THotelImpl::TAction& At(size_t i) const { return *hotel->GetActions()->at(i); }
    // The icon's number; a missing one fails the test.
    static std::wstring NumberOf(const ClipPtr& icon) {
        const ClipPtr clip = icon ? icon->FindChild("Number") : ClipPtr();
        const auto text = clip ? dynamic_cast<Kelm::TRenderableString*>(clip->GetContent().get()) : nullptr;
        if (!text) ADD_FAILURE() << "no Number text on the icon";
        return text ? text->GetWideText() : L"<none>";
    }
    // Whether the icon's picture shows; a missing one fails the test and counts as hidden.
    static bool PartShown(const ClipPtr& icon, const char* part) {
        const ClipPtr clip = icon ? icon->FindChild(part) : ClipPtr();
        const auto image = clip ? dynamic_cast<Kelm::TImageExRenderable*>(clip->GetContent().get()) : nullptr;
        if (!image) ADD_FAILURE() << "no picture " << part << " on the icon";
        return image && image->IsVisible();
    }
    static std::wstring Number(const THotelImpl::TAction& a) { return NumberOf(a.mIcon); }
    static bool ImageShown(const THotelImpl::TAction& a, const char* part) { return PartShown(a.mIcon, part); }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) hotel->Update(dt);
    }

    Kelm::test::ScopedSystem scoped;
    boost::shared_ptr<Kelm::test::PixelImage> image{new Kelm::test::PixelImage(20, 10)};
    Kelm::test::FakeFont font{6, 8, 2};  // a digit 10 x 8, inside the 20 x 10 picture
};

TEST(HotelActionQueue, AnchorNamesThatMakeActions) {
    const struct {
        const char* name;
        bool queued;
    } rows[] = {
        {"DrinkDef", true}, {"FoodDef", true},   {"DrinkDefX", false}, {"Drink", false},
        {"BookDef", false},  // a shelf without a node
        {"Nothing", false},  {"LuggageAt", false}, {"CustomerAtB", false},
        // Rooms: two digits and a room to serve.
        {"Room07Def", true}, {"Room7Def", false}, {"Room0xDef", false}, {"Room99Def", false},
        // No pressed object behind an "...At" name.
        {"LuggageAtB", false}, {"CustomerAtC", false},
    };
    for (const auto& row : rows) {
        QueueLevel level;
        level.Add(row.name);
        EXPECT_EQ(level.Queued(), row.queued ? 1u : 0u) << row.name;
    }
}

TEST(HotelActionQueue, TwentyActionsAtMostUntilOneRetires) {
    QueueLevel level;
    for (int i = 0; i < 21; ++i) level.Add(i % 2 ? "DrinkDef" : "FoodDef");
    ASSERT_EQ(level.Queued(), 20u);
    level.hotel->FinishAction(level.hotel->GetActions(), boost::function<void()>());
    level.Add("DrinkDef");
    EXPECT_EQ(level.Queued(), 20u);
    EXPECT_EQ(level.hotel->GetActions()->back()->mName, "DrinkDef");
}

TEST(HotelActionQueue, IconsStackFourPerTargetAndTheFourthCountsTheRest) {
    QueueLevel level;
    level.Add("FoodDef", 100, 300);
    for (int i = 0; i < 5; ++i) level.Add("DrinkDef");
    ASSERT_EQ(level.Queued(), 6u);
    const std::vector<bool> shown = {true, true, true, true, true, false};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(level.At(i).mIcon->IsVisible(), shown[i]) << i;
    EXPECT_EQ(level.Number(level.At(0)), L"1");
    EXPECT_EQ(level.Number(level.At(1)), L"2");
    EXPECT_EQ(level.Number(level.At(4)), L"6");  // slot 3 of its group: the last one's number
    // Upward from the point, one background height a slot.
    EXPECT_EQ(level.At(1).mIcon->GetWorldPosition(), Kelm::KelmVector2(500, 300));
    EXPECT_EQ(level.At(3).mIcon->GetWorldPosition(), Kelm::KelmVector2(500, 280));

    level.hotel->FinishAction(level.hotel->GetActions(), boost::function<void()>());
    level.hotel->FinishAction(level.hotel->GetActions(), boost::function<void()>());
    ASSERT_EQ(level.Queued(), 4u);
    EXPECT_TRUE(level.At(3).mIcon->IsVisible());
    EXPECT_EQ(level.Number(level.At(3)), L"4");
    EXPECT_EQ(level.scene->GetObject("_root.RequestQueue")->GetChildCount(), 4u);
}

TEST(HotelActionQueue, IconsKeepOnScreen) {
    const struct {
        float x, y;
        Kelm::KelmVector2 first, second;
    } rows[] = {
        {1010, 300, {999, 300}, {999, 290}},  // past the right edge
        {500, 20, {500, 20}, {500, 30}},      // too near the top: the stack grows downward
    };
    for (const auto& row : rows) {
        QueueLevel level;
        level.Add("DrinkDef", row.x, row.y);
        level.Add("DrinkDef", row.x, row.y);
        EXPECT_EQ(level.At(0).mIcon->GetWorldPosition(), row.first) << row.x;
        EXPECT_EQ(level.At(1).mIcon->GetWorldPosition(), row.second) << row.x;
    }
}

// Targets side by side (the suitcases 40 apart, a trap by a door) put their
// icons over one another by the stacking rule alone: a person read neither
// number. An icon that would cover one laid out before it moves aside by a
// picture's width, nearest first; a click on its drawn place still cancels it.
TEST(HotelActionQueue, IconsOfNeighbouringTargetsCoverNoneOfEachOther) {
    QueueLevel level;
    level.Add("DrinkDef", 500, 300);
    level.Add("FoodDef", 505, 302);
    level.Add("DrinkDef", 500, 300);
    level.Add("FoodDef", 505, 302);
    level.Add("Room07Def", 498, 296);
    level.Add("FoodDef", 1010, 300);  // at the screen's right edge
    level.Add("DrinkDef", 1012, 300);
    ASSERT_EQ(level.Queued(), 7u);
    // The first keeps the place the stacking rule gives it.
    EXPECT_EQ(level.At(0).mIcon->GetWorldPosition(), Kelm::KelmVector2(500, 300));
    for (size_t i = 0; i < level.Queued(); ++i) {
        const Kelm::KelmVector2 a = level.At(i).mIcon->GetWorldPosition();
        EXPECT_TRUE(a.x >= 0 && a.x + 20 <= 1024) << i << " off the screen at " << a.x;
        for (size_t j = 0; j < i; ++j) {
            const Kelm::KelmVector2 b = level.At(j).mIcon->GetWorldPosition();
            EXPECT_FALSE(a.x < b.x + 20 && b.x < a.x + 20 && a.y < b.y + 10 && b.y < a.y + 10)
                << "icon " << i << " at (" << a.x << ", " << a.y << ") covers icon " << j << " at (" << b.x << ", " << b.y << ")";
        }
    }
    // The room's errand, moved aside, is cancelled by a click on its picture.
    const Kelm::KelmVector2 room = level.At(4).mIcon->GetWorldPosition();
    level.Mouse(room.x + 10, room.y + 5);
    EXPECT_TRUE(level.hotel->ToggleActionAt(level.hotel->GetActions()));
    EXPECT_TRUE(level.At(4).mCancelled);
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(level.At(i).mCancelled) << i;
}

// The icons stand over the pieces at the height of the tray over the porter's
// head. The tray was drawn a second time after the icons, the scene's last
// layer, and so came out over everything drawn after the porter (here a
// dragged guest's picture). Now, while he walks, an icon the tray meets is
// drawn once, just before the tray, and every later layer after the tray;
// while he stands, the icon is drawn over the tray (its number reads); an
// icon the tray does not meet keeps its own layer.
TEST(HotelActionQueue, TheTrayPassesOverTheIconsItMeetsWhileHeWalksAndUnderTheLaterLayers) {
    QueueLevel level("<clip name='DraggedCustomer'/><clip name='RequestQueue'/>");
    const boost::shared_ptr<Kelm::test::RecordingRenderer> renderer(new Kelm::test::RecordingRenderer);
    level.scoped.system.mRenderer = renderer;
    const ClipPtr tray = level.scene->GetObject("_root.Characters.Player.Inventory");
    const ClipPtr dragged = level.scene->GetObject("_root.DraggedCustomer");
    ASSERT_TRUE(tray && dragged);
    const ClipPtr held =
        tray->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(level.image)), "Held");
    const ClipPtr guest =
        dragged->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(level.image)), "Guest");
    ASSERT_TRUE(held && guest);
    // The porter sent to the food; the drinks' icon waits behind.
    level.Add("FoodDef", 300, 300);
    level.Add("DrinkDef", 500, 300);
    ASSERT_EQ(level.Queued(), 2u);
    const ClipPtr drinks = level.At(1).mIcon;
    const ClipPtr food = level.At(0).mIcon;
    const Kelm::KelmVector2 icon = drinks->FindChild("Background")->GetWorldPosition();
    const Kelm::KelmVector2 other = food->FindChild("Background")->GetWorldPosition();
    ASSERT_GT(std::fabs(icon.x - other.x) + std::fabs(icon.y - other.y), 60.0f);
    // Where each picture is drawn in the frame's log.
    struct Order {
        std::vector<size_t> tray, icon, other, guest;
    };
    const Kelm::KelmVector2 trayAt(icon.x + 6.0f, icon.y + 3.0f), guestAt(icon.x + 4.0f, icon.y + 2.0f);
    held->SetPosition(0.0f, 0.0f);
    held->SetAbsolutePosition(trayAt.x, trayAt.y);
    guest->SetAbsolutePosition(guestAt.x, guestAt.y);
    const auto draw = [&]() {
        renderer->Clear();
        Kelm::Graphics g;
        level.scene->GetRoot()->DrawAt(&g);
        Order o;
        const auto line = [](const Kelm::KelmVector2& at) { return Kelm::test::Fmt("DrawImageTransformed at=%g,%g ", at.x, at.y); };
        for (size_t i = 0; i < renderer->log.size(); ++i) {
            const std::string& l = renderer->log[i];
            for (const auto& what : {std::make_pair(trayAt, &o.tray), std::make_pair(icon, &o.icon),
                                     std::make_pair(other, &o.other), std::make_pair(guestAt, &o.guest)})
                if (l.compare(0, line(what.first).size(), line(what.first)) == 0) what.second->push_back(i);
        }
        return o;
    };
    // Standing: the icon over the tray, the guest over both; each drawn once.
    ASSERT_FALSE(level.hotel->GetHotelPlayer()->IsMoving());
    Order standing = draw();
    ASSERT_EQ(standing.tray.size(), 1u) << ::testing::PrintToString(renderer->log);
    ASSERT_FALSE(standing.icon.empty());  // its picture and its tick
    ASSERT_EQ(standing.guest.size(), 1u);
    EXPECT_GT(standing.icon.front(), standing.tray[0]) << "the icon's number hidden under the tray while he stands";
    EXPECT_GT(standing.guest[0], standing.tray[0]);
    // Walking: the icon once, just before the tray; the guest still over the
    // tray; the food's icon, which the tray does not meet, in its own layer.
    level.Frames(1);
    ASSERT_TRUE(level.hotel->GetHotelPlayer()->IsMoving());
    ASSERT_EQ(level.Queued(), 2u);
    held->SetAbsolutePosition(trayAt.x, trayAt.y);
    const Order walking = draw();
    ASSERT_EQ(walking.tray.size(), 1u) << ::testing::PrintToString(renderer->log);
    ASSERT_EQ(walking.icon.size(), standing.icon.size()) << "drawn twice: " << ::testing::PrintToString(renderer->log);
    ASSERT_EQ(walking.guest.size(), 1u);
    ASSERT_FALSE(walking.other.empty());
    EXPECT_LT(walking.icon.back(), walking.tray[0]) << "the tray under the icon it passes";
    EXPECT_GT(walking.guest[0], walking.tray[0]) << "a layer after the porter under the tray";
    EXPECT_GT(walking.other.front(), walking.guest[0]) << "an icon away from the tray left its layer";
    EXPECT_TRUE(drinks->IsVisible()) << "the icon drawn with the tray is shown again after the frame";
    // The tray away from every icon: each in its own place once.
    held->SetAbsolutePosition(icon.x + 200.0f, icon.y + 100.0f);
    const Order away = draw();
    ASSERT_EQ(away.icon.size(), standing.icon.size());
    EXPECT_GT(away.icon.front(), away.guest[0]);
}

TEST(HotelActionQueue, ClickOnAnIconTogglesItAndCancelledHeadsAreDroppedUnwalked) {
    QueueLevel level;
    level.Add("FoodDef");  // icon at (500, 300), 20 x 10
    level.Add("DrinkDef", 100, 100);
    level.Mouse(520, 310);  // the far edge is inside
    level.Add("DrinkDef");
    EXPECT_EQ(level.Queued(), 2u);
    EXPECT_TRUE(level.At(0).mCancelled);
    EXPECT_TRUE(level.ImageShown(level.At(0), "Canceled"));
    EXPECT_FALSE(level.ImageShown(level.At(0), "Checked"));
    EXPECT_TRUE(level.hotel->ToggleActionAt(level.hotel->GetActions()));
    EXPECT_FALSE(level.At(0).mCancelled);
    EXPECT_TRUE(level.ImageShown(level.At(0), "Checked"));
    // Beside the picture, where a neighbouring target shows, the click is not the icon's.
    for (const Kelm::KelmVector2& beside : {Kelm::KelmVector2(521, 300), Kelm::KelmVector2(527, 312), Kelm::KelmVector2(505, 313)}) {
        level.Mouse(beside.x, beside.y);
        EXPECT_FALSE(level.hotel->ToggleActionAt(level.hotel->GetActions())) << beside.x << ", " << beside.y;
    }

    level.Mouse(505, 305);
    EXPECT_TRUE(level.hotel->ToggleActionAt(level.hotel->GetActions()));
    level.Frames(1);
    ASSERT_EQ(level.Queued(), 1u);
    EXPECT_EQ(level.At(0).mName, "DrinkDef");
    EXPECT_FALSE(level.hotel->GetHotelPlayer()->IsMoving());
    level.Frames(1);
    EXPECT_TRUE(level.hotel->GetHotelPlayer()->IsMoving());
    level.Frames(20);
    EXPECT_EQ(level.Queued(), 0u);
    EXPECT_TRUE(level.hotel->GetHotelPlayer()->HasKind(2));
}

// A stopped errand's cross stays on screen a moment after the errand has left
// the queue; a click on it queues nothing for the target behind it, where it
// went through and queued an errand there.
TEST(HotelActionQueue, ACrossLeftOnScreenTakesTheClickAndQueuesNothing) {
    QueueLevel level;
    level.Add("FoodDef");  // icon at (500, 300), 20 x 10
    level.hotel->StopActions(false);
    ASSERT_EQ(level.Queued(), 0u);
    const ClipPtr icons = level.scene->GetObject("_root.RequestQueue");
    ASSERT_EQ(icons->GetChildCount(), 1u) << "the stopped errand's cross stays a moment";
    level.Mouse(505, 305);
    level.Add("DrinkDef");
    EXPECT_EQ(level.Queued(), 0u);
    level.Mouse(600, 400);
    level.Add("DrinkDef");
    EXPECT_EQ(level.Queued(), 1u);
}

// The numbers shown at one moment differ: the refused errand's icon (1) and
// those dropped with it (which had counted from 1 again once it arrived), and
// a new errand's beside the crosses still showing.
TEST(HotelActionQueue, TheRefusedErrandAndThoseDroppedWithItShowDistinctNumbers) {
    QueueLevel level;
    level.Add("FoodDef", 100, 300);
    level.Add("DrinkDef", 300, 300);
    level.Add("Room07Def", 500, 300);
    ASSERT_EQ(level.Queued(), 3u);
    const ClipPtr icons = level.scene->GetObject("_root.RequestQueue");
    const auto numbers = [&icons]() {
        std::vector<std::wstring> shown;
        for (const ClipPtr& icon : icons->GetChildren())
            if (icon->IsVisible())
                shown.push_back(QueueLevel::NumberOf(icon));
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    // The head arrives and its hand action refuses: all three crossed out.
    level.hotel->FinishAction(level.hotel->GetActions(), [&level]() { level.hotel->ClearActions(level.hotel->GetActions()); });
    ASSERT_EQ(level.Queued(), 0u);
    EXPECT_EQ(numbers(), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    // A new errand while the crosses show: they go, and it shows 1 alone.
    level.Add("DrinkDef", 300, 300);
    EXPECT_EQ(numbers(), (std::vector<std::wstring>{L"1"}));
    // Done without a refusal, the arrived errand's icon goes and the rest count from 1.
    level.Add("FoodDef", 100, 300);
    level.hotel->FinishAction(level.hotel->GetActions(), []() {});
    EXPECT_EQ(numbers(), (std::vector<std::wstring>{L"1"}));
}

TEST(HotelActionQueue, CancelledStartedActionWalksOnButSkipsItsHandAction) {
    QueueLevel level;
    level.Add("FoodDef");
    level.Frames(2);
    ASSERT_TRUE(level.At(0).mStarted);
    level.Mouse(505, 305);
    EXPECT_TRUE(level.hotel->ToggleActionAt(level.hotel->GetActions()));
    level.Frames(30);
    EXPECT_EQ(level.Queued(), 0u);
    EXPECT_EQ(level.hotel->GetHotelPlayer()->GetCurrentNode(), level.hotel->FindNode("FoodDef"));
    EXPECT_FALSE(level.hotel->GetHotelPlayer()->HasKind(3));
}

TEST(HotelActionQueue, StopHoldsTheQueueUntilThePlayerStoodStill) {
    QueueLevel level;
    level.Add("FoodDef");
    level.Add("DrinkDef");
    level.Frames(3);  // walking towards B
    ASSERT_TRUE(level.hotel->GetHotelPlayer()->IsMoving());
    level.sounds->sounds.clear();
    level.hotel->StopActions(false);
    EXPECT_EQ(level.Queued(), 0u);
    // The stopped errands stay a moment, crossed out, and then go.
    const ClipPtr icons = level.scene->GetObject("_root.RequestQueue");
    ASSERT_TRUE(icons) << "no RequestQueue";
    ASSERT_EQ(icons->GetChildCount(), 2u);
    for (const ClipPtr& icon : icons->GetChildren()) {
        EXPECT_TRUE(QueueLevel::PartShown(icon, "Canceled"));
        EXPECT_FALSE(QueueLevel::PartShown(icon, "Checked"));
    }
    EXPECT_EQ(level.sounds->sounds, std::vector<std::string>{"SOUND_QX_EVENT_CLEAR_ACTIONS"});
    level.Add("DrinkDef");
    level.Frames(20);
    EXPECT_EQ(icons->GetChildCount(), 0u);
    // Stopped at B, where the walk's completion was dropped; then the new action ran.
    EXPECT_FALSE(level.hotel->GetHotelPlayer()->HasKind(3));
    EXPECT_TRUE(level.hotel->GetHotelPlayer()->HasKind(2));

    level.sounds->sounds.clear();
    level.hotel->StopActions(true);
    EXPECT_TRUE(level.sounds->sounds.empty());
}

TEST(HotelActionQueue, WithoutTheIconTemplateActionsQueueBareAndOneLineSaysSo) {
    QueueLevel level("");
    testing::internal::CaptureStderr();
    level.Add("DrinkDef");
    level.Add("FoodDef");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(level.Queued(), 2u);
    EXPECT_FALSE(level.At(0).mIcon);
    EXPECT_NE(err.find("Level_00.xml"), std::string::npos) << err;
    EXPECT_NE(err.find("RequestQueue"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    level.Frames(30);
    EXPECT_TRUE(level.hotel->GetHotelPlayer()->HasKind(2));
    EXPECT_TRUE(level.hotel->GetHotelPlayer()->HasKind(3));
}

TEST(HotelHand, ShelvesRefuseFullHandsAndTheTrashEmptyOnes) {
    QueueLevel level;
    THotelPlayer& player = *level.hotel->GetHotelPlayer();
    for (int i = 0; i < 3; ++i) player.PickUpKind(1);
    level.Add("FoodDef");
    level.Add("DrinkDef");
    level.sounds->sounds.clear();
    level.hotel->PickItem(2);
    EXPECT_EQ(level.Queued(), 0u);
    EXPECT_EQ(level.sounds->sounds, std::vector<std::string>{"SOUND_QX_EVENT_CLEAR_ACTIONS"});
    EXPECT_EQ(player.CountKind(2), 0);

    level.hotel->Trash(false);
    EXPECT_FALSE(player.HasAnyItem());
    level.sounds->sounds.clear();
    level.hotel->Trash(true);  // silent: no refusal
    EXPECT_TRUE(level.sounds->sounds.empty());
    level.hotel->Trash(false);
    EXPECT_EQ(level.sounds->sounds, std::vector<std::string>{"SOUND_QX_EVENT_CLEAR_ACTIONS"});
}

TEST(HotelHand, RingingTwiceForOneTargetIsRefused) {
    QueueLevel level;
    level.hotel->RingServant("Customer01", level.hotel->FindNode("FoodDef"), boost::shared_ptr<TRequest>(), boost::function<void()>());
    level.hotel->RingServant("Customer02", level.hotel->FindNode("FoodDef"), boost::shared_ptr<TRequest>(), boost::function<void()>());
    ASSERT_EQ(level.hotel->GetServantActions()->size(), 2u);
    EXPECT_FALSE(level.hotel->GetServantActions()->front()->mIcon);
    level.Add("DrinkDef");
    level.sounds->sounds.clear();
    level.hotel->RingServant("Customer01", level.hotel->FindNode("DrinkDef"), boost::shared_ptr<TRequest>(), boost::function<void()>());
    EXPECT_EQ(level.hotel->GetServantActions()->size(), 2u);
    EXPECT_EQ(level.Queued(), 0u);
    EXPECT_EQ(level.sounds->sounds, std::vector<std::string>{"SOUND_QX_EVENT_CLEAR_ACTIONS"});
}

}  // namespace

namespace {

TEST(HotelHand, CarriedLaundryKeepsTheLevelOpenAfterTheClock) {
    HotelLevel level("<clip name='Characters'>" + PlayerClip() + "</clip>", "",
                     "<struct name='Level00Cfg' Time='1' Customers='500, Client01'/>"
                     "<struct name='Client01Cfg' Template='GuestA' Requests='1, Drink'/>");
    ASSERT_TRUE(level.hotel);
    THotelPlayer& player = *level.hotel->GetHotelPlayer();
    ASSERT_TRUE(player.AddKind(10));
    level.StartPlay();
    for (int i = 0; i < 6; ++i) level.hotel->Update(1.0f);
    ASSERT_LT(level.hotel->GetTimeLeft(), -3.0f);
    EXPECT_FALSE(level.hotel->IsEndScheduled());
    player.RemoveAllOfKind(10);
    level.hotel->Update(0.1f);
    EXPECT_TRUE(level.hotel->IsEndScheduled());
}

}  // namespace
