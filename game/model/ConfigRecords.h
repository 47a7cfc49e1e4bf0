#pragma once
// The concrete configuration records: one class per kind of thing a level file
// tunes. Each reads its keys from its struct variable (missing keys keep the
// defaults below) and says whether the record is accepted; `Read` never throws.
// A list entry whose numbers do not read is dropped and reported on stderr.
#include <stdint.h>

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/model/UpgradeConfig.h"

class TApplication;

class TElevatorConfig : public TUpgradeConfig {
public:
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    float liftSpeed = 280.0f;
    float doorSpeed = 200.0f;
};

class TCharacterConfig : public TUpgradeConfig {
public:
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    float speed = 1.0f;
};

// One request of a customer's schedule (held by value in the customer record).
class TRequestConfig : public TBaseConfig {
public:
    int32_t kind = -1;
    float time = 0.0f;
    float chance = 1.0f;  // 0 to 1, drawn when a guest is made
};

class TCustomerConfig : public TCharacterConfig {
public:
    // Accepted with a "Template" and a "Requests" list of time, request pairs
    // of which at least one names a known request ("Drink(0.5)": with a chance).
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;
    virtual bool ParseRequestKind(const std::string& word, int& kind) = 0;

    std::string templateName;  // "Template"
    float patience = 30.0f;
    float patiencePenalty = 30.0f;
    int32_t color = 0;
    std::vector<TRequestConfig> requests;
};

class THotelCustomerConfig : public TCustomerConfig {
public:
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;
    // The hotel kinds table.
    bool ParseRequestKind(const std::string& word, int& kind) override;

    int32_t occupancy = 1;
    std::string catTemplate;
    std::string tag;
};

class THotelIntruderConfig : public TCharacterConfig {
public:
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    std::string trap;
    float minTime = 15.0f;
    float maxTime = 20.0f;
    float trapDeployTime = 3.0f;
};

class THotelHucksterIntruderConfig : public THotelIntruderConfig {};

class THotelGrannyIntruderConfig : public THotelIntruderConfig {
public:
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    int32_t floor = 0;
};

class THotelCatIntruderConfig : public THotelIntruderConfig {};

class TBoardingHouseVisitorConfig : public TCharacterConfig {
public:
    // Accepted with a "Template".
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    std::string templateName;  // "Template"
};

class TItemConfig : public TUpgradeConfig {};

class TRoomConfig : public TUpgradeConfig {
public:
    // The room number is read from the digits of the name ("Room03": 3, at most
    // as many digits as letters before them less two); a name that begins with
    // a digit, or whose number does not read, is refused.
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    int32_t roomIndex = -1;  // -1: the name has no digit
};

class THotelRoomConfig : public TRoomConfig {
public:
    // Accepted only with a "Color": "red", "green", "blue", "yellow", "cyan"
    // give 1 to 5, any other word 0.
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    int32_t colorId = 0;
    int32_t capacity = 1;
};

class TBoardingHouseItemConfig : public TUpgradeConfig {
public:
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    std::string hintAlign;
    int32_t x = 0;
    int32_t y = 0;
};

class TLevelConfig : public TBaseConfig {
public:
    // Accepted with a "Customers" list of time, name pairs ("Client01(2)": the
    // guest goes to reception 2).
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;
    // The expert-mode values when the application is in expert mode.
    virtual float GetGoalPoints(const boost::shared_ptr<TApplication>& application) const;
    virtual float GetExpertPoints(const boost::shared_ptr<TApplication>& application) const;
    virtual float GetPatienceModifier(const boost::shared_ptr<TApplication>& application) const;

    float time = 180.0f;
    float goalPoints = 5000.0f;
    float expertPoints = 7000.0f;
    float hardGoalPoints = 5000.0f;    // "GoalPoints" when not given
    float hardExpertPoints = 7000.0f;  // "ExpertPoints" when not given
    float hardPatienceModifier = 0.0f;
    std::vector<float> customerTimes;
    std::vector<std::string> customerNames;
    std::vector<int32_t> customerReceptions;
    std::string briefingText;
    std::string winText;
    std::string loseText;
    std::string cutscene;
    // The numbers given that could not be used, one text each naming the key, the
    // text and the default used instead; the root reports them with the file.
    std::vector<std::string> unusableNumbers;
};
