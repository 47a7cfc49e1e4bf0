/*
 * Fills the records that tune a level from struct variables. A record's Read runs its base class's
 * Read, gives up when that refuses, and reads its own keys around it, so a refused record may be
 * left partly filled and the returned bool decides whether it counts. The pair lists of customers
 * and levels are cut at commas and walked two pieces at a time: a bad number costs only its own
 * pair, while an empty or odd list refuses the whole record. Unusable stage numbers refuse
 * nothing; they fall back to a default and leave a note in the record.
 */
#include "game/model/ConfigRecords.h"

#include <cmath>
#include <cstdio>

#include "engine/core/StringUtils.h"
#include "game/framework/StringSplit.h"
#include "game/model/ConfigText.h"
#include "game/model/HotelKinds.h"
#include "game/model/RunValues.h"

namespace {

// "red" .. "cyan" give 1 .. 5; any other word 0 (no colour).
int32_t ColorIdOfWord(const std::string& word) {
    // The position in the table fixes the id: "blue" stands at index 2 and gives 3, so reordering
    // the words would change the colour ids. The match is exact, so "Red" gives 0.
    static const char* const kWords[] = {"red", "green", "blue", "yellow", "cyan"};
    for (int32_t i = 0; i < 5; ++i) {
        if (word == kWords[i]) return i + 1;
    }
    return 0;
}

// Splits an entry "word(text)" into the word before the first "(" and the text
// between it and the entry's last character; false without "(".
bool SplitParenthesis(const std::string& entry, std::string& word, std::string& inside) {
    const size_t open = entry.find('(');
    if (open == std::string::npos) return false;
    word = entry.substr(0, open);
    // "Drink(0.5)" has 10 characters with "(" at 5, so the 3 characters from position 6 are taken:
    // "0.5". For an entry that ends in "(" the length would wrap below zero; the size test gives
    // an empty text instead, which the strict number readers refuse.
    inside = open + 1 < entry.size() ? entry.substr(open + 1, entry.size() - open - 2) : std::string();
    return true;
}

void ReportDroppedPair(const std::string& record, const char* list, const std::string& time, const std::string& entry,
                       const std::string& bad) {
    std::fprintf(stderr, "Config: %sCfg: \"%s\" entry \"%s, %s\" dropped: \"%s\" is not a number\n", record.c_str(),
                 list, time.c_str(), entry.c_str(), bad.c_str());
}

// A stage number: the default, with a note, for a text that is out of range or
// no finite number, or negative where only zero and more mean something.
void ReadStageNumber(const Kelm::sVar& var, const char* key, float& out, float defaultValue, bool mayBeNegative,
                     std::vector<std::string>& notes) {
    out = defaultValue;
    std::string text;
    // A missing key takes the default without a note, since only a text that was really given is
    // worth reporting.
    if (!var.GetString(key, text, std::string())) return;
    float value = defaultValue;
    const char* why = nullptr;
    // The first test that fails names the reason. NaN is not less than zero, so without the finite
    // test it would pass the sign test and be stored.
    if (!Kelm::StringToFloat(text, value, defaultValue)) why = "is out of range";
    else if (!std::isfinite(value)) why = "is no finite number";
    else if (!mayBeNegative && value < 0.0f) why = "is negative";
    if (why == nullptr) {
        out = value;
        return;
    }
    // The note quotes the default really used: "GoalPoints" given as "-5" yields "GoalPoints" "-5"
    // is negative; 5000 is used.
    char line[96];
    std::snprintf(line, sizeof line, "%g", static_cast<double>(defaultValue));
    notes.push_back("\"" + std::string(key) + "\" \"" + text + "\" " + why + "; " + line + " is used");
}

}  // namespace

bool TElevatorConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TUpgradeConfig::Read(var)) return false;
    var->GetFloat("LiftSpeed", liftSpeed, 280.0f);
    var->GetFloat("DoorSpeed", doorSpeed, 200.0f);
    return true;
}

bool TCharacterConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TUpgradeConfig::Read(var)) return false;
    var->GetFloat("Speed", speed, 1.0f);
    return true;
}

bool TCustomerConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TCharacterConfig::Read(var)) return false;
    var->GetString("Template", templateName, std::string());
    var->GetFloat("Patience", patience, 30.0f);
    var->GetFloat("PatiencePenalty", patiencePenalty, 30.0f);
    var->GetInt("Color", color, 0);

    std::string list;
    var->GetString("Requests", list, std::string());
    std::vector<std::string> pieces;
    SplitStringAt(",", list, pieces);
    // Pieces at even positions are times and the ones after them are requests. An odd count means
    // the pairing is broken somewhere, so no pair can be relied on and the record is refused.
    if (pieces.empty() || pieces.size() % 2 != 0) return false;
    requests.clear();
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        TRequestConfig request;
        // The word starts as the whole entry because the split leaves it alone when there is no
        // "(". So "10,Drink(0.5)" gives time 10 and chance 0.5, while plain "Drink" keeps the
        // record's default chance of 1.
        std::string word = pieces[i + 1];
        std::string chance;
        if (SplitParenthesis(pieces[i + 1], word, chance) && !ReadStrictFloat(chance, request.chance)) {
            ReportDroppedPair(name, "Requests", pieces[i], pieces[i + 1], chance);
            continue;
        }
        if (!ReadStrictFloat(pieces[i], request.time)) {
            ReportDroppedPair(name, "Requests", pieces[i], pieces[i + 1], pieces[i]);
            continue;
        }
        int kind = -1;
        // The subclass decides which words are known. An unknown one is skipped without a message,
        // and the record is refused below only if no request is left.
        if (!ParseRequestKind(word, kind)) continue;
        request.kind = kind;
        requests.push_back(request);
    }
    return !requests.empty() && !templateName.empty();
}

