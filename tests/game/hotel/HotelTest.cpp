// The hotel level over small scenes written in the test: what set-up finds,
// the states and the playing update's clock, goals and end rule.
#include "game/hotel/Hotel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Command.h"
#include "engine/scene/TextRenderable.h"
#include "game/model/Request.h"
#include "tests/game/hotel/HotelLevelFixture.h"
#include "tests/game/model/ConfigScenes.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::Scene;
using Kelm::testing_support::FakeScreen;
using Kelm::testing_support::SceneFromText;

// With one desk place: schedule entries name reception 0.
const char kCharacters[] =
    "<clip name='Characters'><clip name='Player'/></clip>"
    "<graph name='Hotel'><node name='Reception00Desk01' id='Reception'/></graph>";

struct TestLevel {
    boost::shared_ptr<Scene> scene;
    boost::shared_ptr<TGameBase> screen;
    boost::shared_ptr<THotelImpl> hotel;

    TestLevel(const std::string& root, const std::string& variables, int walkMask = 1)
        : scene(SceneFromText(root, variables)), screen(new FakeScreen(scene)) {
        scene->SetActiveGroups(walkMask);
        hotel = THotelImpl::Create(screen);
    }
    // Runs the briefing's frame delay out; the screen is not covered, so play starts.
    void StartPlay() {
        for (int i = 0; i < 8 && hotel->GetState() != EHotelState::PLAYING; ++i) hotel->Update(0.0f);
        ASSERT_EQ(hotel->GetState(), EHotelState::PLAYING);
    }
};

std::vector<int> RoomNumbers(const THotelImpl& hotel) {
    std::vector<int> numbers;
    for (const auto& room : hotel.GetRooms()) numbers.push_back(room.first);
    return numbers;
}

TEST(HotelSetup, RoomsComeFromNineCharacterDefinitionsInTheStage) {
    const std::string rooms = "<clip name='Room03'/><clip name='Room04'/><clip name='Room05'/>";
    const std::string variables =
        "<struct name='Room03Def' width='1'/><struct name='Room3Def' width='1'/>"
        "<struct name='Room03DefX' width='1'/><struct name='Room0xDef' width='1'/>"
        "<struct name='Room04Def' group='10'/><struct name='Room05Def' group='nonsense'/>"
        "<struct name='Room06Def' group=''/>";
    struct Case {
        int walkMask;
        std::vector<int> rooms;
    } const cases[] = {{1, {3, 5, 6}}, {2, {3, 4, 5, 6}}, {1024, {3, 5, 6}}};
    for (const Case& c : cases) {
        TestLevel level(std::string(kCharacters) + rooms, variables, c.walkMask);
        ASSERT_TRUE(level.hotel) << c.walkMask;
        EXPECT_EQ(RoomNumbers(*level.hotel), c.rooms) << c.walkMask;
        EXPECT_EQ(level.hotel->GetRooms().at(3)->GetClip(), level.scene->GetObject("_root.Room03"));
    }
}

TEST(HotelSetup, ElevatorsInTableOrderAndNonePastTheEnd) {
    TestLevel level(kCharacters, "<struct name='ElevatorShaft01'/><struct name='ElevatorShaft'/><struct name='ElevatorShaf'/>");
    ASSERT_TRUE(level.hotel);
    ASSERT_EQ(level.hotel->GetElevators().size(), 2u);
    EXPECT_EQ(level.hotel->GetElevator(0), level.hotel->GetElevators()[0]);
    EXPECT_FALSE(level.hotel->GetElevator(2));
    EXPECT_FALSE(level.hotel->GetElevator(1000));
}

TEST(HotelSetup, ScheduleSkipsMissingCustomersAndKeepsListIndexes) {
    TestLevel level(kCharacters,
                "<struct name='Level00Cfg' Time='90' Customers='1, Client01, 5, Nobody, 9, Client01'/>"
                "<struct name='Client01Cfg' Template='GuestA' Requests='1, Drink'/>");
    ASSERT_TRUE(level.hotel);
    std::vector<int> indexes;
    for (const auto& info : level.hotel->GetCustomerSchedule()) {
        indexes.push_back(info->index);
        EXPECT_EQ(info->templateName, "GuestA");
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 2}));
    EXPECT_FLOAT_EQ(level.hotel->GetTimeLeft(), 90.0f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::BRIEFING);
}

