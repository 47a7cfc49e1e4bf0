// stagegen: writes the ten stage records of each demo hotel level, its endless
// record (stage 10) and their text rows from one table, the levels' own cutscenes from a
// second one and the first stage's tutorial ("Level_00_Tutorial.xml", rows
// "TUTORIAL_...") from a third. Each level gets "properties/level/Level_LL_Stages.xml"
// (a scene of variables that the level file merges into its own); the rows
// "LEVEL_LL_SS_BRIEFING", "_WIN" and "_LOSE" replace those already in
// "properties/localized/Text.xml" and go before the end of its table. The outputs
// are committed; run it again after changing the table:
//
//   build/bin/stagegen dataQX
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tools/common/TextTable.h"

namespace {

namespace fs = std::filesystem;
using TextTable::ReadFile;
using TextTable::Row;
using TextTable::WithRowCount;
using TextTable::WriteFile;

struct Stage {
    int time;
    // Points: 10 an item, times the combo; 20 a colour match; -100 a lost guest.
    int goal;    // about most of the guests served
    int expert;  // needs combos: the same request served in a row
    const char* customers;
    const char* briefing;
};

struct Level {
    int number;
    const char* win;
    const char* lose;
    Stage stages[10];
    // Endless play runs as stage 10 ("Level10Cfg"): its goals are not shown; its
    // list comes round again one level time after each arrival.
    Stage endless;
};

const int kEndlessStage = 10;

// Guests: "arrival second, record name", the reception's index in brackets (from 0; the first when left out).
// Level 0 has rooms 1-3 (room 4 from stage 1 on); level 1 its own four rooms;
// levels 2 to 4 the rooms of their plans (tools/levelgen). Client05 (with a
// cat) and Client06 (who makes a mess for the servant) are every level's; the
// special guests Client07 to Client18 are the later levels' (the level plan
// says who is who), each named first in a stage whose briefing introduces it.
// A briefing tells what is new that day: a guest kind, an intruder or a
// hotel's luggage rule on the day it first comes to that hotel, a lesson
// (combos, colours, quick service, luggage, laundry) once in the campaign, on
// the day it is first told (the first day's tutorial tells the colours). Other
// days get a line of the hotel's life, which presents nothing as new. Whatever
// a guest can show over its room (a wish, a neighbour's annoyance) is told on
// the first day of the campaign it can come, with what to click.
// Every day's goal is at most nine tenths of what its guests pay when each is
// served in full without a loss, in a room of its colour, with nothing a
// person's pace decides (no quick service, no combo but a guest's own
// suitcases, a tip at one heart); the expert goal no more than a quick hand
// adds to that without combos (CampaignDataTest counts both from the guests'
// records). The tower wing's first day sent four guests worth 280 against a
// goal of 370: a person served all four and lost the day. That day got two
// plain guests more, the garden wing's first and fifth days and the grand
// house's first and third one more, its fifth two more; the harbour wing,
// whose guests ask for less, got goals that much lower (340 -> 320, 400 ->
// 360, 450 -> 440, 500 -> 440, 510 -> 500, 540 -> 500, 700 -> 640).
const Level kLevels[] = {
    {0,
     "Well done! The guests of the lodge will tell their friends.",
     "Some guests went home unhappy. Try this day again!",
     {
         // The first stage is where a newcomer learns the loop: guests come one at a
         // time, 12 to 22 s apart, so the first one is up and served before the next
         // waits at the desk; the goal forgives one guest lost while learning (each
         // costs 100), the expert goal asks for every guest served with combos.
         {150, 150, 400, "2, Client01, 14, Client02, 30, Client04, 48, Client03, 70, Client01",
          "Your first shift at the lodge. Drag each guest from the desk into a free room; click its suitcase, "
          "then the room; bring what a bubble shows from the shelves; take laundry to the basket. A gold coin "
          "in a bubble is a tip: click the room. A devil's face by a bubble: serve the grumpy guest on that "
          "floor."},
         // The later stages follow the rule of the levels below: a bellhop who takes 7 s
         // an errand (most urgent wish first) loses no guest, one who takes 10 s at most
         // one. This lodge has three rooms (four from stage 1 on), three desk places and
         // three luggage places; a guest the desk cannot take yet waits outside, and its
         // waiting counts from its second in this table. Stages 3 and 5 to 9 had their
         // guests 4 to 13 s apart and lost, at 7 s / 10 s an errand: stage 3 1/1,
         // stages 5 and 6 1/2, stages 7 and 8 1/3, stage 9 2/4 (10 guests by 62 s); now
         // 0/1 each (stage 9's arrivals span 148 s). Days are unchanged, at least 90 s
         // past the last arrival. Stage 1 (eight guests in 40 s, a fourth room) is left:
         // it loses none at 7 s, and its cat and mess guests are more than the model plays.
         // Goals: a guest served in full is worth about 60 points (Client03 130 with
         // its tip), a colour match 20 to 60, a wish served within 3 s 20 more, and
         // combos add. The expert goals ask for every guest served plus colour matches
         // and some quick service: stage 0's 400 is its 370 for all five guests plus
         // two colour matches (quick service could add up to 280); the last stage's
         // 1030 is its 740 plus about half its 560 of quick service and its matches.
         // A lost guest costs 100 and its points, so no expert goal forgives one.
         // The goals of stages 1 to 9 follow the campaign's scripted player over
         // eight seeds: the lodge, where a newcomer learns, asks the least of the
         // five hotels, its days' mean scores 1.35 to 1.8 times their goals (the
         // harbour wing's 1.15 to 1.75, the later hotels' less), each stage's goal
         // no lower than the one before. Stage 0 keeps its goal of 150.
         {180, 270, 500,
          "2, Client01, 6, Client02, 8, Client05, 12, Client04, 20, Client03, 25, Client06, 30, Client02, 40, "
          "Client01",
          // The first day of the huckster and the granny (their "group" in
          // Level_00_Intruders.xml), of the cat and of the mess: this briefing
          // introduces them, saying what a click does.
          "Room 4 opens today. Visitors make trouble: click a huckster's trap or the knocking granny and the "
          "servant clears the trap or sends her off. A cat in a bubble: click the guest's cat, then its room. "
          "A mess in a bubble: click the room and the servant cleans it."},
         {180, 400, 550, "2, Client02, 6, Client01, 14, Client03, 22, Client04, 34, Client01, 48, Client02",
          "Serve the same thing twice in a row for a combo: combos lead to the expert goal."},
         {190, 410, 620, "2, Client01, 7, Client03, 14, Client02, 24, Client04, 36, Client01, 51, Client02, 68, Client03",
          "Quick service pays: a wish served within three seconds of its bubble showing earns 20 points more."},
         {200, 410, 680,
          "2, Client04, 6, Client01, 12, Client02, 20, Client03, 28, Client01, 38, Client04, 50, Client02",
          "The lodge is getting known. Keep an eye on the guests waiting at the desk."},
         {210, 490, 750,
          "2, Client01, 8, Client02, 16, Client03, 27, Client04, 40, Client01, 56, Client02, 74, Client03, 94, Client04",
          "Eight guests today. Plan your walks: one trip can serve two rooms on a floor."},
         {220, 490, 820,
          "2, Client02, 6, Client04, 13, Client01, 23, Client03, 37, Client02, 54, Client01, 74, Client04, 97, Client03",
          "Hungry guests wait less. Bring food first when you can."},
         {230, 520, 880,
          "2, Client01, 11, Client02, 21, Client03, 33, Client04, 46, Client01, 61, Client02, 77, Client03, 94, "
          "Client04, 113, Client01",
          "A busy weekend. Stars from happy guests count for the garden."},
         {240, 520, 950,
          "2, Client03, 17, Client01, 32, Client02, 47, Client04, 62, Client03, 77, Client01, 92, Client02, 107, "
          "Client04, 122, Client01",
          "Nearly there: tomorrow is the last day of the season."},
         {250, 600, 1030,
          "2, Client01, 7, Client02, 15, Client03, 26, Client04, 39, Client01, 55, Client02, 74, Client03, 96, "
          "Client04, 121, Client01, 148, Client02",
          "The last day of the season: the lodge is full from morning to night."},
     },
     // A guest every 12 s or so: the list of five comes round every 60 s.
     {60, 1000, 2000, "2, Client01, 14, Client02, 26, Client04, 38, Client03, 50, Client01",
      "An endless day: the guests keep coming. Every guest who leaves unhappy costs a heart in the bar at the bottom; "
      "the day ends when the last heart is gone, and the points you made are kept."}},
    // From this level on, the later stages spread their arrivals. A guest costs
    // the bellhop four or five errands (suitcases, two wishes, laundry) of 7 to
    // 10 s each. With guests who left unhappy after about two minutes of
    // waiting (five hearts of 30 s less 2, twice as fast while the granny
    // knocks), ten guests or more within the first minute made even a flawless
    // player lose two or three of them (100 points each), so the goals could not
    // be reached. Each stage's arrivals now span enough time for a player who
    // takes 7 s an errand to lose no guest and one who takes 10 s to lose at most
    // one; the day lasts at least 90 s past the last arrival. The rise in
    // difficulty comes from more guests, higher goals, shorter patience, the
    // special guests and the intruders rather than from the rush. The guests of
    // the first two levels now wait about five minutes (their level files), as
    // the later hotels' do: at two minutes their three and four rooms filled and
    // the guests at the desk left unserved.
    // The harbour wing's goals: its days' mean scores about 1.15 to 1.75 times
    // their goals over the scripted player's eight seeds, between the lodge's
    // and the later hotels' margins.
    {1,
     "Splendid! The harbour wing runs like a ship's clock.",
     "The harbour wing was too busy today. Try again!",
     {
         {160, 320, 450, "2, Client01, 6, Client02, 12, Client03, 20, Client04, 32, Client01",
          "The harbour wing opens. Four rooms over two floors: the lift is your friend."},
         {170, 340, 520, "2, Client02, 6, Client01, 12, Client04, 20, Client03, 30, Client02, 42, Client01",
          // The huckster and the granny come to the harbour wing today (their
          // "group" in Level_00_Intruders.xml, which Level_01.xml merges).
          "Sailors like their drinks, and the huckster and the granny found the harbour wing: click a trap "
          "or the granny and the servant deals with it."},
         {180, 360, 580, "2, Client01, 5, Client03, 11, Client02, 19, Client04, 29, Client01, 39, Client03",
          "A ferry has come in: the wing fills up early today."},
         {190, 440, 650,
          "2, Client04, 6, Client02, 12, Client01, 20, Client03, 28, Client04, 38, Client02, 50, Client01",
          "The harbour market is on: guests come and go all day."},
         {200, 440, 720,
          "2, Client01, 5, Client02, 10, Client03, 17, Client04, 25, Client01, 34, Client02, 46, Client03",
          "A regatta in the bay: the rooms fill before noon."},
         {210, 500, 780,
          "2, Client03, 8, Client01, 17, Client04, 29, Client02, 44, Client03, 59, Client01, 78, Client04, 101, "
          "Client02",
          "The fishing fleet is in. Eight guests today."},
         {220, 500, 850,
          "2, Client01, 6, Client02, 15, Client03, 27, Client04, 42, Client01, 57, Client02, 76, Client03, 99, "
          "Client04",
          "Fog over the harbour: the guests stay in and ask for more."},
         {235, 560, 920,
          "2, Client02, 6, Client04, 17, Client01, 28, Client03, 44, Client02, 61, Client04, 79, Client01, 101, "
          "Client03, 127, Client02",
          "A storm keeps everyone indoors. Nine guests to look after."},
         {245, 560, 1000,
          "2, Client01, 7, Client03, 16, Client02, 28, Client04, 43, Client01, 60, Client03, 79, Client02, 100, "
          "Client04, 129, Client01",
          "Plan your trips by floor: every step counts today."},
         {272, 640, 1100,
          "2, Client01, 8, Client02, 18, Client03, 33, Client04, 52, Client01, 73, Client02, 95, Client03, 120, "
          "Client04, 148, Client01, 182, Client02",
          "The harbour festival: the wing is full all day long."},
     },
     {60, 1000, 2000, "2, Client01, 12, Client02, 24, Client03, 36, Client04, 48, Client01",
      "An endless day in the harbour wing: the guests keep coming. Every guest who leaves unhappy costs a "
      "heart in the bar at the bottom; the day ends when the last heart is gone, and the points you made are kept."}},
    // Levels 2 to 4: more rooms (five, six, eight) and more guests (the first
    // days 4, 4, 5, the last 11, 11, 12), the special guests, the huckster and
    // the granny in nearly every stage, a higher goal at every stage (the last
    // days 520, 580, 620) and the guests' patience a little shorter level by
    // level (the level plans in tools/levelgen): each level asks a little more
    // than the one before. CampaignDataTest checks that this rise holds.
    // In these bigger hotels a round of errands is 25 to 35 s of walking. With
    // the first minute's rush of the earlier tables (a guest every 4 to 13 s)
    // the campaign's scripted player lost four to eight of the eleven guests of
    // a last day (eight seeds: garden wing -51 of 600, tower wing 58 of 640,
    // grand house -41 of 670; no stage 1 to 9 won on most seeds). Stages 5 to 9
    // now send a guest every 24 s, the day lasting 90 s past the last arrival.
    // Their goals are about the score of a day with two or three guests not
    // served: the special guests' wishes (a wake-up call, a comb, a guest led
    // back to bed) earn no item points, so such a day scores less a guest than
    // the harbour wing's plain one (whose last goal stays 600 for ten guests).
    // With the level plans' patience the same player scores, over eight seeds
    // (mean, days won): last days 590 of 520 (7), 710 of 580 (6), 682 of 620
    // (6); stages 5 to 8 won on six to eight seeds (the tower wing's stage 5,
    // once 441 of 400 on five, lost its guests to a trap request that outlived
    // its trap; 680 on eight since).
    // Stages 0 to 4 send their guests in a rush, and a plain guest served in
    // full is worth about 100 points there: with six to ten guests they scored
    // 1.3 to 2 times their goals (garden wing 630, 528, 622, 605, 584; tower
    // wing 704, 584, 491, 690, 631; grand house 810, 636, 654, 719, 886), while
    // their goals can rise no higher than stage 5's (the rules above). A person
    // found them too easy against the tight later days; spreading the rush
    // changed nothing (every guest was still served in full). They now send
    // fewer plain guests (the special guest each briefing introduces stays), so
    // that a day is won at 1.1 to 1.35 times its goal: garden wing 475 of 350,
    // 452 of 360, 484 of 370, 471 of 380, 445 of 390; tower wing 440 of 370,
    // 469 of 370, 491 of 380 (unchanged), 536 of 400, 499 of 400; grand house
    // 436 of 390, 472 of 410, 484 of 420, 561 of 440, 539 of 470 (each won on
    // six to eight seeds). Their expert goals came down with the guests where
    // they asked more than 1.45 times the player's mean (the later days ask
    // 1.2 to 1.9 times theirs, with more guests to make it up): 740 -> 650,
    // 800 -> 720, 710 -> 700, 850 -> 780, and the day before each no more
    // than it (680 -> 650, 730 -> 720), so no first day's expert goal needs
    // points its few guests cannot give.
    {2,
     "Lovely! The garden wing is in full bloom.",
     "The garden wing wilted under the rush. Try again!",
     {
         {170, 350, 480, "2, Client01, 5, Client02, 10, Client03, 16, Client04, 24, Client02",
          "The garden wing opens: five rooms, three of them on the first floor."},
         {180, 360, 560, "2, Client02, 5, Client01, 9, Client05, 15, Client03, 22, Client04, 32, Client02",
          "A granny knocks on the doors of guests who ask for something and bothers them: click her and the "
          "servant sends her off."},
         {190, 370, 620,
          "2, Client01, 5, Client07, 9, Client02, 14, Client06, 21, Client04, 29, Client01, 39, Client02",
          "A guest asks for a wake-up call: when the alarm clock shows over the room, go there before the guest "
          "oversleeps. The huckster lays his traps here from today: click one and the servant clears it."},
         {195, 380, 650,
          "2, Client04, 5, Client08, 10, Client01, 15, Client03, 22, Client05, 31, Client07",
          "A sleepwalker wanders the corridor: click the guest to lead it back to bed."},
         {205, 390, 650,
          "2, Client01, 4, Client07, 9, Client03, 22, Client08, 31, Client06, 40, Client02",
          "The roses are in bloom: visitors from town fill the garden wing."},
         {284, 390, 810,
          "2, Client02, 26, Client09, 50, Client01, 74, Client04, 98, Client05, 122, Client02, 146, "
          "Client07, 170, Client03, 194, Client04",
          "A yeti has checked in: when its bubble shows a comb, go to its room and comb its fur."},
         {284, 450, 880,
          "2, Client01, 26, Client04, 50, Client08, 74, Client03, 98, Client06, 122, Client09, 146, "
          "Client02, 170, Client04, 194, Client03",
          "A garden party: the guests want their drinks on time."},
         {308, 480, 950,
          "2, Client03, 26, Client10, 50, Client02, 74, Client04, 98, Client05, 122, Client07, 146, "
          "Client01, 170, Client09, 194, Client04, 218, Client01",
          "A scientist stays with us: he reads book after book and cheers long after each experiment."},
         {308, 500, 1020,
          "2, Client01, 26, Client08, 50, Client03, 74, Client10, 98, Client01, 122, Client06, 146, "
          "Client02, 170, Client07, 194, Client04, 218, Client09",
          "Nearly the end of the season in the garden."},
         {332, 520, 1100,
          "2, Client02, 26, Client07, 50, Client04, 74, Client09, 98, Client02, 122, Client05, 146, "
          "Client10, 170, Client04, 194, Client08, 218, Client02, 242, Client01",
          "The flower show: the garden wing is full all day."},
     },
     // A guest every 18 s or so: the list of six comes round every 108 s. The
     // endless grid offers a hotel as soon as it opens, before its first day is
     // played: the guests are the hotel's plain ones and kinds that the earlier
     // hotels' days introduced, so the briefing needs to name none of them.
     {108, 1000, 2000, "2, Client01, 20, Client02, 38, Client05, 56, Client03, 74, Client04, 92, Client06",
      "An endless day in the garden wing: the guests keep coming to its five rooms. Every guest who leaves "
      "unhappy costs a heart in the bar at the bottom; the day ends when the last heart is gone, and the points "
      "you made are kept."}},
    {3,
     "Marvellous! The tower wing stands proud.",
     "The tower wing was too much today. Try again!",
     {
         {180, 370, 520, "2, Client01, 5, Client11, 9, Client01, 22, Client07, 34, Client02, 48, Client03",
          "The tower wing: six rooms on two floors. A singer practises in her room and her song bothers her "
          "floor: go to her room to quieten her. The granny knocks on doors here too: click her to send her "
          "off."},
         {190, 370, 600,
          "2, Client02, 5, Client01, 12, Client05, 21, Client03, 31, Client04, 45, Client02",
          "The huckster finds the tower today: click his traps and the servant clears them."},
         {200, 380, 670,
          "2, Client01, 6, Client12, 13, Client11, 20, Client06, 31, Client04, 43, Client08, 60, Client02, 79, "
          "Client03",
          "A werewolf does not mind the singer, but it is always hungry: bring it food."},
         {205, 400, 720,
          "2, Client04, 6, Client02, 14, Client01, 22, Client03, 32, Client05, 46, Client02",
          "Six guests today. The huckster comes more often."},
         {215, 400, 720,
          "2, Client01, 6, Client13, 13, Client03, 22, Client04, 33, Client09, 46, Client06, 81, Client12",
          "A monster made of spare parts blocks the corridor while it waits: serve it first so that the others "
          "can pass."},
         {308, 400, 870,
          "2, Client02, 26, Client03, 50, Client01, 74, Client04, 98, Client05, 122, Client02, 146, "
          "Client01, 170, Client03, 194, Client04, 218, Client02",
          "Ten guests. Keep the desk clear."},
         {308, 480, 940,
          "2, Client01, 26, Client14, 50, Client02, 74, Client03, 98, Client06, 122, Client11, 146, "
          "Client02, 170, Client13, 194, Client03, 218, Client01",
          "An invisible guest startles the neighbours: go to a frightened guest's room to calm it down."},
         {308, 510, 1010,
          "2, Client03, 26, Client01, 50, Client02, 74, Client04, 98, Client05, 122, Client03, 146, "
          "Client01, 170, Client02, 194, Client04, 218, Client01",
          "A wedding in the tower: every room is taken."},
         {332, 540, 1080,
          "2, Client01, 26, Client15, 50, Client03, 74, Client04, 98, Client10, 122, Client06, 146, "
          "Client14, 170, Client03, 194, Client12, 218, Client01, 242, Client02",
          "A zombie is slow on its feet, but it cheers three times when it leaves happy."},
         {332, 580, 1160,
          "2, Client02, 26, Client11, 50, Client04, 74, Client13, 98, Client02, 122, Client05, 146, "
          "Client15, 170, Client04, 194, Client14, 218, Client02, 242, Client07",
          "The tower's anniversary: the busiest day yet."},
     },
     // A guest every 17 s or so: the list of seven comes round every 120 s;
     // the wake-up call and the scientist are the garden wing's.
     {120, 1000, 2000,
      "2, Client01, 19, Client07, 36, Client02, 53, Client03, 70, Client10, 87, Client04, 104, Client05",
      "An endless day in the tower wing: the guests keep coming to its six rooms. Every guest who leaves "
      "unhappy costs a heart in the bar at the bottom; the day ends when the last heart is gone, and the points "
      "you made are kept."}},
    {4,
     "Magnificent! The grand house is the finest in the land.",
     "The grand house needs a better day. Try again!",
     {
         {190, 390, 560,
          "2, Client01, 4, Client16, 8, Client03, 19, Client09, 30, Client01, 48, Client11",
          "The grand house: eight rooms on three floors above the lobby. A headless horseman has booked a room: "
          "carry his luggage up quickly, he cannot see where it went. The granny and the huckster come here "
          "too: click her or a trap and the servant deals with it."},
         {200, 410, 640,
          "2, Client02, 5, Client01, 8, Client05, 14, Client03, 20, Client04, 29, Client02, 40, Client01",
          "The granny keeps to the top floor here."},
         {210, 420, 700,
          "2, Client01, 5, Client17, 8, Client02, 14, Client06, 20, Client04, 28, Client12, 36, Client01, 50, Client13",
          "A vampire stays in the grand house: the granny's knocking does not upset it."},
         {232, 440, 780,
          "2, Client04, 7, Client02, 14, Client01, 22, Client03, 34, Client05, 50, Client02, 67, Client01",
          "Seven guests today."},
         {232, 470, 780,
          "2, Client18, 12, Client01, 23, Client14, 36, Client03, 49, Client06, 67, Client15, 142, Client10",
          "A count in a red cape: his tips are four times as large when he leaves happy."},
         {332, 470, 920,
          "2, Client02, 26, Client03, 50, Client01, 74, Client04, 98, Client05, 122, Client02, 146, "
          "Client01, 170, Client03, 194, Client04, 218, Client02, 242, Client01",
          "Eleven guests. Keep an eye on every floor."},
         {332, 510, 990,
          "2, Client01, 26, Client04, 50, Client02, 74, Client03, 98, Client06, 122, Client01, 146, "
          "Client02, 170, Client04, 194, Client03, 218, Client01, 242, Client02",
          "The grand ball is tonight."},
         {332, 550, 1060,
          "2, Client03, 26, Client01, 50, Client02, 74, Client04, 98, Client05, 122, Client03, 146, "
          "Client01, 170, Client02, 194, Client04, 218, Client01, 242, Client03",
          "Guests from every wing come to see the grand house."},
         {356, 580, 1140,
          "2, Client01, 26, Client02, 50, Client03, 74, Client04, 98, Client01, 122, Client06, 146, "
          "Client02, 170, Client03, 194, Client04, 218, Client01, 242, Client02, 266, Client03",
          "One day before the grand opening of the season."},
         {356, 620, 1220,
          "2, Client02, 26, Client16, 50, Client04, 74, Client18, 98, Client02, 122, Client05, 146, "
          "Client17, 170, Client04, 194, Client03, 218, Client07, 242, Client01, 266, Client11",
          "The last day of the campaign: the grand house is full from morning to night."},
     },
     // A guest every 16 s: the list of eight comes round every 128 s; the
     // werewolf and the zombie are the tower wing's.
     {128, 1000, 2000,
      "2, Client01, 18, Client12, 34, Client02, 50, Client03, 66, Client15, 82, Client04, 98, Client06, 114, "
      "Client01",
      "An endless day in the grand house: the guests keep coming to its eight rooms. Every guest who leaves "
      "unhappy costs a heart in the bar at the bottom; the day ends when the last heart is gone, and the points "
      "you made are kept."}},
};

// The levels' own cutscenes: before a level's first stage ("Cutscene_LL_00")
// and after its last ("PostCutscene_LL_09"): the level's hotel seen from the
// street (hotelart's "Facade" pictures, group "Cutscene") and two lines. The
// first level's opening and the campaign's last cutscene are written by hand.
struct Cutscene {
    bool post;
    int level, stage;
    const char* sky;  // 0xAARRGGBB
    const char* lines[2];
};

const Cutscene kCutscenes[] = {
    {false, 1, 0, "0xFF102040", {"A letter from the harbour: the old wing needs a keeper.", "Sea air, sailors and a lift that creaks."}},
    {false, 2, 0, "0xFF204020", {"Spring comes to the garden wing.", "Five rooms and a huckster at the gate."}},
    {false, 3, 0, "0xFF201838", {"The tower wing opens its doors to stranger guests.", "Some of them sing; some of them howl."}},
    {false, 4, 0, "0xFF281808", {"The grand house: eight rooms, three floors.", "Everyone you ever served is coming."}},
    {true, 0, 9, "0xFF403060", {"The lodge's first season is over.", "Word of it reaches the harbour."}},
    {true, 1, 9, "0xFF203050", {"The harbour wing sails on without you now.", "The garden wing is waiting."}},
    {true, 2, 9, "0xFF305030", {"The garden is in bloom and the guests are happy.", "Up the hill, the tower wing calls."}},
    {true, 3, 9, "0xFF302850", {"The tower is quiet at last.", "One house is left: the grandest of them all."}},
};

// The first level's tutorial (stage 0 only: group "1"), shown over the hotel
// one step at a time. A step goes on with the Next button (next), after its
// wait (autoNext seconds, a step without text) or once the game sees its
// action: a drop on a room ("CustomerTo" + the room's record), an errand's
// arrival (the place's record or "LuggageAt" + the node), the next guest let
// in ("SpawnCustomer", at once) or the next wish given to the guest
// ("ShowRequest"); the last two often pass in a frame and need no text.
// A wish is given before its bubble shows: the guest first waits the wish's
// delay and steps out of the room. The text about a bubble therefore comes
// after a wait step long enough for the bubble to be on screen (the drink
// waits 3 s, the food 6 s, in the guest's record), and no text speaks of
// anything before it is drawn. The first guest (Client01) is blue: it goes to
// the blue room 3, upstairs, so that the colour rule it tells is the one the
// player sees paid. The guest's last wish served, it leaves its laundry at the
// door: the tutorial ends with the laundry taken to the basket and the clock.
// Positions are the screen's (1024 x 768): the panel's centre and the tips of
// up to two arrows (room 3's front spans x 220-380 above y 250, its bubble's
// top is near y 60; the desk's first place is x 150 on the ground floor's line
// y 690, the first suitcase place x 440, the drinks shelf x 590, the food
// shelf x 650, the laundry basket x 770, whose pictures hang in a row from y
// 519 down, so the arrows to them stop just above it, the clock x 960 in the
// bottom bar).
// The panel stands right of room 3 and its bubble, and the Skip button in the
// top left corner, clear of both. The panel (100 high) ends above the trays
// over the porter's head as he walks the top floor (the larger from y 107):
// at y 80 it hid the tray on the way to room 3. The Next button below it
// shows only on steps that take no errand, while the porter stands on the
// ground floor.
struct TutorialArrow {
    int x, y;  // where the arrow's tip points
};

struct TutorialStep {
    const char* name;
    const char* action;  // empty: none
    bool next;
    float autoNext;  // seconds; 0: none
    int x, y;
    TutorialArrow arrows[2];  // {0, 0}: none
    const char* text;         // empty: no panel
};

const int kPanelX = 660, kPanelY = 52;

const TutorialStep kTutorial[] = {
    {"Welcome", "", true, 0, kPanelX, kPanelY, {{0, 0}, {0, 0}},
     "Welcome to the lodge! Guests come in at the door on the left and wait at the desk. Let us serve the "
     "first one together."},
    {"Arrival", "SpawnCustomer", false, 0, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    // The guest walks from the door to the desk.
    {"ToTheDesk", "", false, 2.0f, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"DragGuest", "CustomerToRoom03Def", false, 0, kPanelX, kPanelY, {{150, 585}, {300, 130}},
     "This guest is blue, like room 3 upstairs: a guest in a room of its own colour pays more. Drag the "
     "guest from the desk onto room 3."},
    // Passes once the guest's first wish is given; its bubble follows.
    {"FirstWish", "ShowRequest", false, 0, kPanelX, kPanelY, {{0, 0}, {0, 0}},
     "The guest goes up to the room. Soon a bubble over the door shows what the guest wants."},
    {"LuggageBubble", "", false, 2.0f, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"TakeLuggage", "LuggageAtFloor00Luggage01", false, 0, kPanelX, kPanelY, {{440, 630}, {350, 56}},
     "The bubble asks for the suitcases. Click a suitcase by the desk: you walk over and pick it up."},
    {"CarryLuggage", "Room03Def", false, 0, kPanelX, kPanelY, {{300, 130}, {0, 0}},
     "Now click room 3: you carry the suitcase up to the guest."},
    // This guest has two suitcases: each piece is a wish of its own.
    {"SecondWish", "ShowRequest", false, 0, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"SecondLuggageBubble", "", false, 2.0f, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"TakeSecondLuggage", "LuggageAtFloor00Luggage01", false, 0, kPanelX, kPanelY, {{440, 630}, {0, 0}},
     "Each wish served earns points. The bubble asks for the other suitcase: click it."},
    {"CarrySecondLuggage", "Room03Def", false, 0, kPanelX, kPanelY, {{300, 130}, {0, 0}},
     "And up to room 3 with it."},
    {"DrinkWish", "ShowRequest", false, 0, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"DrinkBubble", "", false, 5.0f, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"TakeDrink", "DrinkDef", false, 0, kPanelX, kPanelY, {{590, 517}, {350, 56}},
     "Now the bubble shows a drink. Click the drinks shelf to take one."},
    {"ServeDrink", "Room03Def", false, 0, kPanelX, kPanelY, {{300, 130}, {0, 0}},
     "Click room 3 to bring the drink."},
    {"FoodWish", "ShowRequest", false, 0, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"FoodBubble", "", false, 8.0f, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"TakeFood", "FoodDef", false, 0, kPanelX, kPanelY, {{650, 517}, {350, 56}},
     "The last wish: food. Click the food shelf, then room 3."},
    {"ServeFood", "Room03Def", false, 0, kPanelX, kPanelY, {{300, 130}, {0, 0}}, "Click room 3 to bring the food."},
    {"LaundryBag", "", false, 3.0f, kPanelX, kPanelY, {{0, 0}, {0, 0}}, ""},
    {"TakeLaundry", "Room03Def", false, 0, kPanelX, kPanelY, {{300, 130}, {0, 0}},
     "All served: the guest leaves happy and its laundry waits at the door. Click room 3 to pick it up."},
    {"Basket", "LaundryDef", false, 0, kPanelX, kPanelY, {{770, 517}, {0, 0}},
     "Bring the laundry to the basket: click it. Laundry earns points too."},
    {"Queue", "", true, 0, kPanelX, kPanelY, {{960, 712}, {0, 0}},
     "Each click becomes a numbered errand, done in turn: click several in a row. The clock at the bottom "
     "counts the day down."},
};

const char* const kTutorialFile = "Level_00_Tutorial.xml";

std::string TutorialTextId(const TutorialStep& step) {
    std::string id = "TUTORIAL_00_";
    for (const char* c = step.name; *c; ++c) {
        if (c != step.name && std::isupper(static_cast<unsigned char>(*c))) id += '_';
        id += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return id;
}

// The tutorial's steps, merged near the end of the level's root (so that they
// show above all but the errand icons), and its two buttons, merged into its
// variables.
std::string TutorialFile() {
    const std::string button = " normal=\"IMAGE_MENU_BUTTON\" over=\"IMAGE_MENU_BUTTON_OVER\" push=\"IMAGE_MENU_BUTTON_PUSH\" "
                               "disabled=\"IMAGE_MENU_BUTTON_DISABLED\" click=\"SOUND_CLICK\" color=\"-1\" over_color=\"-5920\" "
                               "push_color=\"-2039584\" disabled_color=\"-5197648\" visible=\"false\" text=";
    std::ostringstream o;
    o << "<?xml version=\"1.0\"?>\n<!-- The first stage's tutorial, written by build/bin/stagegen from its tutorial\n"
         "     table: change the table and run it again rather than editing this file.\n"
         "     Level_00.xml merges it twice: in its root before the errand icons (the\n"
         "     steps under \"Tutorial\" and the buttons' places) and in its variables\n"
         "     (the buttons). -->\n"
         "<scene>\n  <root>\n    <clip name=\"Tutorial\" group=\"1\">\n";
    for (const TutorialStep& step : kTutorial) {
        o << "      <clip name=\"" << step.name << "\" transx=\"" << step.x << "\" transy=\"" << step.y << "\">\n";
        if (*step.text)
            o << "        <Image name=\"Panel\" Path=\"IMAGE_MENU_HOTEL_TUTORIAL_PANEL\"/>\n"
              << "        <text name=\"Text\" sText=\"" << TutorialTextId(step)
              << "\" width=\"400\" WordWrap=\"400\" align=\"center\" transx=\"-200\" transy=\"-40\" color=\"0xFFFFFFFF\"/>\n";
        int n = 0;
        for (const TutorialArrow& a : step.arrows) {
            if (a.x == 0 && a.y == 0) continue;
            // The arrow's picture is centred on its clip: its tip lies 28 below.
            o << "        <Image name=\"Arrow" << n++ << "\" Path=\"IMAGE_MENU_TUTORIAL_ARROW\" transx=\"" << a.x - step.x
              << "\" transy=\"" << a.y - 28 - step.y << "\"/>\n";
        }
        if (step.next) o << "        <clip name=\"Next\" transy=\"90\"/>\n";
        if (step.autoNext > 0) o << "        <clip name=\"AutoNext\"><clip name=\"" << step.autoNext << "\"/></clip>\n";
        if (*step.action) o << "        <clip name=\"Action\"><clip name=\"" << step.action << "\"/></clip>\n";
        o << "      </clip>\n";
    }
    o << "    </clip>\n"
         "    <clip name=\"TutorialNextClip\" transx=\"512\" transy=\"170\"/>\n"
         "    <clip name=\"TutorialSkipClip\" transx=\"124\" transy=\"40\"/>\n"
         "  </root>\n  <variables>\n"
      << "    <struct name=\"TutorialNextButton\" clip=\"TutorialNextClip\"" << button << "\"TUTORIAL_NEXT\"/>\n"
      << "    <struct name=\"TutorialSkipButton\" clip=\"TutorialSkipClip\"" << button << "\"TUTORIAL_SKIP\"/>\n"
      << "  </variables>\n</scene>\n";
    return o.str();
}

std::string CutsceneName(const Cutscene& c) {
    char name[64];
    std::snprintf(name, sizeof name, "%sCutscene_%02d_%02d", c.post ? "Post" : "", c.level, c.stage);
    return name;
}

std::string CutsceneTextId(const Cutscene& c, char line) {
    char id[64];
    std::snprintf(id, sizeof id, "%sCUTSCENE_%02d_%02d_%c", c.post ? "POST" : "", c.level, c.stage, line);
    return id;
}

// One slide: the hotel sinks in (or rises) while the two lines fade in.
std::string CutsceneFile(const Cutscene& c) {
    const std::string button = " normal=\"IMAGE_MENU_BUTTON\" over=\"IMAGE_MENU_BUTTON_OVER\" push=\"IMAGE_MENU_BUTTON_PUSH\" "
                               "disabled=\"IMAGE_MENU_BUTTON_DISABLED\" click=\"SOUND_CLICK\" color=\"-1\" over_color=\"-5920\" "
                               "push_color=\"-2039584\" disabled_color=\"-5197648\" text=";
    std::ostringstream o;
    o << "<?xml version=\"1.0\"?>\n<!-- Written by build/bin/stagegen from its cutscene table: change the table and\n"
         "     run it again rather than editing this file. The children of \"Slides\" are\n"
         "     shown one after another; each slide's animation ends it at \"finish\". -->\n<scene>\n  <root>\n"
         "    <clip name=\"Slides\">\n"
      << "      <Animation name=\"Hotel\"><FilledRect name=\"Sky\" width=\"1024\" height=\"768\" align=\"left\" valign=\"top\" color=\""
      << c.sky << "\"/><clip name=\"PIVOT_Scene\"><Animation name=\"Scene\">"
      << "<clip name=\"PIVOT_House\" transx=\"512\" transy=\"260\"><Image name=\"House\" Path=\"IMAGE_CUTSCENE_FACADE_0" << c.level
      << "\" scale=\"1.5\"/></clip>";
    for (int l = 0; l < 2; ++l)
        o << "<clip name=\"PIVOT_Line" << char('A' + l) << "\"><text name=\"Line" << char('A' + l) << "\" sText=\""
          << CutsceneTextId(c, char('A' + l)) << "\" width=\"800\" WordWrap=\"800\" align=\"center\" transx=\"112\" transy=\""
          << 500 + 60 * l << "\" color=\"" << (l == 0 ? "0xFFFFFFFF" : "0xFFFFD080") << "\"/></clip>";
    o << "<Timelines><Timeline Id=\"House\"><KeyFrame><Time value=\"0\"/><Position x=\"512\" y=\"" << (c.post ? 260 : 320)
      << "\"/></KeyFrame><KeyFrame><Time value=\"150\"/><Position x=\"512\" y=\"" << (c.post ? 320 : 260) << "\"/></KeyFrame></Timeline>";
    for (int l = 0; l < 2; ++l)
        o << "<Timeline Id=\"Line" << char('A' + l) << "\"><KeyFrame><Time value=\"0\"/><Interpolation value=\"1\"/><Opacity value=\"0\"/></KeyFrame>"
          << "<KeyFrame><Time value=\"" << 10 + 60 * l << "\"/><Opacity value=\"0\"/></KeyFrame><KeyFrame><Time value=\"" << 40 + 60 * l
          << "\"/><Opacity value=\"1\"/></KeyFrame></Timeline>";
    o << "<NamedFrames><NamedFrame Name=\"end\" Time=\"150\" Command=\"stop\"/></NamedFrames></Timelines></Animation></clip>"
         "<Timelines><NamedFrames><NamedFrame Name=\"next\" Time=\"70\" Command=\"play\"/><NamedFrame Name=\"finish\" Time=\"150\" "
         "Command=\"stop\"/></NamedFrames></Timelines></Animation>\n    </clip>\n"
         "    <clip name=\"NextButtonClip\" transx=\"874\" transy=\"700\"/><clip name=\"PlayButtonClip\" transx=\"874\" transy=\"700\"/>"
         "<clip name=\"PreviousButtonClip\" transx=\"150\" transy=\"700\"/><clip name=\"SkipButtonClip\" transx=\"874\" transy=\"60\"/>\n"
         "  </root>\n  <variables>\n"
      << "    <struct name=\"NextButton\" clip=\"NextButtonClip\"" << button << "\"CUTSCENE_NEXT\"/>\n"
      << "    <struct name=\"PlayButton\" clip=\"PlayButtonClip\"" << button << "\"TITLE_PLAY\"/>\n"
      << "    <struct name=\"PreviousButton\" clip=\"PreviousButtonClip\"" << button << "\"CUTSCENE_PREVIOUS\"/>\n"
      << "    <struct name=\"SkipButton\" clip=\"SkipButtonClip\"" << button << "\"CUTSCENE_SKIP\"/>\n"
      << "  </variables>\n</scene>\n";
    return o.str();
}

std::string Id(int level, int stage, const char* kind) {
    char id[64];
    std::snprintf(id, sizeof id, "LEVEL_%02d_%02d_%s", level, stage, kind);
    return id;
}

std::string StageFile(const Level& level) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\"?>\n"
           "<!-- The ten stages of this level and its endless play, written by build/bin/stagegen from its table:\n"
           "     change the table and run it again rather than editing this file. -->\n"
           "<scene>\n  <root/>\n  <variables>\n";
    for (int s = 0; s <= kEndlessStage; ++s) {
        const Stage& stage = s < kEndlessStage ? level.stages[s] : level.endless;
        if (!stage.customers) continue;  // a level without endless play
        char name[32];
        std::snprintf(name, sizeof name, "Level%02dCfg", s);
        out << "    <struct name=\"" << name << "\" Time=\"" << stage.time << "\" GoalPoints=\"" << stage.goal
            << "\" ExpertPoints=\"" << stage.expert << "\"\n            Customers=\"" << stage.customers
            << "\"\n            BriefingText=\"" << Id(level.number, s, "BRIEFING") << "\" WinText=\""
            << Id(level.number, s, "WIN") << "\" LoseText=\"" << Id(level.number, s, "LOSE") << "\"/>\n";
    }
    out << "  </variables>\n</scene>\n";
    return out.str();
}

// The text table without the stage rows it had, the new ones before the end of
// its table, and the table's row count kept right.
bool UpdateTextTable(const fs::path& path) {
    std::string text;
    if (!ReadFile(path, text)) return false;
    static const std::regex kStageRow(
        "   <Row[^>]*>\\s*<Cell><Data ss:Type=\"String\">LEVEL_\\d\\d_\\d\\d_(BRIEFING|WIN|LOSE)</Data></Cell>"
        "[\\s\\S]*?</Row>\\n");
    text = std::regex_replace(text, kStageRow, "");
    static const std::regex kTutorialRow(
        "   <Row[^>]*>\\s*<Cell><Data ss:Type=\"String\">TUTORIAL_(00_[A-Z_]+|NEXT|SKIP)</Data></Cell>[\\s\\S]*?</Row>\\n");
    text = std::regex_replace(text, kTutorialRow, "");
    for (const Cutscene& c : kCutscenes)
        for (const char line : {'A', 'B'}) {
            const std::regex row("   <Row[^>]*>\\s*<Cell><Data ss:Type=\"String\">" + CutsceneTextId(c, line) +
                                 "</Data></Cell>[\\s\\S]*?</Row>\\n");
            text = std::regex_replace(text, row, "");
        }
    std::string rows;
    for (const Level& level : kLevels)
        for (int s = 0; s <= kEndlessStage; ++s) {
            const Stage& stage = s < kEndlessStage ? level.stages[s] : level.endless;
            if (!stage.briefing) continue;
            rows += Row(Id(level.number, s, "BRIEFING"), stage.briefing);
            rows += Row(Id(level.number, s, "WIN"), level.win);
            rows += Row(Id(level.number, s, "LOSE"), level.lose);
        }
    for (const Cutscene& c : kCutscenes)
        for (int l = 0; l < 2; ++l) rows += Row(CutsceneTextId(c, char('A' + l)), c.lines[l]);
    rows += Row("TUTORIAL_NEXT", "Next");
    rows += Row("TUTORIAL_SKIP", "Skip tutorial");
    for (const TutorialStep& step : kTutorial)
        if (*step.text) rows += Row(TutorialTextId(step), step.text);
    const size_t end = text.find("  </Table>");
    if (end == std::string::npos) return false;
    text.insert(end, rows);
    return WriteFile(path, WithRowCount(text));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stagegen <data folder>\n"
                             "Writes properties/level/Level_LL_Stages.xml, Level_00_Tutorial.xml, the\n"
                             "levels' cutscenes and their rows of properties/localized/Text.xml in\n"
                             "the data folder.\n");
        return 64;
    }
    const fs::path data = argv[1];
    bool ok = true;
    for (const Level& level : kLevels) {
        char name[64];
        std::snprintf(name, sizeof name, "Level_%02d_Stages.xml", level.number);
        ok = WriteFile(data / "properties" / "level" / name, StageFile(level)) && ok;
    }
    for (const Cutscene& c : kCutscenes)
        ok = WriteFile(data / "properties" / "cutscene" / (CutsceneName(c) + ".xml"), CutsceneFile(c)) && ok;
    ok = WriteFile(data / "properties" / "level" / kTutorialFile, TutorialFile()) && ok;
    ok = UpdateTextTable(data / "properties" / "localized" / "Text.xml") && ok;
    if (!ok) std::fprintf(stderr, "stagegen: could not write every file into %s\n", data.c_str());
    return ok ? 0 : 1;
}
