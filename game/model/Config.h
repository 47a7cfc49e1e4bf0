#pragma once
// The configuration root of one level: every struct variable of the game
// screen's layout scene whose name ends in "Cfg" becomes a record, chosen by
// the beginning of its type name (the name without "Cfg") and filed by kind
// and name. The bought upgrade levels come from the current player profile
// ("1.Common.<name>" for "GlobalUpgrades" records, "1.Level_LL.<name>" for
// the others) and go back to it; in endless mode they are reset and never
// written. The hotel and the boarding house add the kinds only they have.
#include <stdint.h>

#include <map>
#include <string>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/model/ConfigRecords.h"

class IGame;
class TProfileManager;

class TConfig {
public:
    // Saves the upgrade levels once the root was read.
    virtual ~TConfig();
    // Reads every record of the game screen's layout scene, then the upgrade
    // levels. A game without a screen or scene gives a root without records.
    virtual void Read(const boost::shared_ptr<TConfig>& self, const boost::shared_ptr<IGame>& game);
    virtual bool IsCharacterType(const std::string& type) const;
    virtual boost::shared_ptr<TCharacterConfig> CreateCharacterConfig(const std::string& type) const;
    virtual bool IsRoomType(const std::string& type) const;
    virtual boost::shared_ptr<TRoomConfig> CreateRoomConfig(const std::string& type) const;
    virtual bool IsItemType(const std::string& type) const;
    virtual boost::shared_ptr<TBaseConfig> CreateItemConfig(const std::string& type) const;

    // Lookups: empty when absent.
    boost::shared_ptr<TElevatorConfig> FindElevatorConfig(int number) const;
    boost::shared_ptr<TCharacterConfig> FindCharacterConfig(const std::string& name) const;
    // Empty too for a character record that is no customer.
    boost::shared_ptr<TCustomerConfig> FindCustomerConfig(const std::string& name) const;
    boost::shared_ptr<TItemConfig> FindItemConfig(const std::string& name) const;
    boost::shared_ptr<TRoomConfig> FindRoomConfig(const std::string& name) const;
    boost::shared_ptr<TBaseConfig> FindConfig(const std::string& name) const;
    // The level record of the application's current stage.
    boost::shared_ptr<TLevelConfig> GetCurrentLevelConfig() const;

    // Without a current profile the levels stay -1 and this root never writes.
    void LoadUpgradeLevels();
    void SaveUpgradeLevels();

    boost::weak_ptr<TConfig> self;
    boost::weak_ptr<IGame> game;
    boost::weak_ptr<TProfileManager> profileManager;
    std::string levelName;
    std::map<int32_t, boost::shared_ptr<TElevatorConfig> > elevatorConfigs;
    std::map<std::string, boost::shared_ptr<TCharacterConfig> > characterConfigs;
    std::map<std::string, boost::shared_ptr<TItemConfig> > itemConfigs;
    std::map<std::string, boost::shared_ptr<TLevelConfig> > levelConfigs;
    std::map<std::string, boost::shared_ptr<TRoomConfig> > roomConfigs;
    std::map<std::string, boost::shared_ptr<TUpgradeConfig> > upgradeConfigs;
    std::map<std::string, boost::shared_ptr<TBaseConfig> > allConfigs;
    bool endless = false;
    bool loaded = false;

private:
    boost::shared_ptr<TApplication> GetApplication() const;
    std::string UpgradeKey(const std::string& name, const TUpgradeConfig& record) const;
    // The file names the record's source in messages about its values.
    void ReadRecord(const std::string& type, const boost::shared_ptr<Kelm::sVar>& var, const std::string& file);
};

class THotelConfig : public TConfig {
public:
    static boost::shared_ptr<THotelConfig> Create(const boost::shared_ptr<IGame>& game);

    // "Client", "Huckster", "Granny", "Cat".
    bool IsCharacterType(const std::string& type) const override;
    boost::shared_ptr<TCharacterConfig> CreateCharacterConfig(const std::string& type) const override;
    // "HotelRoom" too.
    bool IsRoomType(const std::string& type) const override;
    boost::shared_ptr<TRoomConfig> CreateRoomConfig(const std::string& type) const override;
};

class TBoardingHouseConfig : public TConfig {
public:
    static boost::shared_ptr<TBoardingHouseConfig> Create(const boost::shared_ptr<IGame>& game);

    // "Visitor".
    bool IsCharacterType(const std::string& type) const override;
    boost::shared_ptr<TCharacterConfig> CreateCharacterConfig(const std::string& type) const override;
    // "Item": filed only among all records and the upgrade records.
    bool IsItemType(const std::string& type) const override;
    boost::shared_ptr<TBaseConfig> CreateItemConfig(const std::string& type) const override;
};
