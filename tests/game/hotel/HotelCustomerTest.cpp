// The guest on its own: its plan of requests and kind at set-up, its look,
// what its requests' events do to patience and speed, and the specials'
// refusals.
#include "game/hotel/HotelCustomer.h"

#include <gtest/gtest.h>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "game/model/Patience.h"
#include "game/model/Request.h"
#include "tests/game/hotel/GuestLevel.h"

namespace {

using guest_level::Guest;
using guest_level::LogLines;
using guest_level::Template;

// Scripts the game's random draws for one scope. The script is global, so the destructor empties
// it even when a failed ASSERT returns early, and no later test draws from it. Declare it before
// the guest whose set-up is to use the values.
struct ScriptedRand {
    explicit ScriptedRand(const std::vector<int>& values) { Kelm::SetGameRandScript(values); }
    ~ScriptedRand() { Kelm::SetGameRandScript({}); }
};

// Two requests of kind 0 lead the plan in every case, whatever is drawn. Behind them the draw
// decides: Food(0) stays only for a draw of 0, while Drink, written without a chance, stays up to
// 32766 and falls out at 32767.
TEST(GuestSetup, LuggageRequestsFirstThenConfiguredOnesThatSurviveTheirChance) {
    struct Case {
        int rand;
        std::vector<int> kinds;
    } const cases[] = {{0, {0, 0, 2, 3}}, {100, {0, 0, 2}}, {32766, {0, 0, 2}}, {32767, {0, 0}}};
    for (const Case& c : cases) {
        ScriptedRand script({c.rand});
        Guest g(Template("GuestA", 2), "Template='GuestA' Requests='3, Drink, 6, Food(0)'");
        ASSERT_TRUE(g.guest);
        std::vector<int> kinds;
        for (const TRequestConfig& r : g.guest->GetPendingRequests()) kinds.push_back(r.kind);
        EXPECT_EQ(kinds, c.kinds) << "rand " << c.rand;
        // The delay of 0.1 sits on the front entry alone; the second one adds none.
        EXPECT_FLOAT_EQ(g.guest->GetPendingRequests()[0].time, 0.1f);
        EXPECT_FLOAT_EQ(g.guest->GetPendingRequests()[1].time, 0.0f);
    }
}

// The near misses "zombie" and "Devils" set no flag, so neither a change of case nor a longer word
// counts as a match. Of these tags only Zombie changes the repeat count, to 3 instead of 5.
TEST(GuestSetup, TheTagSetsOneKindFlagByExactWord) {
    struct Case {
        std::string tag;
        bool zombie, devil, frankenstein;
        int repeats;
    } const cases[] = {{"Zombie", true, false, false, 3}, {"zombie", false, false, false, 5},
                       {"Devil", false, true, false, 5},  {"Devils", false, false, false, 5},
                       {"Frankenstein", false, false, true, 5}};
    for (const Case& c : cases) {
        Guest g(Template("GuestA", 1), "Template='GuestA' Tag='" + c.tag + "' Requests='1, Drink'");
        ASSERT_TRUE(g.guest) << c.tag;
        EXPECT_EQ(g.guest->IsZombie(), c.zombie) << c.tag;
        EXPECT_EQ(g.guest->IsDevil(), c.devil) << c.tag;
        EXPECT_EQ(g.guest->IsFrankenstein(), c.frankenstein) << c.tag;
        EXPECT_EQ(g.guest->GetRepeatCount(), c.repeats) << c.tag;
    }
}

TEST(GuestSetup, ACatTemplateMissingFromTheLibraryKeepsTheGuestFromBeingMade) {
    Guest missing(Template("GuestA", 1), "Template='GuestA' CatTemplate='Tom' Requests='1, Drink'");
    EXPECT_FALSE(missing.guest);
    // The log starts after the refused guest, so the "Created" line found below comes from the
    // plain one.
    LogLines log;
    Guest plain(Template("GuestA", 1));
    ASSERT_TRUE(plain.guest);
    EXPECT_TRUE(log.Has("Created"));
}

TEST(GuestLeaving, ScientistsAndZombiesRepeatTheirJoyBeforeTheyGo) {
    // Without an animated picture each joy lasts 1.5 s.
    struct Case {
        std::string tag;
        float seconds;
    } const cases[] = {{"", 1.5f}, {"Zombie", 6.0f}, {"Scientist", 9.0f}};
    for (const Case& c : cases) {
        Guest g(Template("GuestA", 1), "Template='GuestA' Tag='" + c.tag + "' Requests='1, Drink'");
        ASSERT_TRUE(g.guest);
        g.guest->SetState(EGuestState::HAPPY);
        EXPECT_EQ(g.guest->GetAction(), 8);  // Joy
        float t = 0.0f;
        // Steps of 0.25 add up exactly in a float, so 1.5 s is six updates. The 20 s limit ends
        // the loop for a guest that never exits.
        while (!g.guest->IsExited() && t < 20.0f) {
            g.guest->Update(0.25f);
            t += 0.25f;
        }
        EXPECT_TRUE(g.guest->IsExited()) << c.tag;
        EXPECT_NEAR(t, c.seconds, 0.01f) << c.tag;
        // The repeats are used up to 0 by the guests that repeat; the untagged guest leaves with
        // its 5 untouched.
        EXPECT_EQ(g.guest->GetRepeatCount(), c.tag.empty() ? 5 : 0) << c.tag;
    }
}

TEST(GuestLook, MoodFollowsPatienceAndPickShowsOnlyAtTheDesk) {
    Guest g(Template("GuestA", 1));
    ASSERT_TRUE(g.guest);
    const auto shown = [&](const std::string& path) {
        const auto clip = g.guest->GetClip()->FindChild(path);
        // A missing clip must fail by itself: returning false alone would pass wherever the
        // picture is expected to be hidden.
        if (!clip) ADD_FAILURE() << "no " << path;
        return clip && clip->IsVisible();
    };
    struct Case {
        int level;
        const char* mood;
    } const cases[] = {{5, "Normal"}, {4, "Irritated"}, {3, "Irritated"}, {2, "Angry"}, {0, "Angry"}};
    // Level 5 is Normal, 4 and 3 are Irritated, 2 and 0 are Angry. The animation is set again
    // after each change of level, and exactly one of the three moods may then be visible.
    for (const Case& c : cases) {
        g.guest->GetPatience()->SetLevel(c.level);
        g.guest->SetAnimationForState(EGuestState::OUTSIDE);
        for (const char* mood : {"Normal", "Irritated", "Angry"})
            EXPECT_EQ(shown(std::string("AnimIdle.") + mood), std::string(mood) == c.mood) << c.level << " " << mood;
    }
    g.guest->SetState(EGuestState::OUTSIDE);
    g.guest->SetHovered(true);  // not at the desk: nothing changes
    EXPECT_EQ(g.guest->GetAction(), 1);
    // The hover is taken off before the guest moves to the desk, so that the next SetHovered(true)
    // is a new entry there.
    g.guest->SetHovered(false);
    g.guest->SetState(EGuestState::RECEPTION);
    g.guest->SetAnimationForState(EGuestState::RECEPTION);
    g.guest->SetHovered(true);
    EXPECT_EQ(g.guest->GetAction(), 7);  // Pick
    EXPECT_TRUE(shown("AnimPick"));
    g.guest->SetHovered(false);
    EXPECT_EQ(g.guest->GetAction(), 1);
}

TEST(GuestRequests, PatienceLengthsRiseAndSpeed) {
    Guest g(Template("GuestA", 1), "Template='GuestA' Patience='40' Requests='1, Drink'");
    ASSERT_TRUE(g.guest);
    EXPECT_FLOAT_EQ(g.guest->GetPatienceTime(2), 40.0f);
    EXPECT_FLOAT_EQ(g.guest->GetPatienceTime(19), 0.0f);  // a Vantro request never runs out

    // Handling raises the patience by one up to 5, not for the desk's request.
    struct Case {
        int kind, before, after;
    } const cases[] = {{2, 3, 4}, {2, 5, 5}, {11, 3, 3}};
    for (const Case& c : cases) {
        g.guest->GetPatience()->SetLevel(c.before);
        g.guest->AddRequest(c.kind, 0.0f);
        // The desk's request, kind 11, gets the full 40 as well; it differs only in what handling
        // it gives back.
        EXPECT_FLOAT_EQ(g.guest->GetRequest()->GetPatience(), 40.0f);
        // Handle is called on the request, not on the guest: the guest's patience rises in answer
        // to its request's event. A level of 3 becomes 4, and 5 stays 5.
        g.guest->GetRequest()->Handle();
        EXPECT_EQ(g.guest->GetPatience()->GetLevel(), c.after) << c.kind;
    }

    // A granny doubles the pace; an ordinary request runs at 1.
    g.guest->AddRequest(16, 0.0f);
    EXPECT_FLOAT_EQ(g.guest->GetRequest()->GetSpeed(), 2.0f);
    // The Drink is added straight after the granny's request and still runs at 1, so the doubled
    // pace does not carry over to the next request.
    g.guest->AddRequest(2, 0.0f);
    EXPECT_FLOAT_EQ(g.guest->GetRequest()->GetSpeed(), 1.0f);
}

TEST(GuestRequests, AnUrgentRequestPutsTheInterruptedOneBackFirstALittleLater) {
    Guest g(Template("GuestA", 1));
    ASSERT_TRUE(g.guest);
    g.guest->AddRequest(3, 0.0f);
    // Keeps hold of the request itself, since GetRequest returns the urgent one after the
    // interruption.
    const boost::shared_ptr<TVisualRequest> food = g.guest->GetRequest();
    const size_t pending = g.guest->GetPendingRequests().size();
    g.guest->AddUrgentRequest(12, 0.5f);
    EXPECT_EQ(food->GetState(), TRequest::kAbandoned);
    EXPECT_EQ(HotelRequestKind(g.guest->GetRequest()), 12);
    // The list grows by one, the interrupted Food; the urgent request becomes the current one and
    // does not queue.
    ASSERT_EQ(g.guest->GetPendingRequests().size(), pending + 1);
    EXPECT_EQ(g.guest->GetPendingRequests().front().kind, 3);
    // The interrupted request waits 0.01 longer than the urgent one's delay: 0.5 + 0.01 = 0.51.
    EXPECT_FLOAT_EQ(g.guest->GetPendingRequests().front().time, 0.51f);
}

TEST(GuestSpecials, RefusalsAreLoggedAndChangeNothing) {
    Guest g(Template("GuestA", 1));
    Guest frank(Template("GuestA", 1), "Template='GuestA' Tag='Frankenstein' Requests='1, Drink'");
    ASSERT_TRUE(g.guest && frank.guest);
    LogLines log;
    bool combed = false;
    // Comb has two conditions, checked here one after the other: first the guest's state is wrong,
    // then the state fits but the request is a Drink.
    g.guest->Comb([&] { combed = true; });
    EXPECT_TRUE(log.Has("Not in state REQUEST?|!!"));
    // Combing a guest that asks for something else keeps it at its door.
    g.guest->AddRequest(2, 0.0f);
    g.guest->SetState(EGuestState::REQUEST);
    g.guest->Comb([&] { combed = true; });
    EXPECT_TRUE(log.Has("Not requesting Combing|!!"));
    EXPECT_EQ(g.guest->GetState(), EGuestState::REQUEST);
    // Time passes before the flag is read, so a callback run from a later update would be noticed
    // too.
    g.guest->Update(2.0f);
    EXPECT_FALSE(combed);

    g.guest->CatchSleepwalker();
    EXPECT_TRUE(log.Has("NotitySleepwalkerCatched - but Im awake!"));
    g.guest->NotifyPassBy(frank.guest);
    EXPECT_TRUE(log.Has("WFT? I'm not a frankenstein."));
    // Read after the refused pass-by, to show that an ordinary guest counts nobody.
    EXPECT_EQ(g.guest->GetSpecialCount(), 0);

    // A Frankenstein counts who waits for it, and who gives up.
    frank.guest->NotifyPassBy(g.guest);
    frank.guest->NotifyPassBy(g.guest);
    EXPECT_EQ(frank.guest->GetSpecialCount(), 2);
    g.guest->SetState(EGuestState::UNHAPPY);
    frank.guest->NotifyPassBy(g.guest);
    EXPECT_EQ(frank.guest->GetSpecialCount(), 1);
}

}  // namespace
