/*
 * Turns the layout scene's variables whose names end in "Cfg" into typed records and carries
 * upgrade levels between those records and the player's profile. Create constructs the object and
 * then calls Read, which passes each variable to ReadRecord; the name's prefix picks the record
 * class and the map it is filed in. The derived classes add their own prefixes through the
 * Is...Type and Create...Config pairs. Once the records are in place their levels are loaded from
 * the profile, and the destructor writes them back under the same keys.
 */
#include "game/model/Config.h"

#include <cstdio>
#include <exception>

#include "engine/core/Services.h"
#include "engine/core/StringUtils.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/model/ConfigText.h"
#include "game/model/GameBase.h"
#include "game/model/Application.h"
#include "game/model/IGame.h"
#include "game/model/ProfileInt.h"
#include "game/model/ProfileManager.h"
#include "game/model/RunValues.h"

namespace {

// The type words of the two games, compared byte for byte.
const std::string kVisitorType = "Visitor";
const std::string kItemType = "Item";
const std::string kClientType = "Client";
const std::string kHucksterType = "Huckster";
const std::string kGrannyType = "Granny";
const std::string kCatType = "Cat";

// A text shorter than the prefix compares unequal, so it needs no length check of its own.
bool BeginsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The number in at most two characters after the prefix ("Elevator00", "Level1").
bool NumberAfter(const std::string& type, const std::string& prefix, int& number) {
    // The type must already be known to begin with the prefix, as substr throws when its start
    // lies past the end. Only two characters are taken: "Level123" reads as 12.
    return ReadStrictInt(type.substr(prefix.size(), 2), number);
}

// "Level_%02d"; the usual two digits without the formatter (the playing
// frame asks for the current level's record several times).
std::string LevelName(int number) {
    // The quick path below overwrites exactly two digits, at positions 6 and 7, so 7 gives
    // "Level_07"; numbers that do not fit go through the formatter.
    if (number < 0 || number > 99) return Kelm::FormatString("Level_%02d", number);
    std::string name = "Level_00";
    name[6] = static_cast<char>('0' + number / 10);
    name[7] = static_cast<char>('0' + number % 10);
    return name;
}

template <class Map, class Record>
void File(Map& map, const typename Map::key_type& key, const boost::shared_ptr<Record>& record) {
    map.insert(std::make_pair(key, record));  // the first of a name stays
}

}  // namespace

TConfig::~TConfig() {
    // An object whose Read did not get as far as the levels has nothing worth writing back.
    if (!loaded) return;
    try {
        SaveUpgradeLevels();
    } catch (const std::exception& e) {
        // An exception leaving a destructor would end the program, so a failed save is only
        // reported.
        std::fprintf(stderr, "Config: the upgrade levels were not saved: %s\n", e.what());
    }
}

// Runs after construction, not from the constructor: the type hooks called by ReadRecord must
// reach the derived class, and during base construction they would not.
void TConfig::Read(const boost::shared_ptr<TConfig>& selfPtr, const boost::shared_ptr<IGame>& gamePtr) {
    self = selfPtr;
    game = gamePtr;
    const boost::shared_ptr<TMenuBase> screen = gamePtr ? gamePtr->GetOwner() : boost::shared_ptr<TMenuBase>();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    if (scene) {
        for (const auto& entry : scene->GetVariables()) {
            const std::string& name = entry.first;
            // The length test comes first because size() - 3 would wrap around for a shorter name.
            // "Elevator00Cfg" is passed on as type "Elevator00".
            if (name.size() < 3 || name.compare(name.size() - 3, 3, "Cfg") != 0) continue;
            ReadRecord(name.substr(0, name.size() - 3), entry.second, scene->GetVariableFile(name));
        }
    } else {
        std::fprintf(stderr, "Config: the game has no layout scene; no configuration records\n");
    }
    // Must be set before LoadUpgradeLevels, which leaves the stored levels unread in an endless
    // run.
    endless = GetRunValues(GetApplication()).endless;
    loaded = true;
    LoadUpgradeLevels();
}

