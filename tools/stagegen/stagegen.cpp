// stagegen: writes the ten stage records of each demo hotel level, its endless
// record (stage 10) and their text rows from one table. Each level gets "properties/level/Level_LL_Stages.xml"
// (a scene of variables that the level file merges into its own); the rows
// "LEVEL_LL_SS_BRIEFING", "_WIN" and "_LOSE" replace those already in
// "properties/localized/Text.xml" and go before the end of its table. The outputs
// are committed; run it again after changing the table:
//
//   build/bin/stagegen dataQX
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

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
// Level 0 has rooms 1-3 (room 4 opens in stage 1); level 1 its own four rooms.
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
          "Your first shift at the lodge. Drag each arriving guest from the desk into a free room. Click a "
          "guest's suitcase by the desk, then the room, to carry it up; bring what a bubble shows from the "
          "shelves; take the laundry a leaving guest leaves at the door to the laundry basket."},
         {180, 250, 500,
          "2, Client01, 6, Client02, 8, Client05, 12, Client04, 20, Client03, 25, Client06, 30, Client02, 40, "
          "Client01",
          "A fourth room is open today. A guest in a room of its own colour is a happy guest."},
         {180, 280, 550, "2, Client02, 6, Client01, 14, Client03, 22, Client04, 34, Client01, 48, Client02",
          "Serve the same thing twice in a row for a combo: combos lead to the expert goal."},
         {190, 310, 620, "2, Client01, 5, Client03, 12, Client02, 20, Client04, 30, Client01, 42, Client02, 55, Client03",
          "Guests bring luggage. Carry it to their rooms before they lose patience."},
         {200, 350, 680,
          "2, Client04, 6, Client01, 12, Client02, 20, Client03, 28, Client01, 38, Client04, 50, Client02",
          "The lodge is getting known. Keep an eye on the guests waiting at the desk."},
         {210, 390, 750,
          "2, Client01, 5, Client02, 10, Client03, 18, Client04, 26, Client01, 34, Client02, 44, Client03, 56, Client04",
          "Eight guests today. Plan your walks: one trip can serve two rooms on a floor."},
         {220, 420, 820,
          "2, Client02, 5, Client04, 10, Client01, 17, Client03, 25, Client02, 33, Client01, 43, Client04, 55, Client03",
          "Hungry guests wait less. Bring food first when you can."},
         {230, 460, 880,
          "2, Client01, 4, Client02, 9, Client03, 15, Client04, 22, Client01, 30, Client02, 38, Client03, 48, Client04, "
          "60, Client01",
          "A busy weekend. Stars from happy guests count for the garden."},
         {240, 500, 950,
          "2, Client03, 4, Client01, 9, Client02, 15, Client04, 21, Client03, 28, Client01, 36, Client02, 45, Client04, "
          "58, Client01",
          "Nearly there. Serve in combos to reach the expert goal."},
         {250, 550, 1030,
          "2, Client01, 4, Client02, 8, Client03, 13, Client04, 19, Client01, 26, Client02, 33, Client03, 41, Client04, "
          "50, Client01, 62, Client02",
          "The last day of the season: the lodge is full from morning to night."},
     },
     // A guest every 12 s or so: the list of five comes round every 60 s.
     {60, 1000, 2000, "2, Client01, 14, Client02, 26, Client04, 38, Client03, 50, Client01",
      "An endless day: the guests keep coming. Every guest who leaves unhappy costs a heart at the top; "
      "the day ends when the last heart is gone, and the points you made are kept."}},
    {1,
     "Splendid! The harbour wing runs like a ship's clock.",
     "The harbour wing was too busy today. Try again!",
     {
         {160, 220, 450, "2, Client01, 6, Client02, 12, Client03, 20, Client04, 32, Client01",
          "The harbour wing opens. Four rooms over two floors: the lift is your friend."},
         {170, 260, 520, "2, Client02, 6, Client01, 12, Client04, 20, Client03, 30, Client02, 42, Client01",
          "Sailors like their drinks. Keep the shelves in reach."},
         {180, 300, 580, "2, Client01, 5, Client03, 11, Client02, 19, Client04, 29, Client01, 39, Client03",
          "Colours matter here too: a guest in a room of its colour pays more."},
         {190, 340, 650,
          "2, Client04, 6, Client02, 12, Client01, 20, Client03, 28, Client04, 38, Client02, 50, Client01",
          "Luggage piles up on busy days. Carry it up before the guests grow impatient."},
         {200, 380, 720,
          "2, Client01, 5, Client02, 10, Client03, 17, Client04, 25, Client01, 34, Client02, 46, Client03",
          "Serve the same request twice in a row for a combo."},
         {210, 410, 780,
          "2, Client03, 5, Client01, 10, Client04, 16, Client02, 24, Client03, 32, Client01, 42, Client04, 54, Client02",
          "The fishing fleet is in. Eight guests today."},
         {220, 450, 850,
          "2, Client01, 4, Client02, 9, Client03, 15, Client04, 23, Client01, 31, Client02, 41, Client03, 53, Client04",
          "Quick service earns more: do not keep a guest waiting."},
         {235, 490, 920,
          "2, Client02, 4, Client04, 9, Client01, 14, Client03, 21, Client02, 29, Client04, 37, Client01, 47, Client03, "
          "59, Client02",
          "A storm keeps everyone indoors. Nine guests to look after."},
         {245, 540, 1000,
          "2, Client01, 4, Client03, 8, Client02, 13, Client04, 19, Client01, 26, Client03, 34, Client02, 43, Client04, "
          "55, Client01",
          "Plan your trips by floor: every step counts today."},
         {260, 600, 1100,
          "2, Client01, 4, Client02, 7, Client03, 12, Client04, 18, Client01, 25, Client02, 32, Client03, 40, Client04, "
          "49, Client01, 60, Client02",
          "The harbour festival: the wing is full all day long."},
     },
     {60, 1000, 2000, "2, Client01, 12, Client02, 24, Client03, 36, Client04, 48, Client01",
      "An endless day in the harbour wing: the guests keep coming. Every guest who leaves unhappy costs a "
      "heart at the top; the day ends when the last heart is gone, and the points you made are kept."}},
};

