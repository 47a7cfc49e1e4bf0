// Configuration records: defaults, acceptance, the request and customer
// schedules, room numbers and the expert-mode values of a level.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/model/ConfigRecords.h"
#include "game/model/HotelKinds.h"
#include "game/model/RunValues.h"

namespace {

// A list of pairs rather than a map: the keys reach SetSubValue in the order they are written, and
// a test can give them as a braced list.
typedef std::vector<std::pair<std::string, std::string> > Keys;

// Builds the struct variable that a record's Read takes. A key left out stays absent, which is not
// the same as a key with empty text: RoomNumbersAndColours has a hotel room accepted with an empty
// Color and refused without one.
boost::shared_ptr<Kelm::sVar> Var(const Keys& values) {
    boost::shared_ptr<Kelm::sVar> var(new Kelm::sVar());
    for (const auto& v : values) var->SetSubValue(v.first, v.second);
    return var;
}

// Turns a kind's name into its id, so the tables can use names. The check does not stop the test:
// an unknown name is reported with its text and the function still returns, with -1 if the lookup
// left the id alone.
int Kind(const char* name) {
    int id = -1;
    EXPECT_TRUE(FindHotelKind(name, id)) << name;
    return id;
}

}  // namespace

TEST(ConfigRecords, DefaultsWhenKeysAreMissing) {
    TElevatorConfig elevator;
    ASSERT_TRUE(elevator.Read(Var({{"name", "Elevator00Cfg"}})));
    EXPECT_FLOAT_EQ(280.0f, elevator.liftSpeed);
    EXPECT_FLOAT_EQ(200.0f, elevator.doorSpeed);

    TCharacterConfig character;
    ASSERT_TRUE(character.Read(Var({{"name", "CharacterPlayerCfg"}})));
    EXPECT_FLOAT_EQ(1.0f, character.speed);

    THotelGrannyIntruderConfig granny;
    ASSERT_TRUE(granny.Read(Var({{"name", "Granny01Cfg"}, {"Floor", "2"}, {"Trap", "Knitting"}})));
    EXPECT_EQ(2, granny.floor);
    EXPECT_EQ("Knitting", granny.trap);
    EXPECT_FLOAT_EQ(15.0f, granny.minTime);
    EXPECT_FLOAT_EQ(20.0f, granny.maxTime);
    EXPECT_FLOAT_EQ(3.0f, granny.trapDeployTime);

    TLevelConfig level;  // the hard goals follow the goals given
    // Customers is given because a level is refused when its schedule is empty. Without
    // HardGoalPoints the hard goal takes the 800 given here, while both expert values keep the
    // default of 7000.
    ASSERT_TRUE(level.Read(Var({{"name", "Level00Cfg"}, {"GoalPoints", "800"}, {"Customers", "1, A"}})));
    EXPECT_FLOAT_EQ(180.0f, level.time);
    EXPECT_FLOAT_EQ(800.0f, level.goalPoints);
    EXPECT_FLOAT_EQ(800.0f, level.hardGoalPoints);
    EXPECT_FLOAT_EQ(7000.0f, level.expertPoints);
    EXPECT_FLOAT_EQ(7000.0f, level.hardExpertPoints);

    TBoardingHouseVisitorConfig visitor;
    // The same object is read three times, with one thing changed at a time: no Template is
    // refused, Template with the Cfg ending is accepted, and the same Template without that ending
    // is refused.
    EXPECT_FALSE(visitor.Read(Var({{"name", "VisitorAnnCfg"}})));
    EXPECT_TRUE(visitor.Read(Var({{"name", "VisitorAnnCfg"}, {"Template", "Ann"}})));
    EXPECT_FALSE(visitor.Read(Var({{"name", "VisitorAnn"}, {"Template", "Ann"}})));  // no record name
}