TEST(HotelSetup, WithoutCharactersOrPlayerCreateIsEmpty) {
    for (const std::string& root : {std::string(), std::string("<clip name='Characters'/>"),
                                   std::string("<clip name='Characters'><clip name='Igor'/></clip>")}) {
        testing::internal::CaptureStderr();
        TestLevel level(root, "");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(level.hotel) << root;
        EXPECT_NE(err.find("properties/level/Level_00.xml"), std::string::npos) << err;
        EXPECT_NE(err.find("Characters"), std::string::npos) << err;
    }
}

TEST(HotelSetup, UnreadableRoomDigitsSkipOnlyThatRoom) {
    testing::internal::CaptureStderr();
    TestLevel level(std::string(kCharacters) + "<clip name='Room02'/>",
                "<struct name='Room0xDef' w='1'/><struct name='Room02Def' w='1'/>");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(level.hotel);
    EXPECT_EQ(RoomNumbers(*level.hotel), std::vector<int>{2});
    EXPECT_NE(err.find("Room0xDef"), std::string::npos) << err;
}

const char kTimedLevel[] =
    "<struct name='Level00Cfg' Time='10' GoalPoints='5000' ExpertPoints='7000' Customers='1, Nobody'/>";

// One guest, due long after the level's end.
const char kLateGuestLevel[] =
    "<struct name='Level00Cfg' Time='10' Customers='500, Client01'/>"
    "<struct name='Client01Cfg' Template='GuestA' Requests='1, Drink'/>";

TEST(HotelStates, BriefingWaitsForTheFrameDelayAndACoveredScreen) {
    TestLevel level(std::string(kCharacters) + "<clip name='EndOfShift'/>", kLateGuestLevel);
    ASSERT_TRUE(level.hotel);
    EXPECT_FALSE(level.scene->GetObject("_root.EndOfShift")->IsVisible());
    level.screen->SetDisabled(true);
    for (int i = 0; i < 10; ++i) level.hotel->Update(0.1f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::BRIEFING);
    EXPECT_FLOAT_EQ(level.hotel->GetTimeLeft(), 10.0f);
    level.screen->SetDisabled(false);
    level.hotel->Update(0.25f);
    // Play starts and runs its first update in the same frame.
    EXPECT_EQ(level.hotel->GetState(), EHotelState::PLAYING);
    EXPECT_FLOAT_EQ(level.hotel->GetTimePlayed(), 0.25f);
    // Covered during play: waiting, the clock stops; uncovered: play again.
    level.screen->SetDisabled(true);
    level.hotel->Update(1.0f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::WAITING);
    level.hotel->Update(1.0f);
    EXPECT_FLOAT_EQ(level.hotel->GetTimePlayed(), 0.25f);
    level.screen->SetDisabled(false);
    level.hotel->Update(0.5f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::PLAYING);
    // Waiting comes after playing in the frame: the clock runs from the next one.
    EXPECT_FLOAT_EQ(level.hotel->GetTimePlayed(), 0.25f);
    level.hotel->Update(0.5f);
    EXPECT_FLOAT_EQ(level.hotel->GetTimePlayed(), 0.75f);
}

// Hears the sounds and particles the level asks for, in order.
class AnnouncingScreen : public FakeScreen {
public:
    using FakeScreen::FakeScreen;
    void PlaySound(const std::string& id) override { events.push_back("sound " + id); }
    void SpawnParticle(const std::string& name, float x, float y) override {
        events.push_back("particle " + name + " " + std::to_string(static_cast<int>(x)) + " " +
                         std::to_string(static_cast<int>(y)));
    }
    std::vector<std::string> events;
};

// The messages shown so far in a large effect container: the text id of each
// effect's first line, with the effect's place (rounded) when asked.
std::vector<std::string> Messages(const Scene& scene, const std::string& container, bool place = false) {
    std::vector<std::string> shown;
    const boost::shared_ptr<Kelm::Clip> holder = scene.GetObject("_root." + container);
    if (!holder) return shown;
    for (const boost::shared_ptr<Kelm::Clip>& effect : holder->GetChildren()) {
        const boost::shared_ptr<Kelm::Clip> line = effect->FindChild("Line00.Text");
        const auto text = line ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(line->GetContent())
                               : boost::shared_ptr<Kelm::TRenderableString>();
        const Kelm::KelmVector2 at = effect->GetWorldPosition();
        std::string message = text ? text->GetText() : std::string("?");
        if (place) message += " " + std::to_string(std::lround(at.x)) + " " + std::to_string(std::lround(at.y));
        shown.push_back(message);
    }
    return shown;
}

