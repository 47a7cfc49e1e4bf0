// levelgen: writes the scene files of title 1's later hotel levels
// (properties/level/Level_02.xml to Level_04.xml) from one plan table below:
// the walk lines of the floors, the rooms on each, which way the ground floor
// faces, when the granny and the huckster come, and the level's guest records.
// Everything a level shares with the first one (figures' pictures, fittings,
// the hand, the HUD, the pets, the stage records' format) joins through
// "merge" lines, as in Level_00.xml and Level_01.xml; the backgrounds come from
// `build/bin/hotelart dataQX levels` and the stage records from stagegen. It
// also writes every level's room records (Level_00_Rooms.xml to
// Level_04_Rooms.xml, first two levels included) with the steps that show the
// rooms' stars in the upgrade shop, and their rows of
// properties/localized/Text.xml. The outputs are committed; change the table
// and run it again:
//
//   build/bin/levelgen dataQX
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/TextTable.h"

namespace {

namespace fs = std::filesystem;
using TextTable::ReadFile;
using TextTable::Row;
using TextTable::WithRowCount;
using TextTable::WriteFile;

struct Room {
    int floor;      // 1 and up
    int x;          // the room's centre on the plan facing right (door picture at x)
    const char* colour;
};

struct Plan {
    int number;
    const char* about;         // the level file's opening comment
    bool mirrored;             // entrance and reception on the right, the lift on the left
    std::vector<int> floorY;   // walk lines, ground floor first
    std::vector<Room> rooms;   // numbered from 1 in this order
    int giftX;                 // the gift shelf on floor 1
    // Stage bits ("group" strings, stage 0 rightmost) of the intruders.
    const char* grannyStages;
    const char* hucksterStages;
    int grannyFloor;
    const char* hucksterTimes;  // MinTime, MaxTime of the huckster's visits
    const char* grannyTimes;    // and of the granny's
    const char* requestPoints;
    std::vector<std::string> guests;  // "ClientNNCfg" records of the level (attribute text)
    int specials;                     // how many of kSpecialGuests the level's stages may send
    // The special guests' patience on this level (their records below take it):
    // the seconds of a heart's wait and what each heart lost takes off the next.
    const char* specialPatience;
};

// The special guests, met one level after another (each level keeps the ones
// before it): Client07 to Client10 from the third level on, Client11 to
// Client15 from the fourth, Client16 to Client18 in the fifth. Their request
// pictures come from Level_00_Specials.xml, their figures from hotelart; their
// patience is the level's (the plan's specialPatience). A guest's "Color" is one
// its hotel's rooms have (red, green, blue, yellow: no cyan room), and the
// colour its figure shows: a plain guest's shirt, a special guest's bag
// (kSpecialFigures), the one the look suggests where it has one (Dracula's red
// cape, the headless guest's navy, the green of Frankenstein and the zombie).
const char* const kSpecialGuests[] = {
    "Client07Cfg\" Speed=\"150\" Template=\"GuestC\" Color=\"4\" Requests=\"2, Drink, 4, WakeUp",
    "Client08Cfg\" Speed=\"150\" Template=\"GuestA\" Color=\"3\" Requests=\"3, Sleepwalk, 6, Food",
    "Client09Cfg\" Speed=\"140\" Template=\"Yeti\" Color=\"1\" Requests=\"2, Yeti, 6, Drink",
    "Client10Cfg\" Speed=\"150\" Template=\"Scientist\" Color=\"1\" Tag=\"Scientist\" Requests=\"2, Book, 5, Book",
    "Client11Cfg\" Speed=\"150\" Template=\"Vantro\" Color=\"4\" Requests=\"3, Vantro, 6, Drink",
    "Client12Cfg\" Speed=\"160\" Template=\"Werewolf\" Color=\"2\" Tag=\"Werewolf\" Requests=\"2, Food, 5, Food",
    "Client13Cfg\" Speed=\"110\" Template=\"Frankenstein\" Color=\"2\" Tag=\"Frankenstein\" Requests=\"2, Drink, 5, Book",
    "Client14Cfg\" Speed=\"150\" Template=\"Invisible\" Color=\"1\" Tag=\"Invisible\" Requests=\"2, Food, 5, Drink",
    "Client15Cfg\" Speed=\"100\" Template=\"Zombie\" Color=\"2\" Tag=\"Zombie\" Requests=\"2, Drink, 5, Food",
    "Client16Cfg\" Speed=\"150\" Template=\"Headless\" Color=\"3\" Tag=\"Headless\" Requests=\"2, Book, 5, Drink",
    "Client17Cfg\" Speed=\"150\" Template=\"Vampire\" Color=\"1\" Tag=\"Vampire\" Requests=\"2, Drink, 5, Food",
    "Client18Cfg\" Speed=\"150\" Template=\"Dracula\" Color=\"1\" Tag=\"Dracula\" Requests=\"2, Food, 5, Cash",
};
// Each special figure with the colour of its bag: its record's "Color" above.
struct SpecialFigure {
    const char* name;
    const char* bag;
};
const SpecialFigure kSpecialFigures[] = {{"Yeti", "_RED"},     {"Scientist", "_RED"},    {"Vantro", "_YELLOW"},
                                         {"Werewolf", "_GREEN"}, {"Frankenstein", "_GREEN"}, {"Invisible", "_RED"},
                                         {"Zombie", "_GREEN"},   {"Headless", "_BLUE"},     {"Vampire", "_RED"},
                                         {"Dracula", "_RED"}};

// The number of rooms and floors grows with the levels; the granny and the
// huckster come more often, level by level (the wait between visits: the
// huckster 50-70, 45-60, 40-55 s, the granny 60-80, 50-70, 45-60 s).
// Patience: a heart lasts Patience seconds less PatiencePenalty for each heart
// already lost, five hearts in all. A heart shortens level by level over the
// whole campaign: the first two levels (their hand-written files) give 66 and
// 63 s less 1 (320 and 305 s), these three 60, 58, 56 s less 1 (290, 280,
// 270 s; the tipper Client03 ten seconds less a heart, the special guests as
// the plain ones). In these bigger hotels a round of errands is 25 to 35 s of
// walking; in the first two, whose three and four rooms fill as fast as their
// guests come, guests wait at the desk for a room. Measured with the
// campaign's scripted player over eight seeds (mean score): the garden wing's first day (six plain
// guests, goal 240) scored 150 at the earlier 30 s less 2 (the tipper 18 s less
// 3; three guests lost on every seed), 378 at 30 s less 1, 612 at 50 s and 630
// at 60 s less 1; its last day (eleven guests, the arrivals and visits of the
// tables now) 102 at 30 s less 1, 365 at 40 s, 504 at 50 s and 590 at 60 s.
// The visits: with a guest every 20 s on the last days and the earlier visits
// (the huckster every 20-30, 16-26, 12-20 s, the granny every 25-35 s) the
// three levels' last days scored -111, 135, -55 (30 s less 1); with no
// intruder on those days 255, 320, 261; with the visits above 119, 69, 14.
const Plan kPlans[] = {
    {2,
     "The third hotel level, the garden wing: three floors, five rooms (three on floor 1).",
     false,
     {690, 470, 250},
     {{1, 140, "red"}, {1, 420, "green"}, {1, 700, "blue"}, {2, 300, "yellow"}, {2, 620, "red"}},
     560,
     "1111111110",
     "1111111100",
     1,
     "MinTime=\"50\" MaxTime=\"70\"",
     "MinTime=\"60\" MaxTime=\"80\"",
     "Drink=\"150\" Food=\"200\" Book=\"120\"",
     {
         "Client01Cfg\" Speed=\"150\" Patience=\"60\" PatiencePenalty=\"1\" Template=\"GuestA\" Color=\"3\" Requests=\"2, Drink, 5, Food",
         "Client02Cfg\" Speed=\"150\" Patience=\"60\" PatiencePenalty=\"1\" Template=\"GuestB\" Color=\"2\" Requests=\"2, Book, 5, Drink(0.5)",
         "Client03Cfg\" Speed=\"150\" Patience=\"50\" PatiencePenalty=\"1\" Template=\"GuestC\" Color=\"4\" Requests=\"2, Food, 6, Cash",
         "Client04Cfg\" Speed=\"150\" Patience=\"60\" PatiencePenalty=\"1\" Template=\"GuestB\" Color=\"2\" Tag=\"Devil\" Requests=\"3, Drink, 7, Book",
     },
     4,
     "Patience=\"60\" PatiencePenalty=\"1\""},
    {3,
     "The fourth hotel level, the tower wing: three floors, six rooms (three a floor).",
     true,
     {690, 470, 250},
     {{1, 140, "red"}, {1, 420, "green"}, {1, 700, "blue"}, {2, 140, "yellow"}, {2, 420, "red"}, {2, 700, "green"}},
     560,
     "1111111111",
     "1111111110",
     2,
     "MinTime=\"45\" MaxTime=\"60\"",
     "MinTime=\"50\" MaxTime=\"70\"",
     "Drink=\"160\" Food=\"210\" Book=\"130\"",
     {
         "Client01Cfg\" Speed=\"150\" Patience=\"58\" PatiencePenalty=\"1\" Template=\"GuestA\" Color=\"3\" Requests=\"2, Food, 4, Drink",
         "Client02Cfg\" Speed=\"150\" Patience=\"58\" PatiencePenalty=\"1\" Template=\"GuestB\" Color=\"2\" Requests=\"2, Drink, 5, Book",
         "Client03Cfg\" Speed=\"150\" Patience=\"48\" PatiencePenalty=\"1\" Template=\"GuestC\" Color=\"4\" Requests=\"2, Book, 5, Cash",
         "Client04Cfg\" Speed=\"150\" Patience=\"58\" PatiencePenalty=\"1\" Template=\"GuestB\" Color=\"2\" Tag=\"Devil\" Requests=\"2, Food, 6, Drink",
     },
     9,
     "Patience=\"58\" PatiencePenalty=\"1\""},
    {4,
     "The fifth hotel level, the grand house: four floors, eight rooms.",
     false,
     {690, 520, 350, 180},
     {{1, 140, "red"}, {1, 420, "green"}, {1, 700, "blue"}, {2, 140, "yellow"}, {2, 420, "red"}, {2, 700, "green"},
      {3, 300, "blue"}, {3, 620, "yellow"}},
     560,
     "1111111111",
     "1111111111",
     3,
     "MinTime=\"40\" MaxTime=\"55\"",
     "MinTime=\"45\" MaxTime=\"60\"",
     "Drink=\"170\" Food=\"220\" Book=\"140\"",
     {
         "Client01Cfg\" Speed=\"150\" Patience=\"56\" PatiencePenalty=\"1\" Template=\"GuestA\" Color=\"3\" Requests=\"2, Drink, 4, Food",
         "Client02Cfg\" Speed=\"150\" Patience=\"56\" PatiencePenalty=\"1\" Template=\"GuestB\" Color=\"2\" Requests=\"2, Book, 4, Drink(0.5)",
         "Client03Cfg\" Speed=\"150\" Patience=\"46\" PatiencePenalty=\"1\" Template=\"GuestC\" Color=\"4\" Requests=\"2, Food, 5, Cash",
         "Client04Cfg\" Speed=\"150\" Patience=\"56\" PatiencePenalty=\"1\" Template=\"GuestB\" Color=\"2\" Tag=\"Devil\" Requests=\"2, Drink, 5, Book",
     },
     12,
     "Patience=\"56\" PatiencePenalty=\"1\""},
};

// ---- The plan's geometry ----

int X(const Plan& plan, int x) { return plan.mirrored ? 1024 - x : x; }

// The ground floor of the first level's plan (its background draws the
// fittings there): entrance, reception places, servant, start, luggage,
// shelves, hall and the lift's shaft.
const int kEntranceX = 30, kDeskX[3] = {150, 205, 260}, kIgorX = 330, kStartX = 390, kLuggageX[3] = {440, 480, 520};
const int kDrinkX = 590, kFoodX = 650, kBookX = 710, kLaundryX = 770, kTrashX = 830, kHallX = 890, kShaftX = 950;

// The service shelves: where each stands, the picture it wears (that of the
// bubble asking for what it gives; the trash wears none) and how far above the
// floor, and its click area, which reaches up over the picture. Without the
// picture a person could not tell which shelf holds what a bubble shows. The
// pictures hang in one row, under the errand icons the queue stacks from the
// areas' top corners and over the tray above the player's head: at a shelf
// the tray hid the pictures and icons of the shelves beside it. A click on an
// icon's place (its picture's centre and a picture's size right and down)
// cancels its errand, so the row starts below that place too: a click on the
// next shelf's picture cancelled the errand queued at this one.
struct Shelf {
    const char* name;
    int x;
    const char* sign;
    int signY, width, height;
};
const Shelf kShelves[] = {
    {"Drink", kDrinkX, "IMAGE_HOTEL_REQUEST_DRINK", -157, 56, 200},
    {"Food", kFoodX, "IMAGE_HOTEL_REQUEST_FOOD", -157, 48, 200},
    {"Book", kBookX, "IMAGE_HOTEL_REQUEST_BOOK", -157, 56, 200},
    {"Laundry", kLaundryX, "IMAGE_HOTEL_REQUEST_LAUNDRY", -157, 56, 200},
    {"Trash", kTrashX, nullptr, 0, 48, 200},
};

// A room's request bubble and the guest's indicator sit lower where the floors
// are closer together, so that they stay under the floor above.
bool Tight(const Plan& plan) { return plan.floorY[0] - plan.floorY[1] < 200; }

std::string Name(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

struct Node {
    std::string name, id, group;
    int x, y;
    std::vector<std::string> links;
};

struct Graph {
    std::vector<Node> nodes;
    Node& Add(const std::string& name, const std::string& id, int x, int y, const std::string& group = "") {
        nodes.push_back(Node{name, id, group, x, y, {}});
        return nodes.back();
    }
    Node* Find(const std::string& name) {
        for (Node& n : nodes)
            if (n.name == name) return &n;
        return nullptr;
    }
    void Link(const std::string& a, const std::string& b) {
        Find(a)->links.push_back(b);
        Find(b)->links.push_back(a);
    }
};

std::vector<int> RoomsOn(const Plan& plan, int floor) {
    std::vector<int> rooms;  // indexes, ordered by distance from the lift
    for (size_t i = 0; i < plan.rooms.size(); ++i)
        if (plan.rooms[i].floor == floor) rooms.push_back(static_cast<int>(i));
    for (size_t i = 0; i < rooms.size(); ++i)
        for (size_t j = i + 1; j < rooms.size(); ++j)
            if (plan.rooms[rooms[j]].x > plan.rooms[rooms[i]].x) std::swap(rooms[i], rooms[j]);
    return rooms;
}

Graph MakeGraph(const Plan& plan) {
    Graph g;
    const int ground = plan.floorY[0];
    g.Add("Floor00Entrance", "Entrance", X(plan, kEntranceX), ground);
    for (int d = 0; d < 3; ++d) g.Add(Name("Reception00Desk%02d", d + 1), "Reception", X(plan, kDeskX[d]), ground);
    g.Add("Floor00Igor", "IgorDef", X(plan, kIgorX), ground);
    g.Add("Floor00Start", "StartDef", X(plan, kStartX), ground);
    for (int l = 0; l < 3; ++l) g.Add(Name("Floor00Luggage%02d", l + 1), Name("LuggageSlot%02d", l + 1), X(plan, kLuggageX[l]), ground);
    g.Add("Floor00Drink", "DrinkDef", X(plan, kDrinkX), ground);
    g.Add("Floor00Food", "FoodDef", X(plan, kFoodX), ground);
    g.Add("Floor00Book", "BookDef", X(plan, kBookX), ground);
    g.Add("Floor00Laundry", "LaundryDef", X(plan, kLaundryX), ground);
    g.Add("Floor00Trash", "TrashDef", X(plan, kTrashX), ground);
    g.Add("Floor00Hall", "", X(plan, kHallX), ground);
    const char* chain[] = {"Floor00Entrance", "Reception00Desk01", "Reception00Desk02", "Reception00Desk03", "Floor00Igor",
                           "Floor00Start", "Floor00Luggage01", "Floor00Luggage02", "Floor00Luggage03", "Floor00Drink",
                           "Floor00Food", "Floor00Book", "Floor00Laundry", "Floor00Trash", "Floor00Hall"};
    for (size_t i = 1; i < sizeof chain / sizeof chain[0]; ++i) g.Link(chain[i - 1], chain[i]);
    const int floors = static_cast<int>(plan.floorY.size());
    for (int f = 0; f < floors; ++f) {
        const std::string shaft = Name("ElevatorShaft00Floor%02d", f);
        g.Add(shaft, "Shaft", X(plan, kShaftX), plan.floorY[f]);
        if (f > 0) g.Link(Name("ElevatorShaft00Floor%02d", f - 1), shaft);
    }
    g.Link("Floor00Hall", "ElevatorShaft00Floor00");
    for (int f = 1; f < floors; ++f) {
        const int y = plan.floorY[f];
        const std::string hall = Name("Floor%02dHall", f);
        g.Add(hall, "", X(plan, kHallX), y);
        g.Link(hall, Name("ElevatorShaft00Floor%02d", f));
        // Rooms from the lift outwards; the trap spot, the gift shelf (floor 1)
        // and a sleepwalker's turning points lie between them.
        std::string previous = hall;
        int previousX = kHallX;
        const std::vector<int> rooms = RoomsOn(plan, f);
        for (size_t k = 0; k < rooms.size(); ++k) {
            const int r = rooms[k] + 1;
            const Room& room = plan.rooms[rooms[k]];
            const std::string def = Name("Floor%02dRoom%02d", f, r);
            if (k > 0) {
                const int mid = (previousX + room.x + 40) / 2;
                std::string between = (f == 1 && k == 1) ? "Floor01Gift" : Name("Floor%02dWalk%02d", f, static_cast<int>(k));
                g.Add(between, f == 1 && k == 1 ? "GiftDef" : "", X(plan, f == 1 && k == 1 ? plan.giftX : mid), y);
                g.Link(previous, between);
                previous = between;
            }
            g.Add(def, Name("Room%02dDef", r), X(plan, room.x + 40), y);
            g.Add(def + "Door", Name("Room%02dCustomer", r), X(plan, room.x), y - 6);
            g.Link(def, def + "Door");
            g.Add(Name("Floor%02dRoom%02dFlasher", f, r), Name("Room%02dFlasherDef", r), X(plan, room.x + 64), y);
            g.Link(def, Name("Floor%02dRoom%02dFlasher", f, r));
            g.Link(previous, def);
            previous = def;
            previousX = room.x + 40;
        }
        // The trap spot beside the room nearest the lift, the sleepwalk ends
        // at both ends of the corridor, the granny's way in and out.
        const Room& nearest = plan.rooms[rooms.front()];
        const std::string trap = Name("Floor%02dTrap", f);
        g.Add(trap, "Trap", X(plan, nearest.x + 110), y);
        g.Link(trap, Name("Floor%02dRoom%02d", f, rooms.front() + 1));
        g.Link(trap, hall);
        g.Add(Name("Floor%02dSleepwalk01", f), "", X(plan, kHallX - 20), y);
        g.Link(Name("Floor%02dSleepwalk01", f), hall);
        const Room& farthest = plan.rooms[rooms.back()];
        g.Add(Name("Floor%02dSleepwalk02", f), "", X(plan, farthest.x - 60), y);
        g.Link(Name("Floor%02dSleepwalk02", f), Name("Floor%02dRoom%02d", f, rooms.back() + 1));
        g.Add(Name("Floor%02dOffscreen01", f), "Offscreen", X(plan, -40), y);
        g.Link(Name("Floor%02dOffscreen01", f), Name("Floor%02dSleepwalk02", f));
        g.Add(Name("Floor%02dOffscreen02", f), "Offscreen", X(plan, 1070), y);
        g.Link(Name("Floor%02dOffscreen02", f), hall);
    }
    return g;
}

// ---- Writing ----

// A plain guest's suitcases wear the colour of its clothes (GuestA blue, GuestB
// green, GuestC yellow, as the demo hotel's), in the store, in the hand and in
// the bubble, so that a player tells whose luggage is whose; a special guest's
// single bag wears its colour. In the store the bags of a guest with a room
// wear that room's number plate.
std::string GuestTemplate(const char* name, int pieces, const char* colour = "") {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::ostringstream o;
    o << "    <clip name=\"" << name << "\">\n";
    for (const char* action : {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}) {
        std::string a(action);
        for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const char* side : {"Right", "Left"}) {
            std::string s(side);
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            o << "      <ImageEx name=\"Anim" << action << side << "\" Path=\"IMAGE_" << upper << "_" << a << "_" << s
              << "\" align=\"center\" valign=\"bottom\"/>\n";
        }
    }
    o << "      <particle name=\"Particle\" Path=\"PARTICLE_HOTEL_GUEST\" transy=\"-40\" paused=\"true\"/>\n"
         "      <clip name=\"Health\" transx=\"-20\" transy=\"-84\">\n";
    for (int s = 0; s < 5; ++s)
        o << "        <clip name=\"" << Name("Slot%02d", s) << "\" transx=\"" << s * 10
          << "\">\n          <ImageEx name=\"Icon\" Path=\"IMAGE_HOTEL_HEALTH_ICON\"/>\n"
             "          <ImageEx name=\"HalfIcon\" Path=\"IMAGE_HOTEL_HEALTH_HALF_ICON\"/>\n"
             "          <particle name=\"Particle\" Path=\"PARTICLE_HOTEL_LOST_HEALTH\" paused=\"true\"/>\n        </clip>\n";
    o << "      </clip>\n      <clip name=\"Luggage\" transx=\"30\" transy=\"-10\" visible=\"false\">\n        <clip name=\"Icon\">\n";
    for (const char* look : {"Normal", "Highlight"}) {
        o << "          <clip name=\"" << look << "\"" << (look[0] == 'H' ? " visible=\"false\"" : "") << ">\n";
        for (int p = 0; p < pieces; ++p)
            o << "            <ImageEx name=\"" << Name("Icon%02d", p) << "\" Path=\"IMAGE_HOTEL_LUGGAGE_ICON" << colour
              << (look[0] == 'H' ? "_HIGHLIGHT" : "") << "\" valign=\"bottom\" transx=\"" << p * 14 << "\"/>\n";
        o << "          </clip>\n";
    }
    // The number of the guest's room, shown once the guest has one: two guests
    // of one kind carry bags that look alike.
    o << "          <clip name=\"RoomPlate\" transx=\"" << (pieces > 1 ? 7 : 0)
      << "\" transy=\"-30\" visible=\"false\"><ImageEx name=\"Plate\" Path=\"IMAGE_HOTEL_PLATE\"><text name=\"Number\" "
         "sText=\"\" align=\"center\" valign=\"center\" color=\"0xFF402010\"/></ImageEx></clip>\n";
    // Over the plate, how many pieces are still in the store: the pieces'
    // pictures overlap, and the case left after the first trip looked like the
    // one taken.
    if (pieces > 1)
        o << "          <clip name=\"Count\" transx=\"7\" transy=\"-50\" visible=\"false\"><text name=\"Number\" sText=\"\" "
             "align=\"center\" valign=\"center\" color=\"0xFFFFFFFF\"/></clip>\n";
    o << "        </clip>\n        <clip name=\"Items\">\n";
    for (int p = 0; p < pieces; ++p)
        o << "          <ImageEx name=\"" << Name("Item%02d", p) << "\" Path=\"IMAGE_HOTEL_ITEM_LUGGAGE" << colour
          << "\" valign=\"bottom\" transx=\"" << p * 14 << "\"/>\n";
    o << "        </clip>\n";
    if (*colour) {
        o << "        <clip name=\"Requests\">\n";
        for (int p = 0; p < pieces; ++p)
            o << "          <clip name=\"" << Name("Item%02d", p) << "\"><ImageEx name=\"Request\" Path=\"IMAGE_HOTEL_REQUEST_LUGGAGE"
              << colour << "\"/></clip>\n";
        o << "        </clip>\n";
    }
    o << "      </clip>\n    </clip>\n";
    return o.str();
}

std::string Library() {
    std::ostringstream o;
    o << "  <library>\n" << GuestTemplate("GuestA", 2, "_BLUE") << GuestTemplate("GuestB", 2, "_GREEN")
      << GuestTemplate("GuestC", 1, "_YELLOW");
    for (const SpecialFigure& figure : kSpecialFigures) o << GuestTemplate(figure.name, 1, figure.bag);
    o << "    <clip name=\"Items\">\n";
    auto item = [&o](const char* name, const char* upper) {
        o << "      <clip name=\"" << name << "\">\n        <ImageEx name=\"Item\" Path=\"IMAGE_HOTEL_ITEM_" << upper
          << "\"/>\n        <ImageEx name=\"Request\" Path=\"IMAGE_HOTEL_REQUEST_" << upper << "\"/>\n      </clip>\n";
    };
    item("Luggage", "LUGGAGE");
    item("Reception", "RECEPTION");
    o << "      <merge scene=\"properties/level/Level_00_GuestItems.xml\"/>\n";
    item("Drink", "DRINK");
    item("Food", "FOOD");
    item("Book", "BOOK");
    item("Laundry", "LAUNDRY");
    o << "      <merge scene=\"properties/level/Level_00_Specials.xml\"/>\n"
         "      <merge scene=\"properties/level/Level_00_HandItems.xml\"/>\n"
         "      <merge scene=\"properties/level/Level_00_Pets.xml\"/>\n    </clip>\n";
    // A service's popup carries a line for every award it makes (each luggage
    // piece handed over, the quick bonus, the tip): up to three pieces and the
    // quick bonus, two lines each. A line without its object would add points
    // the popup does not show. The large effects carry one text.
    for (const char* effect : {"PointEffect", "LargePointEffect", "LargeZoomPointEffect"}) {
        const int lines = std::string(effect) == "PointEffect" ? 8 : 2;
        o << "    <clip name=\"" << effect << "\">\n";
        for (int line = 0; line < lines; ++line) {
            char name[16];
            std::snprintf(name, sizeof name, "Line%02d", line);
            o << "      <clip name=\"" << name << "\"";
            if (line > 0) o << " transy=\"" << 24 * line << "\"";
            o << "><text name=\"Text\" sText=\"\" align=\"center\" color=\"0xFFFFFFFF\"/></clip>\n";
        }
        o << "    </clip>\n";
    }
    o << "    <particle name=\"CollectStarEffect\" Path=\"PARTICLE_HOTEL_STAR\" paused=\"true\"/>\n"
         "    <merge scene=\"properties/level/Level_00_Intruders.xml\"/>\n"
         "    <merge scene=\"properties/level/Level_00_Hand.xml\"/>\n  </library>\n";
    return o.str();
}

std::string RoomClip(const Plan& plan, int number, const Room& room) {
    const bool tight = Tight(plan);
    // On floors that stand closer the bubbles hang lower, level with the trays
    // over the player's head: both bubbles (the wish, then an annoyance) stand
    // right of the tray of a player serving the room, where it does not reach.
    const int bubble = tight ? -142 : -164, health = tight ? -150 : -196;
    const int bubbleX = tight ? 110 : 50, secondX = tight ? 158 : -10;
    const int x = X(plan, room.x), y = plan.floorY[room.floor];
    std::ostringstream o;
    o << "    <clip name=\"" << Name("Room%02d", number) << "\" transx=\"" << x << "\" transy=\"" << y << "\">\n"
      << "      <clip name=\"DropArea\" transx=\"-80\" transy=\"-120\"/>\n"
         "      <ImageEx name=\"Front\" Path=\"IMAGE_HOTEL_ROOM_FRONT\" valign=\"bottom\"/>\n"
         "      <ImageEx name=\"Image\" Path=\"IMAGE_HOTEL_DOOR\" valign=\"bottom\"/>\n"
         "      <ImageEx name=\"Frame\" Path=\"IMAGE_HOTEL_DOOR_FRAME\" valign=\"bottom\"/>\n"
         "      <ImageEx name=\"Plate\" Path=\"IMAGE_HOTEL_PLATE\" transy=\"-94\"><text name=\"Number\" sText=\""
      << number << "\" align=\"center\" valign=\"center\" color=\"0xFF402010\"/></ImageEx>\n"
      << "      <ImageEx name=\"DND\" Path=\"IMAGE_HOTEL_DND\" transx=\"14\" transy=\"-40\"/>\n"
         "      <clip name=\"Multipliers\" transx=\"58\" transy=\"-96\">\n"
         "        <ImageEx name=\"M1\" Path=\"IMAGE_HOTEL_MULTIPLIER1\"/>\n"
         "        <ImageEx name=\"M2\" Path=\"IMAGE_HOTEL_MULTIPLIER2\"/>\n"
         "        <ImageEx name=\"M3\" Path=\"IMAGE_HOTEL_MULTIPLIER3\"/>\n      </clip>\n";
    for (int s = 0; s < 3; ++s)
        o << "      <clip name=\"" << Name("Star%02d", s) << "\" transx=\"" << -62 + 20 * s
          << "\" transy=\"-128\" visible=\"false\"><ImageEx name=\"Picture\" Path=\"IMAGE_HOTEL_STAR\"/></clip>\n";
    o << "      <clip name=\"Flowers\" transx=\"-62\" visible=\"false\"><ImageEx name=\"Picture\" Path=\"IMAGE_HOTEL_FLOWERS\" valign=\"bottom\"/></clip>\n"
         "      <ImageEx name=\"TrapDeny\" Path=\"IMAGE_HOTEL_TRAP_DENY\" transx=\"-60\" transy=\"-20\"/>\n"
         "      <ImageEx name=\"SignDnd\" Path=\"IMAGE_HOTEL_SIGN_DND\" transx=\"48\" transy=\"-60\"/>\n"
         "      <ImageEx name=\"ZzzParticle\" Path=\"IMAGE_HOTEL_ZZZ\" transx=\"40\" transy=\"-130\"/>\n"
         "      <clip name=\"Plates\" transx=\"-56\">\n        <clip name=\"Icon\" transy=\"-76\"/>\n"
         "        <clip name=\"Item\" transy=\"-44\"/>\n        <clip name=\"Request\" transy=\"-100\"/>\n      </clip>\n"
         "      <clip name=\"ProgressBar\" transy=\"-110\">\n        <ImageEx name=\"Track\" Path=\"IMAGE_HOTEL_PROGRESS_TRACK\"/>\n"
         "        <clip name=\"Progress\" transx=\"-32\"><ImageEx name=\"Bar\" Path=\"IMAGE_HOTEL_PROGRESS_BAR\" align=\"left\"/></clip>\n"
         "        <ImageEx name=\"Icon\" Path=\"IMAGE_HOTEL_PROGRESS_ICON\" transx=\"-46\"/>\n      </clip>\n"
      << "      <clip name=\"Request\" transx=\"" << bubbleX << "\" transy=\"" << bubble
      << "\">\n        <ImageEx name=\"Background\" Path=\"IMAGE_HOTEL_REQUEST_BOARD\"/>\n        <clip name=\"Slot0\" transy=\"-4\"/>\n      </clip>\n"
      << "      <clip name=\"SecondRequest\" transx=\"" << secondX << "\" transy=\"" << bubble << "\"/>\n"
      << "      <clip name=\"RequestParticle\" transx=\"" << bubbleX << "\" transy=\"" << bubble << "\">\n"
      << "        <particle name=\"NewRequestParticle\" Path=\"PARTICLE_HOTEL_NEW_REQUEST\" paused=\"true\"/>\n"
         "        <particle name=\"NewLaundryParticle\" Path=\"PARTICLE_HOTEL_NEW_LAUNDRY\" paused=\"true\"/>\n      </clip>\n"
      << "      <clip name=\"Health\" transx=\"-50\" transy=\"" << health << "\"/>\n"
      << "      <clip name=\"Item\" transy=\"-30\"/>\n"
      << "      <clip name=\"BackItem\" transx=\"" << bubbleX << "\" transy=\"" << bubble - 4 << "\"/>\n"
      // The point popups rise from the foot of the door and end under its
      // number plate, which they covered from -60.
      << "      <clip name=\"Particle\" transy=\"-20\"/>\n"
         "      <particle name=\"ColorMatchParticle\" Path=\"PARTICLE_HOTEL_COLOR_MATCH\" transy=\"-60\" paused=\"true\"/>\n"
         "    </clip>\n"
      << "    <clip name=\"" << Name("Room%02dDoors", number) << "\" transx=\"" << x << "\" transy=\"" << y << "\"/>\n";
    return o.str();
}

std::string Figure(const char* name, const std::vector<const char*>& actions, int x, int y, const char* group) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::ostringstream o;
    o << "      <clip name=\"" << name << "\" transx=\"" << x << "\" transy=\"" << y << "\"";
    if (group && *group) o << " group=\"" << group << "\"";
    o << ">\n";
    for (const char* action : actions) {
        std::string a(action);
        for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const char* side : {"Right", "Left"}) {
            std::string s(side);
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            o << "        <ImageEx name=\"Anim" << action << side << "\" Path=\"IMAGE_" << upper << "_" << a << "_" << s
              << "\" align=\"center\" valign=\"bottom\"/>\n";
        }
    }
    o << "      </clip>\n";
    return o.str();
}