TEST(ConfigRecords, CustomerRequests) {
    struct Request {
        const char* kind;
        float time;
        float chance;
    };
    // The list is time and kind in turn, with an optional chance in parentheses that is 1 when
    // left out. An odd count or a trailing comma refuses the whole list silently. Unknown words
    // are dropped silently, and "drink" and "Drink " with its blank count as unknown. A bad time
    // or chance drops its pair with a report. If no pair is left, the record is refused, as with
    // "Drink(half)" and "Food()".
    const struct Case {
        const char* name;
        const char* requests;
        bool accepted;
        std::vector<Request> expected;
        const char* reported;  // in the stderr line, or null for silence
    } cases[] = {
        {"pairs", "3, Drink, 6, Food", true, {{"Drink", 3, 1}, {"Food", 6, 1}}, nullptr},
        {"chance", "2, Book, 5, Drink(0.5)", true, {{"Book", 2, 1}, {"Drink", 5, 0.5f}}, nullptr},
        {"odd count", "3, Drink, 6", false, {}, nullptr},
        {"trailing comma", "3, Drink,", false, {}, nullptr},
        {"empty", "", false, {}, nullptr},
        {"unknown words dropped", "1, Drink, 2, drink, 3, Drink (0.5)", true, {{"Drink", 1, 1}}, nullptr},
        {"no known word", "1, Sofa", false, {}, nullptr},
        {"bad time dropped", "soon, Drink, 4, Food", true, {{"Food", 4, 1}}, "soon"},
        {"bad chance dropped", "1, Drink(half), 2, Food()", false, {}, "half"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each row, so requests from an earlier row cannot satisfy a later one.
        THotelCustomerConfig customer;
        // The capture encloses just the Read call. It must be ended by GetCapturedStderr before
        // the next row starts another, since gtest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        const bool accepted =
            customer.Read(Var({{"name", "Client01Cfg"}, {"Template", "GuestA"}, {"Requests", c.requests}}));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.accepted, accepted);
        if (c.accepted) {
            // Has to be an ASSERT: the loop below indexes customer.requests by the expected size
            // and would run past the end of a shorter list.
            ASSERT_EQ(c.expected.size(), customer.requests.size());
            for (size_t i = 0; i < c.expected.size(); ++i) {
                EXPECT_EQ(Kind(c.expected[i].kind), customer.requests[i].kind);
                EXPECT_FLOAT_EQ(c.expected[i].time, customer.requests[i].time);
                EXPECT_FLOAT_EQ(c.expected[i].chance, customer.requests[i].chance);
                EXPECT_EQ("", customer.requests[i].name);
            }
        }
        if (c.reported) {
            // A report must name the record as well as the offending text, so that the faulty
            // entry can be found.
            EXPECT_NE(std::string::npos, err.find("Client01Cfg")) << err;
            EXPECT_NE(std::string::npos, err.find(c.reported)) << err;
        } else {
            EXPECT_EQ("", err);
        }
    }

    THotelCustomerConfig noTemplate;
    EXPECT_FALSE(noTemplate.Read(Var({{"name", "Client01Cfg"}, {"Requests", "1, Drink"}})));
    THotelCustomerConfig keys;
    ASSERT_TRUE(keys.Read(Var({{"name", "Client04Cfg"},
                               {"Template", "GuestB"},
                               {"Color", "4"},
                               {"Tag", "Devil"},
                               {"Patience", "20"},
                               {"Requests", "3, Drink"}})));
    // Color, Tag and Patience come from the keys. Occupancy 1 and the patience penalty of 30 are
    // defaults, since neither key is given.
    EXPECT_EQ(4, keys.color);
    EXPECT_EQ("Devil", keys.tag);
    EXPECT_EQ(1, keys.occupancy);
    EXPECT_FLOAT_EQ(20.0f, keys.patience);
    EXPECT_FLOAT_EQ(30.0f, keys.patiencePenalty);
}

TEST(ConfigRecords, LevelCustomerSchedule) {
    // Times, names and receptions are parallel lists: entry i of each describes the same customer.
    // "2, Client01, 6, Client02(1)" gives times 2 and 6 and receptions 0 and 1, as 0 stands for no
    // parenthesis. A blank before the parenthesis stays in the name. Unlike a customer's requests,
    // a schedule whose pairs are all dropped is still accepted, as the last row shows.
    const struct Case {
        const char* name;
        const char* customers;
        bool accepted;
        std::vector<float> times;
        std::vector<std::string> names;
        std::vector<int> receptions;
        const char* reported;
    } cases[] = {
        {"pairs and reception", "2, Client01, 6, Client02(1)", true, {2, 6}, {"Client01", "Client02"}, {0, 1}, nullptr},
        {"blank before the parenthesis", "2, Client01 (2)", true, {2}, {"Client01 "}, {2}, nullptr},
        {"odd count", "2, Client01, 6", false, {}, {}, {}, nullptr},
        {"trailing comma", "2, Client01,", false, {}, {}, {}, nullptr},
        {"empty", "", false, {}, {}, {}, nullptr},
        {"bad time", "later, Client01, 5, Client02", true, {5}, {"Client02"}, {0}, "later"},
        {"bad reception", "1, Client01(x), 5, Client02(1.5)", true, {}, {}, {}, "Client02(1.5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLevelConfig level;
        testing::internal::CaptureStderr();
        const bool accepted = level.Read(Var({{"name", "Level00Cfg"}, {"Customers", c.customers}}));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.accepted, accepted);
        // Compared for refused rows too, so a refused schedule must leave the three lists empty
        // and not half filled.
        EXPECT_EQ(c.times, level.customerTimes);
        EXPECT_EQ(c.names, level.customerNames);
        // The table holds int, so the values are copied into a vector of int32_t; vectors compare
        // only with the same element type.
        EXPECT_EQ(std::vector<int32_t>(c.receptions.begin(), c.receptions.end()), level.customerReceptions);
        if (c.reported) {
            EXPECT_NE(std::string::npos, err.find("Level00Cfg")) << err;
            EXPECT_NE(std::string::npos, err.find(c.reported)) << err;
        } else {
            EXPECT_EQ("", err);
        }
    }
}