// The start message comes with the first playing frame, once; the goal and
// the expert goal crossed in one frame are announced in that frame and the
// next, each with its sound, particle and large message.
TEST(HotelStates, GoalAndExpertCrossedInOneFrameAnnounceInTwo) {
    // The text lines are added below: a scene without fonts leaves its text objects out.
    const std::string effect = "<clip name='Line00'/>";
    const Kelm::testfiles::fs::path file = Kelm::testfiles::FreshFolder("messages") / "TestLevel.xml";
    Kelm::testfiles::WriteBytes(file, "<scene><library><clip name='LargePointEffect'>" + effect +
                                          "</clip><clip name='LargeZoomPointEffect'>" + effect +
                                          "</clip></library><root>" + kCharacters +
                                          "<clip name='LargePointEffects'/><clip name='LargeZoomPointEffects'/></root>"
                                          "<variables>" + kTimedLevel + "</variables></scene>");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    ASSERT_TRUE(scene->Load(file.string()));
    for (const char* name : {"_library.LargePointEffect.Line00", "_library.LargeZoomPointEffect.Line00"})
        scene->GetObject(name)->AddChild(
            boost::shared_ptr<Kelm::TClipContent>(new Kelm::TRenderableString(std::string(), nullptr)), "Text");
    scene->SetActiveGroups(1);
    const boost::shared_ptr<AnnouncingScreen> screen(new AnnouncingScreen(scene));
    const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
    ASSERT_TRUE(hotel);
    for (int i = 0; i < 8 && hotel->GetState() != EHotelState::PLAYING; ++i) hotel->Update(0.0f);
    ASSERT_EQ(hotel->GetState(), EHotelState::PLAYING);
    const std::vector<std::string> go = {"COMMON_GO"};
    EXPECT_EQ(Messages(*scene, "LargeZoomPointEffects", true), std::vector<std::string>{"COMMON_GO 512 384"});

    hotel->GetHotelPlayer()->SetUnbankedPoints(4900);
    hotel->Update(0.01f);
    EXPECT_FALSE(hotel->IsGoalReached());
    EXPECT_TRUE(screen->events.empty());
    EXPECT_TRUE(Messages(*scene, "LargePointEffects").empty());

    hotel->GetHotelPlayer()->SetUnbankedPoints(7100);
    hotel->Update(0.01f);
    EXPECT_TRUE(hotel->IsGoalReached());
    EXPECT_FALSE(hotel->IsExpertReached());
    const std::vector<std::string> announced = {"sound SOUND_QX_EVENT_GOAL_REACHED",
                                                "particle PARTICLE_W_GOAL_REACHED 512 0"};
    EXPECT_EQ(screen->events, announced);
    EXPECT_EQ(Messages(*scene, "LargePointEffects", true),
              std::vector<std::string>{"COMMON_GOAL_REACHED_POINTS 512 250"});

    hotel->Update(0.01f);
    EXPECT_TRUE(hotel->IsExpertReached());
    std::vector<std::string> twice = announced;
    twice.insert(twice.end(), announced.begin(), announced.end());
    EXPECT_EQ(screen->events, twice);
    const std::vector<std::string> both = {"COMMON_GOAL_REACHED_POINTS", "COMMON_EXPERT_REACHED_POINTS"};
    EXPECT_EQ(Messages(*scene, "LargePointEffects"), both);

    // Nothing is announced again, and the start message stays the only one.
    for (int i = 0; i < 5; ++i) hotel->Update(0.01f);
    EXPECT_EQ(screen->events, twice);
    EXPECT_EQ(Messages(*scene, "LargePointEffects"), both);
    EXPECT_EQ(Messages(*scene, "LargeZoomPointEffects"), go);
}