std::string LevelFile(const Plan& plan) {
    const Graph graph = MakeGraph(plan);
    const int floors = static_cast<int>(plan.floorY.size());
    const int ground = plan.floorY[0];
    std::ostringstream o;
    o << "<?xml version=\"1.0\"?>\n<!-- " << plan.about
      << "\n     Written by build/bin/levelgen from its plan table: change the table and run it\n"
         "     again rather than editing this file. Its background is IMAGE_HOTEL_BACKGROUND_"
      << Name("%02d", plan.number) << " (group\n     \"" << Name("Level_%02d", plan.number)
      << "\"); everything else comes from the groups \"CommonGame\" and \"CharacterAnimation\", which\n"
         "     every hotel level shares. -->\n<scene>\n"
      << Library() << "  <root>\n"
      << "    <ImageEx name=\"Background\" Path=\"IMAGE_HOTEL_BACKGROUND_" << Name("%02d", plan.number)
      << "\" align=\"left\" valign=\"top\"/>\n";
    for (size_t r = 0; r < plan.rooms.size(); ++r) o << RoomClip(plan, static_cast<int>(r) + 1, plan.rooms[r]);
    o << "    <clip name=\"ElevatorShaft00\" transx=\"" << X(plan, kShaftX) << "\">\n      <clip name=\"Elevator\" transy=\""
      << ground
      << "\">\n        <ImageEx name=\"Cabin\" Path=\"IMAGE_HOTEL_LIFT_CABIN\" valign=\"bottom\"/>\n        <clip name=\"Lift00\"/>\n"
         "        <clip name=\"Lift01\" visible=\"false\"><ImageEx name=\"Cabin\" Path=\"IMAGE_HOTEL_LIFT_CABIN_SILVER\" valign=\"bottom\"/></clip>\n"
         "        <clip name=\"Lift02\" visible=\"false\"><ImageEx name=\"Cabin\" Path=\"IMAGE_HOTEL_LIFT_CABIN_GOLD\" valign=\"bottom\"/></clip>\n"
         "        <clip name=\"Slot0\" transx=\"-12\"/>\n        <clip name=\"Slot1\" transx=\"12\"/>\n      </clip>\n";
    for (int f = 0; f < floors; ++f)
        o << "      <clip name=\"" << Name("Floor%02d", f) << "\" transy=\"" << plan.floorY[f]
          << "\">\n        <clip name=\"Door\">\n          <ImageEx name=\"Image\" Path=\"IMAGE_HOTEL_LIFT_DOOR\" valign=\"bottom\"/>\n"
             "          <ImageEx name=\"Frame\" Path=\"IMAGE_HOTEL_LIFT_FRAME\" valign=\"bottom\"/>\n        </clip>\n      </clip>\n";
    o << "    </clip>\n    <graph name=\"Hotel\">\n";
    for (const Node& n : graph.nodes) {
        o << "      <node name=\"" << n.name << "\"";
        if (!n.id.empty()) o << " id=\"" << n.id << "\"";
        o << " transx=\"" << n.x << "\" transy=\"" << n.y << "\">";
        for (const std::string& l : n.links) o << "<neighbour name=\"" << l << "\" weight=\"1\"/>";
        o << "</node>\n";
    }
    o << "    </graph>\n    <clip name=\"LuggageStore\">\n";
    for (int l = 0; l < 3; ++l)
        o << "      <clip name=\"" << Name("Slot%02d", l + 1) << "\" transx=\"" << X(plan, kLuggageX[l]) << "\" transy=\"" << ground
          << "\"/>\n";
    o << "    </clip>\n    <!-- The service shelves' click areas at the shelves drawn in the background, each\n"
         "         wearing the picture of the bubble that asks for what it gives (its \"Sign\", inside\n"
         "         the click area), as in the first hotels. -->\n"
         "    <clip name=\"Shelves\">\n";
    for (const Shelf& s : kShelves) {
        o << "      <clip name=\"" << s.name << "\" transx=\"" << X(plan, s.x) << "\" transy=\"" << ground << "\"";
        if (s.sign)
            o << "><ImageEx name=\"Sign\" Path=\"" << s.sign << "\" transy=\"" << s.signY << "\"/></clip>\n";
        else
            o << "/>\n";
    }
    o << "    </clip>\n";
    for (int f = 1; f < floors; ++f) o << "    <clip name=\"" << Name("Floor%02dTrap", f) << "\"/>\n";
    o << "    <clip name=\"GiftShelf\" transx=\"" << X(plan, plan.giftX) << "\" transy=\"" << plan.floorY[1]
      << "\">\n      <ImageEx name=\"Picture\" Path=\"IMAGE_HAND_SHELF_GIFT\" align=\"center\" valign=\"bottom\"/>\n    </clip>\n";
    o << "    <!-- Over the bare wall above the desk, under the first floor's rooms, as in the first\n"
         "         hotels: the shelves' pictures stay in sight while the last guests are served, and\n"
         "         its text wraps inside the sign. Drawn before the characters: the tray over the\n"
         "         porter's head passes in front of it. -->\n"
      << "    <clip name=\"EndOfShift\" transx=\"" << X(plan, 235) << "\" transy=\"" << ground - (Tight(plan) ? 128 : 168) << "\" visible=\"false\">\n"
      << "      <ImageEx name=\"Sign\" Path=\"IMAGE_HOTEL_END_OF_SHIFT\"/>\n"
         "      <text name=\"Text\" sText=\"HOTEL_END_OF_SHIFT\" transx=\"-205\" width=\"410\" WordWrap=\"410\" align=\"center\" "
         "valign=\"center\" color=\"0xFFFFF0C0\"/>\n"
         "    </clip>\n";
    o << "    <clip name=\"Characters\">\n"
      << "      <clip name=\"Player\">\n";
    for (const char* action : {"Idle", "Walk", "Pick", "Deny"})
        for (const char* side : {"Right", "Left"}) {
            std::string a(action), s(side);
            for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            o << "        <ImageEx name=\"Anim" << action << side << "\" Path=\"IMAGE_PLAYER_" << a << "_" << s
              << "\" align=\"center\" valign=\"bottom\"/>\n";
        }
    o << "        <clip name=\"Shoes01\" visible=\"false\"/>\n        <clip name=\"Shoes02\" visible=\"false\"/>\n"
         "        <merge scene=\"properties/level/Level_00_HandPlayer.xml\"/>\n      </clip>\n"
      << Figure("Igor", {"Idle", "Walk", "Clean", "Wash", "GetOut"}, X(plan, kIgorX), ground, "")
      << Figure("Granny01", {"Idle", "Walk", "Hit"}, -100, plan.floorY[plan.grannyFloor], plan.grannyStages)
      << Figure("Huckster01", {"Idle", "Walk"}, -100, ground, plan.hucksterStages) << "    </clip>\n";
    // The store's labels (the room plate and the count of each guest's
    // luggage) drawn over the figures that walk past the store.
    o << "    <clip name=\"LuggageLabels\">\n";
    for (int l = 0; l < 3; ++l)
        o << "      <clip name=\"" << Name("Slot%02d", l + 1) << "\" transx=\"" << X(plan, kLuggageX[l]) << "\" transy=\"" << ground
          << "\"/>\n";
    o << "    </clip>\n";
    for (size_t r = 0; r < plan.rooms.size(); ++r) {
        const int x = X(plan, plan.rooms[r].x), y = plan.floorY[plan.rooms[r].floor];
        for (const char* layer : {"Overlay", "VeryOverlay"})
            o << "    <clip name=\"" << Name("Room%02d", static_cast<int>(r) + 1) << layer << "\" transx=\"" << x << "\" transy=\"" << y
              << "\"/>\n";
    }
    o << "    <clip name=\"DraggedCustomer\"/>\n"
         "    <clip name=\"Key\" visible=\"false\"><ImageEx name=\"Picture\" Path=\"IMAGE_HOTEL_KEY\"/></clip>\n"
      << "    <particle name=\"Laundry_Particle\" Path=\"PARTICLE_W_LAUNDRY\" transx=\"" << X(plan, kLaundryX) << "\" transy=\""
      << ground - 50 << "\" paused=\"true\"/>\n"
      << "    <clip name=\"MovableEffects\"/>\n    <clip name=\"PointEffects\"/>\n    <clip name=\"LargePointEffects\"/>\n"
         "    <clip name=\"LargeZoomPointEffects\"/>\n"
      << "    <clip name=\"HUD\">\n      <merge scene=\"properties/level/Level_00_Hud.xml\"/>\n    </clip>\n"
         "    <merge scene=\"properties/level/Level_00_HandTop.xml\"/>\n  </root>\n  <variables>\n";
    for (size_t r = 0; r < plan.rooms.size(); ++r)
        o << "    <struct name=\"" << Name("Room%02dDef", static_cast<int>(r) + 1) << "\" clip=\""
          << Name("Room%02d", static_cast<int>(r) + 1)
          << ".DropArea\" width=\"160\" height=\"120\" align=\"left\" valign=\"top\"/>\n";
    o << "    <struct name=\"RequestPoints\" " << plan.requestPoints << "/>\n";
    for (const Shelf& s : kShelves)
        o << "    <struct name=\"" << s.name << "Def\" clip=\"Shelves." << s.name << "\" width=\"" << s.width << "\" height=\""
          << s.height << "\" align=\"center\" valign=\"bottom\"/>\n";
    // The pieces as the background paints them: the errand icons stand on them.
    o << "    <merge scene=\"properties/level/" << Name("Level_%02d_Pieces.xml", plan.number) << "\"/>\n";
    o << "    <struct name=\"ElevatorShaft00\" Width=\"64\" Height=\"96\"/>\n"
      << "    <merge scene=\"properties/level/" << Name("Level_%02d_Stages.xml", plan.number) << "\"/>\n"
      << "    <merge scene=\"properties/level/Level_00_Hud.xml\"/>\n";
    for (const std::string& guest : plan.guests) o << "    <struct name=\"" << guest << "\"/>\n";
    for (int g = 0; g < plan.specials; ++g) {
        // The record's name and speed, then the level's patience, then the rest.
        const std::string guest = kSpecialGuests[g];
        const size_t rest = guest.find(" Template=");
        o << "    <struct name=\"" << guest.substr(0, rest) << " " << plan.specialPatience << guest.substr(rest) << "\"/>\n";
    }
    o << "    <merge scene=\"properties/level/" << Name("Level_%02d_Rooms.xml", plan.number) << "\"/>\n";
    o << "    <struct name=\"Elevator00Cfg\" LiftSpeed=\"280\" DoorSpeed=\"200\" Title=\"UPGRADE_ELEVATOR\" Hint=\"UPGRADE_ELEVATOR_HINT\" "
         "Icon=\"IMAGE_UPGRADE_ELEVATOR\"\n            Upgrades=\"-1, (value = 1, clip = ElevatorShaft00.Elevator.Lift00),\n"
         "                      300, (value = 1.25, clip = ElevatorShaft00.Elevator.Lift01),\n"
         "                      600, (value = 1.5, clip = ElevatorShaft00.Elevator.Lift02)\"/>\n"
         "    <struct name=\"CharacterPlayerCfg\" Speed=\"220\" Dependency=\"Elevator00\" Title=\"UPGRADE_SHOES\" Hint=\"UPGRADE_SHOES_HINT\" "
         "Icon=\"IMAGE_UPGRADE_SHOES\"\n            GlobalUpgrades=\"250, (value = 1.2, clip = Characters.Player.Shoes01),\n"
         "                            500, (value = 1.4, clip = Characters.Player.Shoes02)\"/>\n"
      << "    <struct name=\"Huckster01Cfg\" Trap=\"TrapA\" " << plan.hucksterTimes << " TrapDeployTime=\"3\"/>\n"
      << "    <struct name=\"Granny01Cfg\" Trap=\"Knitting\" Floor=\"" << plan.grannyFloor << "\" " << plan.grannyTimes << "/>\n"
      << "    <struct name=\"CatCfg\" Speed=\"1.5\"/>\n"
         "    <merge scene=\"properties/level/Level_00_Intruders.xml\"/>\n"
         "    <merge scene=\"properties/level/Level_00_Hand.xml\"/>\n"
         "    <merge scene=\"properties/level/Level_00_Pets.xml\"/>\n  </variables>\n</scene>\n";
    return o.str();
}