TEST(ConfigRecords, ExpertValuesFollowTheApplication) {
    TLevelConfig level;
    ASSERT_TRUE(level.Read(Var({{"name", "Level00Cfg"},
                                {"GoalPoints", "800"},
                                {"ExpertPoints", "1200"},
                                {"HardGoalPoints", "900"},
                                {"HardPatienceModifier", "-5"},
                                {"Customers", "1, A"}})));
    // The application may be null here because the source installed below ignores its argument.
    const boost::shared_ptr<TApplication> none;
    EXPECT_FLOAT_EQ(800.0f, level.GetGoalPoints(none));
    EXPECT_FLOAT_EQ(1200.0f, level.GetExpertPoints(none));
    EXPECT_FLOAT_EQ(0.0f, level.GetPatienceModifier(none));
    // The same level object now gives other values without being read again, so the mode is looked
    // up when a getter is called and not stored by Read.
    SetRunValuesSource([](const boost::shared_ptr<TApplication>&) {
        TRunValues run;
        run.expert = true;
        return run;
    });
    EXPECT_FLOAT_EQ(900.0f, level.GetGoalPoints(none));
    // HardExpertPoints is not given, so expert mode falls back on the ExpertPoints of 1200.
    EXPECT_FLOAT_EQ(1200.0f, level.GetExpertPoints(none));
    EXPECT_FLOAT_EQ(-5.0f, level.GetPatienceModifier(none));
    // The source is global and would put later tests in expert mode. The checks above are EXPECTs,
    // so a failing one still lets this line run.
    SetRunValuesSource(TRunValuesSource());
}

TEST(ConfigRecords, RoomNumbersAndColours) {
    // The rows agree with one rule: the two characters from the first digit on must both be
    // digits. "Room12345Cfg" gives 12, while "Ro3Cfg" meets "3C" and is refused. A name without
    // digits is accepted with index -1.
    const struct {
        const char* name;
        bool accepted;
        int index;
    } rooms[] = {
        {"Room03Cfg", true, 3},      {"HotelRoom02Cfg", true, 2}, {"Room12345Cfg", true, 12}, {"LobbyCfg", true, -1},
        {"3RoomCfg", false, -1},     {"Ro3Cfg", false, -1},       {"Room3xCfg", false, -1},   {"R5xCfg", false, -1},
        {"R42Cfg", true, 42},
    };
    for (const auto& r : rooms) {
        SCOPED_TRACE(r.name);
        TRoomConfig room;
        EXPECT_EQ(r.accepted, room.Read(Var({{"name", r.name}})));
        // For a refused record the index in the table is a mere filler and is not compared.
        if (r.accepted) {
            EXPECT_EQ(r.index, room.roomIndex);
        }
    }

    // Colour names are case sensitive. An unknown or empty one gives id 0 but does not refuse the
    // record, and its capacity and room index are still read.
    const struct {
        const char* color;
        int id;
    } colours[] = {{"red", 1}, {"green", 2}, {"blue", 3}, {"yellow", 4}, {"cyan", 5}, {"Red", 0}, {"purple", 0}, {"", 0}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.color);
        THotelRoomConfig room;
        ASSERT_TRUE(room.Read(Var({{"name", "HotelRoom01Cfg"}, {"Color", c.color}, {"Capacity", "2"}})));
        EXPECT_EQ(c.id, room.colorId);
        EXPECT_EQ(2, room.capacity);
        EXPECT_EQ(1, room.roomIndex);
    }
    // The Color key itself is required, even though its text may be empty.
    THotelRoomConfig colourless;
    EXPECT_FALSE(colourless.Read(Var({{"name", "HotelRoom01Cfg"}, {"Capacity", "2"}})));
}