TEST(HotelStates, AnEmptyHotelEndsOnceTwoAndAHalfSecondsAfterTheRuleFires) {
    TestLevel level(std::string(kCharacters) + "<clip name='EndOfShift'/>", kTimedLevel);
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    // No guest in the hotel or scheduled: the first playing frame fires the rule.
    EXPECT_TRUE(level.hotel->IsEndScheduled());
    EXPECT_FALSE(level.scene->GetObject("_root.EndOfShift")->IsVisible());
    level.hotel->SetTimeLeft(1.0f);
    for (int i = 0; i < 24; ++i) level.hotel->Update(0.1f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::PLAYING);
    EXPECT_TRUE(level.scene->GetObject("_root.EndOfShift")->IsVisible());
    level.hotel->Update(0.2f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::LEVEL_END);
    // The shift's sign goes with the shift: it would peek out beside the summary
    // (a kept departure).
    EXPECT_FALSE(level.scene->GetObject("_root.EndOfShift")->IsVisible());
    // Once: the level end stays, and the next frames only count the delay down.
    for (int i = 0; i < 40; ++i) level.hotel->Update(0.1f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::LEVEL_END);
    EXPECT_FALSE(level.scene->GetObject("_root.EndOfShift")->IsVisible());
}

TEST(HotelStates, ScheduledGuestsHoldTheEndUntilMinusThreeSeconds) {
    TestLevel level(kCharacters, kLateGuestLevel);
    ASSERT_TRUE(level.hotel);
    ASSERT_EQ(level.hotel->GetCustomerSchedule().size(), 1u);
    level.StartPlay();
    level.hotel->SetTimeLeft(-2.9f);
    level.hotel->Update(0.05f);
    EXPECT_FALSE(level.hotel->IsEndScheduled());
    level.hotel->Update(0.1f);
    EXPECT_TRUE(level.hotel->IsEndScheduled());
}

// Carried laundry keeps the hotel going past -3 s even with guests still
// scheduled; handed in, the rule fires once and the level ends 2.5 s later,
// also when the player picks laundry up again meanwhile.
TEST(HotelStates, HeldLaundryHoldsTheEndPastMinusThreeSecondsThenItFiresOnce) {
    const struct {
        int kind;
        const char* name;
    } laundry[] = {{9, "Laundry"}, {10, "LaundrySpecial"}};
    for (const auto& held : laundry) {
        TestLevel level("<clip name='Characters'>" + hotel_test::PlayerClip() + "</clip>" +
                        "<graph name='Hotel'><node name='Reception00Desk01' id='Reception'/></graph>",
                    kLateGuestLevel);
        ASSERT_TRUE(level.hotel) << held.name;
        THotelPlayer& player = *level.hotel->GetHotelPlayer();
        ASSERT_TRUE(player.AddKind(held.kind)) << held.name;
        level.StartPlay();
        level.hotel->SetTimeLeft(-2.9f);
        level.hotel->Update(1.0f);
        ASSERT_LT(level.hotel->GetTimeLeft(), -3.0f);
        ASSERT_EQ(level.hotel->GetCustomerSchedule().size(), 1u) << held.name;
        level.hotel->Update(0.1f);
        EXPECT_FALSE(level.hotel->IsEndScheduled()) << held.name;

        // Handed in at the laundry: the next frame fires the rule.
        level.hotel->Laundry(false);
        EXPECT_FALSE(player.HasKind(held.kind)) << held.name;
        level.hotel->Update(0.1f);
        ASSERT_TRUE(level.hotel->IsEndScheduled()) << held.name;
        const int commands = level.hotel->GetCommandList()->GetCommandCount();
        ASSERT_TRUE(player.AddKind(held.kind)) << held.name;
        for (int i = 0; i < 24; ++i) level.hotel->Update(0.1f);
        EXPECT_EQ(level.hotel->GetState(), EHotelState::PLAYING) << held.name;
        EXPECT_EQ(level.hotel->GetCommandList()->GetCommandCount(), commands) << held.name << ": fired again";
        level.hotel->Update(0.2f);
        EXPECT_EQ(level.hotel->GetState(), EHotelState::LEVEL_END) << held.name;
    }
}

// A request that stays in the state it is given.
class StuckRequest : public TRequest {
public:
    explicit StuckRequest(int32_t state) { mState = state; }
    void Update(float) override { ++updates; }
    int updates = 0;
};