// ---- The rooms' records and their stars ----

// A room's record is an upgrade of three steps in the upgrade shop: each step
// shows one more of the room's stars ("RoomNN.Star00" to "Star02"), and every
// guest served in the room adds the room's stars to the day's, which a won day
// banks toward the garden (three stars open it). Prices: a player who wins the
// first level's first days earns about 150 to 350 points a day and buys the
// first star of a room by the second or third day, so that three stars are
// banked by about the fourth; the later steps and levels cost more.
struct StarPrices {
    int step[3];
};
const StarPrices kStarPrices[] = {{{150, 400, 800}}, {{200, 500, 900}}, {{250, 600, 1000}},
                                  {{300, 700, 1100}}, {{350, 800, 1200}}};

struct RoomRecord {
    const char* colour;
    const char* group;  // the stages of the room ("group" bits); empty: every stage
};

// The first two levels' scene files are kept by hand; their rooms' records are
// written here with the others (the first level's fourth room opens on its
// second day and stays open: a room's stars bought in the shop must not vanish
// with the room the day after). The lodge's three rooms of every day wear its guests' three
// colours (yellow, green, blue), so each guest has its room on every day.
std::vector<RoomRecord> RoomsOfLevel(int level) {
    if (level == 0) return {{"yellow", ""}, {"green", ""}, {"blue", ""}, {"red", "1111111110"}};
    if (level == 1) return {{"red", ""}, {"green", ""}, {"blue", ""}, {"yellow", ""}};
    for (const Plan& plan : kPlans)
        if (plan.number == level) {
            std::vector<RoomRecord> rooms;
            for (const Room& room : plan.rooms) rooms.push_back({room.colour, ""});
            return rooms;
        }
    return {};
}