std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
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

std::string Row(const std::string& id, const std::string& text) {
    return "   <Row ss:AutoFitHeight=\"0\">\n    <Cell><Data ss:Type=\"String\">" + id +
           "</Data></Cell>\n    <Cell><Data ss:Type=\"String\">" + Escape(text) + "</Data></Cell>\n   </Row>\n";
}

bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return true;
}

// Written beside the target and renamed over it, so a failed run leaves the old file.
bool WriteFile(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.good()) return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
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
    std::string rows;
    for (const Level& level : kLevels)
        for (int s = 0; s <= kEndlessStage; ++s) {
            const Stage& stage = s < kEndlessStage ? level.stages[s] : level.endless;
            if (!stage.briefing) continue;
            rows += Row(Id(level.number, s, "BRIEFING"), stage.briefing);
            rows += Row(Id(level.number, s, "WIN"), level.win);
            rows += Row(Id(level.number, s, "LOSE"), level.lose);
        }
    const size_t end = text.find("  </Table>");
    if (end == std::string::npos) return false;
    text.insert(end, rows);
    size_t count = 0;
    for (size_t at = text.find("<Row"); at != std::string::npos; at = text.find("<Row", at + 1)) ++count;
    text = std::regex_replace(text, std::regex("ss:ExpandedRowCount=\"\\d+\""),
                              "ss:ExpandedRowCount=\"" + std::to_string(count) + "\"");
    return WriteFile(path, text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stagegen <data folder>\n"
                             "Writes properties/level/Level_LL_Stages.xml and the stage rows of\n"
                             "properties/localized/Text.xml in the data folder.\n");
        return 64;
    }
    const fs::path data = argv[1];
    bool ok = true;
    for (const Level& level : kLevels) {
        char name[64];
        std::snprintf(name, sizeof name, "Level_%02d_Stages.xml", level.number);
        ok = WriteFile(data / "properties" / "level" / name, StageFile(level)) && ok;
    }
    ok = UpdateTextTable(data / "properties" / "localized" / "Text.xml") && ok;
    if (!ok) std::fprintf(stderr, "stagegen: could not write every file into %s\n", data.c_str());
    return ok ? 0 : 1;
}