bool THotelCustomerConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TCustomerConfig::Read(var)) return false;
    var->GetInt("Occupancy", occupancy, 1);
    var->GetString("CatTemplate", catTemplate, std::string());
    var->GetString("Tag", tag, std::string());
    return true;
}

bool THotelCustomerConfig::ParseRequestKind(const std::string& word, int& kind) {
    return FindHotelKind(word.c_str(), kind);
}

bool THotelIntruderConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TCharacterConfig::Read(var)) return false;
    var->GetString("Trap", trap, std::string());
    var->GetFloat("MinTime", minTime, 15.0f);
    var->GetFloat("MaxTime", maxTime, 20.0f);
    var->GetFloat("TrapDeployTime", trapDeployTime, 3.0f);
    return true;
}

bool THotelGrannyIntruderConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!THotelIntruderConfig::Read(var)) return false;
    var->GetInt("Floor", floor, 0);
    return true;
}

bool TBoardingHouseVisitorConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TCharacterConfig::Read(var)) return false;
    var->GetString("Template", templateName, std::string());
    return !templateName.empty();
}

bool TRoomConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TUpgradeConfig::Read(var)) return false;
    // "Room03" has its first digit at 4, so up to 2 characters are taken and "03" gives 3. In
    // "Room3a" the same cut gives "3a", which the strict reader refuses, and the record with it.
    const size_t p = name.find_first_of("0123456789");
    if (p == std::string::npos) {
        roomIndex = -1;
        return true;
    }
    if (p == 0) return false;
    // At most as many digits as the characters before them less two.
    const std::string digits = p == 1 ? name.substr(p) : name.substr(p, p - 2);
    int number = 0;
    if (!ReadStrictInt(digits, number)) return false;
    roomIndex = number;
    return true;
}

bool THotelRoomConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    std::string word;
    // The variable is tested for null here because this key is read before the base class sees the
    // variable. A room without the key is refused before its other fields are touched.
    if (!var || !var->GetString("Color", word, std::string())) return false;
    if (!TRoomConfig::Read(var)) return false;
    colorId = ColorIdOfWord(word);
    var->GetInt("Capacity", capacity, 1);
    return true;
}

bool TBoardingHouseItemConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TUpgradeConfig::Read(var)) return false;
    var->GetString("HintAlign", hintAlign, std::string());
    var->GetInt("X", x, 0);
    var->GetInt("Y", y, 0);
    return true;
}

bool TLevelConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    if (!TBaseConfig::Read(var)) return false;
    unusableNumbers.clear();
    ReadStageNumber(*var, "Time", time, 180.0f, false, unusableNumbers);
    ReadStageNumber(*var, "GoalPoints", goalPoints, 5000.0f, false, unusableNumbers);
    ReadStageNumber(*var, "ExpertPoints", expertPoints, 7000.0f, false, unusableNumbers);
    // The normal goals must be read before the hard ones, since their results serve as the
    // defaults: with "GoalPoints" 6000 and no "HardGoalPoints", both are 6000.
    ReadStageNumber(*var, "HardGoalPoints", hardGoalPoints, goalPoints, false, unusableNumbers);
    ReadStageNumber(*var, "HardExpertPoints", hardExpertPoints, expertPoints, false, unusableNumbers);
    // The only stage number here that may be negative.
    ReadStageNumber(*var, "HardPatienceModifier", hardPatienceModifier, 0.0f, true, unusableNumbers);
    var->GetString("BriefingText", briefingText, std::string());
    var->GetString("WinText", winText, std::string());
    var->GetString("LoseText", loseText, std::string());
    var->GetString("Cutscene", cutscene, std::string());

    std::string list;
    var->GetString("Customers", list, std::string());
    std::vector<std::string> pieces;
    SplitStringAt(",", list, pieces);
    if (pieces.empty() || pieces.size() % 2 != 0) return false;
    // The three lists are parallel: index i in each describes the same guest. They are emptied
    // first so that a second read doesn't append to the first.
    customerTimes.clear();
    customerNames.clear();
    customerReceptions.clear();
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        float when = 0.0f;
        if (!ReadStrictFloat(pieces[i], when)) {
            ReportDroppedPair(name, "Customers", pieces[i], pieces[i + 1], pieces[i]);
            continue;
        }
        std::string customer = pieces[i + 1];
        std::string number;
        int reception = 0;
        // Without "(" the reception stays 0 and the name is the whole entry; "Client01(2)" gives
        // the name "Client01" and reception 2.
        if (SplitParenthesis(pieces[i + 1], customer, number) && !ReadStrictInt(number, reception)) {
            ReportDroppedPair(name, "Customers", pieces[i], pieces[i + 1], number);
            continue;
        }
        // Nothing is pushed until both numbers have been read, so a dropped pair can't leave the
        // lists with different lengths.
        customerTimes.push_back(when);
        customerNames.push_back(customer);
        customerReceptions.push_back(reception);
    }
    // The record is accepted even when each pair was dropped, which leaves the three lists empty.
    return true;
}

float TLevelConfig::GetGoalPoints(const boost::shared_ptr<TApplication>& application) const {
    return GetRunValues(application).expert ? hardGoalPoints : goalPoints;
}

float TLevelConfig::GetExpertPoints(const boost::shared_ptr<TApplication>& application) const {
    return GetRunValues(application).expert ? hardExpertPoints : expertPoints;
}

float TLevelConfig::GetPatienceModifier(const boost::shared_ptr<TApplication>& application) const {
    // Outside expert mode the modifier is 0 whatever the level gives.
    return GetRunValues(application).expert ? hardPatienceModifier : 0.0f;
}