TEST(HotelStates, AnActiveRequestHoldsItsQueueAndOverRequestsLeave) {
    TestLevel level(kCharacters, kTimedLevel);
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    const boost::shared_ptr<StuckRequest> behind(new StuckRequest(0)), active(new StuckRequest(1)),
        done(new StuckRequest(4)), other(new StuckRequest(0));
    level.hotel->AddRequest("Desk", behind);
    level.hotel->AddRequest("Desk", active);
    level.hotel->AddRequest("Desk", done);
    level.hotel->AddRequest("Lift", other);
    level.hotel->Update(0.1f);
    EXPECT_EQ(done->updates, 1);
    EXPECT_EQ(active->updates, 1);
    EXPECT_EQ(behind->updates, 0);
    EXPECT_EQ(other->updates, 1);
    EXPECT_EQ(level.hotel->GetRequestQueues().at("Desk").size(), 2u);
    EXPECT_EQ(level.hotel->FindActiveRequest("Desk"), active);
    EXPECT_FALSE(level.hotel->FindActiveRequest("Nowhere"));
}

TEST(HotelEffects, FlyingCopiesArriveHideAndLeaveTheContainer) {
    TestLevel level(std::string(kCharacters) + "<clip name='MovableEffects'/>", kLateGuestLevel);
    ASSERT_TRUE(level.hotel);
    const boost::shared_ptr<Kelm::Clip> star =
        level.scene->GetLibrary()->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "CollectStarEffect");
    star->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Sparkle");
    const boost::shared_ptr<Kelm::Clip> container = level.scene->GetObject("_root.MovableEffects");
    // Twelve stars, as the collect-stars step staggers them.
    for (int i = 0; i < 12; ++i)
        level.hotel->ShowMovableEffect("CollectStarEffect", 0.25f * i, 1.0f, Kelm::KelmVector2(100.0f, 100.0f * i),
                                       Kelm::KelmVector2(730.0f, 718.0f));
    ASSERT_EQ(container->GetChildCount(), 12);
    const boost::shared_ptr<Kelm::Clip> last = container->GetChild(11);
    EXPECT_FALSE(last->IsVisible());
    // The last copy starts at 2.75 s and arrives at 3.75 s.
    float t = 0.0f;
    while (t < 3.0f - 1e-4f) {
        level.hotel->Update(0.05f);
        t += 0.05f;
    }
    EXPECT_TRUE(last->IsVisible());
    while (t < 3.7f - 1e-4f) {
        level.hotel->Update(0.05f);
        t += 0.05f;
    }
    // On its way: a move made by a command starts with the next pass.
    EXPECT_GT(last->GetAbsolutePosition().x, 100.0f);
    EXPECT_LT(last->GetAbsolutePosition().x, 730.0f);
    level.hotel->Update(0.1f);
    EXPECT_FALSE(last->IsVisible());
    level.hotel->Update(0.1f);
    EXPECT_NEAR(last->GetAbsolutePosition().x, 730.0f, 0.01f);
    EXPECT_NEAR(last->GetAbsolutePosition().y, 718.0f, 0.01f);
    // The first copy (delay 0) is spent at 1.0 s, the last at 2 x 2.75 + 1.0 s;
    // a spent copy leaves the container (a kept departure: endless play would
    // pile them up).
    EXPECT_LT(container->GetChildCount(), 12);
    for (int i = 0; i < 60; ++i) level.hotel->Update(0.05f);
    EXPECT_EQ(container->GetChildCount(), 0);
    // A missing template or container: nothing happens.
    level.hotel->ShowMovableEffect("Nothing", 0.0f, 1.0f, Kelm::KelmVector2(), Kelm::KelmVector2());
    EXPECT_EQ(container->GetChildCount(), 0);
}

std::vector<std::string> ChildNames(const boost::shared_ptr<Kelm::Clip>& clip) {
    std::vector<std::string> names;
    for (int i = 0; i < clip->GetChildCount(); ++i) names.push_back(clip->GetChild(i)->GetName());
    return names;
}

TEST(HotelStates, CharactersAreDrawnLowestLastWithThePlayerCountedLower) {
    TestLevel level("<clip name='Characters'><clip name='A' transy='110'/><clip name='Player' transy='100'/>"
                "<clip name='B' transy='90'/></clip>",
                kLateGuestLevel);
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    const boost::shared_ptr<Kelm::Clip> characters = level.scene->GetObject("_root.Characters");
    EXPECT_EQ(ChildNames(characters), (std::vector<std::string>{"B", "A", "Player"}));
    ASSERT_TRUE(characters && characters->FindChild("A")) << "no Characters.A";
    characters->FindChild("A")->SetPosition(0.0f, 200.0f);
    level.hotel->Update(0.01f);
    EXPECT_EQ(ChildNames(characters), (std::vector<std::string>{"B", "Player", "A"}));
}

}  // namespace