void TConfig::ReadRecord(const std::string& type, const boost::shared_ptr<Kelm::sVar>& var,
                         const std::string& file) {
    if (!var) return;
    // Asked before the shared prefixes, so a game that claims "Item..." types gets its own records
    // here. They are filed under the full type name in allConfigs and do not reach itemConfigs.
    if (IsItemType(type)) {
        const boost::shared_ptr<TBaseConfig> record = CreateItemConfig(type);
        if (!record || !record->Read(var)) return;
        File(allConfigs, type, record);
        if (const auto upgrade = boost::dynamic_pointer_cast<TUpgradeConfig>(record)) File(upgradeConfigs, type, upgrade);
        return;
    }

    // Kinds of both games; a record of upgrade steps is also filed for the shops.
    const auto fileUpgrade = [this, &type](const boost::shared_ptr<TUpgradeConfig>& record) {
        // A record without steps has no level to keep: it stays out of upgradeConfigs, and so out
        // of loading and saving, but FindConfig still finds it.
        if (!record->steps.empty()) File(upgradeConfigs, type, record);
        File(allConfigs, type, boost::shared_ptr<TBaseConfig>(record));
    };
    int number = 0;
    if (BeginsWith(type, "Elevator")) {
        if (!NumberAfter(type, "Elevator", number)) return;
        const boost::shared_ptr<TElevatorConfig> record(new TElevatorConfig());
        if (!record->Read(var)) return;
        // The lift is keyed by number here and by its full type in the shared maps: "Elevator00"
        // is 0 in one and "Elevator00" in the others.
        File(elevatorConfigs, number, record);
        fileUpgrade(record);
    } else if (BeginsWith(type, "Character")) {
        const boost::shared_ptr<TCharacterConfig> record(new TCharacterConfig());
        if (!record->Read(var)) return;
        // The 9 is the length of "Character": "CharacterCook" is found as "Cook" by
        // FindCharacterConfig, but as "CharacterCook" by FindConfig.
        File(characterConfigs, type.substr(9), record);
        fileUpgrade(record);
    } else if (BeginsWith(type, "Item")) {
        const boost::shared_ptr<TItemConfig> record(new TItemConfig());
        if (!record->Read(var)) return;
        File(itemConfigs, type.substr(4), record);
        fileUpgrade(record);
    } else if (BeginsWith(type, "Level")) {
        if (!NumberAfter(type, "Level", number)) return;
        const boost::shared_ptr<TLevelConfig> record(new TLevelConfig());
        const bool accepted = record->Read(var);
        // Printed before the result is looked at, so a rejected record still tells which numbers
        // were unusable.
        for (const std::string& note : record->unusableNumbers)
            std::fprintf(stderr, "Config: %s: %sCfg: %s\n", file.empty() ? "(no file)" : file.c_str(), type.c_str(),
                         note.c_str());
        if (!accepted) return;
        // Filed under the rebuilt name, not the type: "Level1" becomes "Level_01", the form
        // GetCurrentLevelConfig looks up. Levels are not filed as upgrades.
        File(levelConfigs, LevelName(number), record);
        File(allConfigs, LevelName(number), boost::shared_ptr<TBaseConfig>(record));
    } else {
        // Two separate tests rather than a choice: a type that both hooks accept gets a room and a
        // character record, and the shared maps keep the room, which is filed first. A type
        // neither accepts is dropped without a message.
        if (IsRoomType(type)) {
            const boost::shared_ptr<TRoomConfig> record = CreateRoomConfig(type);
            if (record && record->Read(var)) {
                File(roomConfigs, type, record);
                fileUpgrade(record);
            }
        }
        if (IsCharacterType(type)) {
            const boost::shared_ptr<TCharacterConfig> record = CreateCharacterConfig(type);
            if (record && record->Read(var)) {
                File(characterConfigs, type, record);
                fileUpgrade(record);
            }
        }
    }
}

// The base knows no character or item types beyond the shared prefixes; a game overrides the test
// and its Create partner together, since ReadRecord asks the first and then calls the second.
bool TConfig::IsCharacterType(const std::string&) const { return false; }