// The rooms' buttons stand in one column in the shop's list, below the level's
// other upgrades (the first level's plant, lamp and sofa take its first rows).
std::string StarButtonPlace(int level, int index) {
    return "y=\"" + std::to_string((level == 0 ? 150 : 0) + 50 * index) + "\"";
}

std::string RoomsFile(int level) {
    const std::vector<RoomRecord> rooms = RoomsOfLevel(level);
    const StarPrices& prices = kStarPrices[level];
    std::ostringstream o;
    o << "<?xml version=\"1.0\"?>\n<!-- Written by build/bin/levelgen: the rooms' records of hotel level " << level
      << ", merged into its\n     variables. Each room's three upgrade steps show one, two and three of its stars;\n"
         "     every guest served in the room counts them. -->\n<scene>\n  <root/>\n  <variables>\n";
    for (size_t r = 0; r < rooms.size(); ++r) {
        const int number = static_cast<int>(r) + 1;
        const std::string room = Name("Room%02d", number);
        const std::string group = *rooms[r].group ? std::string(", group = ") + rooms[r].group : std::string();
        o << "    <struct name=\"" << Name("HotelRoom%02dCfg", number) << "\" Color=\"" << rooms[r].colour
          << "\" Capacity=\"1\"\n            Upgrades=\"";
        for (int step = 0; step < 3; ++step) {
            if (step > 0) o << ",\n                      ";
            o << prices.step[step] << ", (";
            for (int star = 0; star <= step; ++star) o << "clip = " << room << Name(".Star%02d", star) << ", ";
            o << "title = " << Name("UPGRADE_ROOM_STARS_%d", step + 1) << ", hint = UPGRADE_ROOM_STARS_HINT" << group
              << ")";
        }
        // No "color": the readers take it for the room's "Color" above, so the
        // button's text keeps its default black, in the plain font (the outlined
        // one runs together in black) on a gold picture where it reads.
        o << "\"\n            normal=\"IMAGE_MENU_UPGRADE_STAR_BUTTON\" over=\"IMAGE_MENU_UPGRADE_STAR_BUTTON_OVER\" "
             "check=\"IMAGE_MENU_UPGRADE_BUTTON_LOCKED\"\n            text=\""
          << Name("UPGRADE_ROOM_%02d", number) << "\" font=\"FONT_PLAIN\" disabled_color=\"-8757200\" click=\"SOUND_CLICK\" "
          << StarButtonPlace(level, static_cast<int>(r)) << "/>\n";
    }
    o << "  </variables>\n</scene>\n";
    return o.str();
}

int MostRooms() {
    size_t most = 0;
    for (int level = 0; level < 5; ++level) most = std::max(most, RoomsOfLevel(level).size());
    return static_cast<int>(most);
}

// The rooms' upgrade rows replace those already in the table and stand just
// before the lobby plant's, among the other upgrades' rows.
bool UpdateTextTable(const fs::path& path) {
    std::string text;
    if (!ReadFile(path, text)) return false;
    static const std::regex kRoomRow(
        "   <Row[^>]*>\\s*<Cell><Data ss:Type=\"String\">UPGRADE_ROOM_(\\d\\d|STARS_\\d|STARS_HINT)</Data></Cell>"
        "[\\s\\S]*?</Row>\\n");
    text = std::regex_replace(text, kRoomRow, "");
    std::string rows;
    for (int room = 1; room <= MostRooms(); ++room)
        rows += Row(Name("UPGRADE_ROOM_%02d", room), "Room " + std::to_string(room) + " stars");
    rows += Row("UPGRADE_ROOM_STARS_1", "One star");
    rows += Row("UPGRADE_ROOM_STARS_2", "Two stars");
    rows += Row("UPGRADE_ROOM_STARS_3", "Three stars");
    rows += Row("UPGRADE_ROOM_STARS_HINT", "Each guest served here earns its stars.");
    const size_t plant = text.find("UPGRADE_LOBBY_PLANT</Data>");
    const size_t at = plant == std::string::npos ? std::string::npos : text.rfind("   <Row", plant);
    if (at == std::string::npos) return false;
    text.insert(at, rows);
    return WriteFile(path, WithRowCount(text));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: levelgen <data folder>\n"
                             "Writes properties/level/Level_02.xml to Level_04.xml, every level's\n"
                             "Level_NN_Rooms.xml and their rows of Text.xml in the data folder.\n");
        return 64;
    }
    const fs::path data = argv[1];
    bool ok = true;
    for (const Plan& plan : kPlans)
        ok = WriteFile(data / "properties" / "level" / Name("Level_%02d.xml", plan.number), LevelFile(plan)) && ok;
    for (int level = 0; level < 5; ++level)
        ok = WriteFile(data / "properties" / "level" / Name("Level_%02d_Rooms.xml", level), RoomsFile(level)) && ok;
    ok = UpdateTextTable(data / "properties" / "localized" / "Text.xml") && ok;
    if (!ok) std::fprintf(stderr, "levelgen: could not write every file into %s\n", data.c_str());
    return ok ? 0 : 1;
}