boost::shared_ptr<TCharacterConfig> TConfig::CreateCharacterConfig(const std::string&) const {
    return boost::shared_ptr<TCharacterConfig>();
}

bool TConfig::IsRoomType(const std::string& type) const { return BeginsWith(type, "Room"); }

boost::shared_ptr<TRoomConfig> TConfig::CreateRoomConfig(const std::string& type) const {
    return BeginsWith(type, "Room") ? boost::shared_ptr<TRoomConfig>(new TRoomConfig())
                                    : boost::shared_ptr<TRoomConfig>();
}

bool TConfig::IsItemType(const std::string&) const { return false; }

boost::shared_ptr<TBaseConfig> TConfig::CreateItemConfig(const std::string&) const {
    return boost::shared_ptr<TBaseConfig>();
}

namespace {

template <class Map>
typename Map::mapped_type Lookup(const Map& map, const typename Map::key_type& key) {
    // A missing key gives an empty pointer, so callers of the Find methods must test the result.
    const auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type() : it->second;
}

}  // namespace

boost::shared_ptr<TElevatorConfig> TConfig::FindElevatorConfig(int number) const {
    return Lookup(elevatorConfigs, number);
}

boost::shared_ptr<TCharacterConfig> TConfig::FindCharacterConfig(const std::string& name) const {
    return Lookup(characterConfigs, name);
}

boost::shared_ptr<TCustomerConfig> TConfig::FindCustomerConfig(const std::string& name) const {
    // Empty both when the name is unknown and when the record is of a character that is no
    // customer.
    return boost::dynamic_pointer_cast<TCustomerConfig>(FindCharacterConfig(name));
}

boost::shared_ptr<TItemConfig> TConfig::FindItemConfig(const std::string& name) const {
    return Lookup(itemConfigs, name);
}

boost::shared_ptr<TRoomConfig> TConfig::FindRoomConfig(const std::string& name) const {
    return Lookup(roomConfigs, name);
}

boost::shared_ptr<TBaseConfig> TConfig::FindConfig(const std::string& name) const { return Lookup(allConfigs, name); }

boost::shared_ptr<TLevelConfig> TConfig::GetCurrentLevelConfig() const {
    // Goes by currentStage, while the profile keys for upgrade levels are built from currentLevel.
    return Lookup(levelConfigs, LevelName(GetRunValues(GetApplication()).currentStage));
}

boost::shared_ptr<TApplication> TConfig::GetApplication() const {
    const boost::shared_ptr<IGame> running = game.lock();
    // Each link may be absent, and the result is then empty.
    const boost::shared_ptr<TMenuBase> screen = running ? running->GetOwner() : boost::shared_ptr<TMenuBase>();
    return screen ? screen->GetOwnerApplication() : boost::shared_ptr<TApplication>();
}

std::string TConfig::UpgradeKey(const std::string& name, const TUpgradeConfig& record) const {
    // A global record shares one level across the whole game, as in "Common.Elevator00"; any other
    // has one for each level, as in "Level_03.Elevator00". levelName must be set before this is
    // called.
    return record.global ? "Common." + name : levelName + "." + name;
}

// The application's profile manager does the saving, so that the game
// profile's own save step runs with it.
void TConfig::LoadUpgradeLevels() {
    const boost::shared_ptr<TApplication> application = GetApplication();
    const boost::shared_ptr<TProfileManager> manager =
        application ? application->GetProfileManager() : boost::shared_ptr<TProfileManager>();
    if (!manager || !manager->GetCurrentProfile()) return;
    // Remembered only once a current profile exists; without it SaveUpgradeLevels does nothing.
    profileManager = manager;
    // Stored rather than worked out again at saving, so the levels go back under the keys they
    // were read from even if the run values have changed by then.
    levelName = LevelName(GetRunValues(application).currentLevel);
    for (const auto& entry : upgradeConfigs) {
        // Comes before the read, because the level passed to GetProfileInt along with the key has
        // to be the reset one. In an endless run the reset level simply stands.
        entry.second->ResetLevel();
        if (!endless) entry.second->level = GetProfileInt(UpgradeKey(entry.first, *entry.second), entry.second->level);
    }
    if (endless) manager->SaveCurrentProfile();
}

void TConfig::SaveUpgradeLevels() {
    const boost::shared_ptr<TProfileManager> manager = profileManager.lock();
    if (!manager) return;
    // Levels bought in an endless run are not written, so those stored for normal play stay as
    // they were; the profile itself is still saved.
    if (endless) {
        manager->SaveCurrentProfile();
        return;
    }
    if (!manager->GetCurrentProfile()) return;
    for (const auto& entry : upgradeConfigs) SetProfileInt(UpgradeKey(entry.first, *entry.second), entry.second->level);
    manager->SaveCurrentProfile();
}

boost::shared_ptr<THotelConfig> THotelConfig::Create(const boost::shared_ptr<IGame>& game) {
    // The pointer must exist before Read, which is given the object's own shared pointer.
    const boost::shared_ptr<THotelConfig> config(new THotelConfig());
    config->Read(config, game);
    return config;
}

bool THotelConfig::IsCharacterType(const std::string& type) const {
    // Prefix tests, so numbered or otherwise extended types such as "Client2" count too;
    // CreateCharacterConfig must know each prefix listed here.
    return BeginsWith(type, kClientType) || BeginsWith(type, kHucksterType) || BeginsWith(type, kGrannyType) ||
           BeginsWith(type, kCatType);
}

boost::shared_ptr<TCharacterConfig> THotelConfig::CreateCharacterConfig(const std::string& type) const {
    if (BeginsWith(type, kClientType)) return boost::shared_ptr<TCharacterConfig>(new THotelCustomerConfig());
    if (BeginsWith(type, kHucksterType)) return boost::shared_ptr<TCharacterConfig>(new THotelHucksterIntruderConfig());
    if (BeginsWith(type, kGrannyType)) return boost::shared_ptr<TCharacterConfig>(new THotelGrannyIntruderConfig());
    if (BeginsWith(type, kCatType)) return boost::shared_ptr<TCharacterConfig>(new THotelCatIntruderConfig());
    return boost::shared_ptr<TCharacterConfig>();
}

bool THotelConfig::IsRoomType(const std::string& type) const {
    return BeginsWith(type, "HotelRoom") || BeginsWith(type, "Room");
}

boost::shared_ptr<TRoomConfig> THotelConfig::CreateRoomConfig(const std::string& type) const {
    // Plain "Room" types fall through to the base, so this game can hold both kinds of room.
    if (BeginsWith(type, "HotelRoom")) return boost::shared_ptr<TRoomConfig>(new THotelRoomConfig());
    return TConfig::CreateRoomConfig(type);
}

boost::shared_ptr<TBoardingHouseConfig> TBoardingHouseConfig::Create(const boost::shared_ptr<IGame>& game) {
    const boost::shared_ptr<TBoardingHouseConfig> config(new TBoardingHouseConfig());
    config->Read(config, game);
    return config;
}

bool TBoardingHouseConfig::IsCharacterType(const std::string& type) const { return BeginsWith(type, kVisitorType); }

boost::shared_ptr<TCharacterConfig> TBoardingHouseConfig::CreateCharacterConfig(const std::string& type) const {
    return BeginsWith(type, kVisitorType) ? boost::shared_ptr<TCharacterConfig>(new TBoardingHouseVisitorConfig())
                                          : boost::shared_ptr<TCharacterConfig>();
}

// Claims these types before ReadRecord comes to its shared "Item" branch.
bool TBoardingHouseConfig::IsItemType(const std::string& type) const { return BeginsWith(type, kItemType); }

boost::shared_ptr<TBaseConfig> TBoardingHouseConfig::CreateItemConfig(const std::string& type) const {
    return BeginsWith(type, kItemType) ? boost::shared_ptr<TBaseConfig>(new TBoardingHouseItemConfig())
                                       : boost::shared_ptr<TBaseConfig>();
}
