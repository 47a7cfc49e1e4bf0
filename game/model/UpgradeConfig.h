#pragma once
// Configuration records: a struct variable of a level scene whose name ends
// in "Cfg" is one record; records with upgrade steps read their step list
// ("price, (key = value, ...)" elements) from "GlobalUpgrades" or "Upgrades".
#include <stdint.h>

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/SceneVar.h"

class TBaseConfig {
public:
    virtual ~TBaseConfig() {}
    // True when the variable is a record: its "name" ends in "Cfg", which is cut off.
    virtual bool Read(const boost::shared_ptr<Kelm::sVar>& var);

    std::string name;
};

class TSet {
public:
    virtual ~TSet() {}
    virtual void SetSelf(const boost::shared_ptr<TSet>& self) { mSelf = self; }

protected:
    boost::weak_ptr<TSet> mSelf;
};

// A step's values; they are read by the record's owner (GetCurrentValue).
class TValueSet : public TSet {
public:
    virtual void Init(const boost::shared_ptr<TValueSet>& self, const std::vector<float>& list);
    std::vector<float> values;
};

// A step's clip paths (dotted, from the layout scene's root).
class TClipSet : public TSet {
public:
    virtual void Init(const boost::shared_ptr<TClipSet>& self, const std::vector<std::string>& list);
    std::vector<std::string> clips;
};

class TUpgrade {
public:
    virtual ~TUpgrade() {}
    virtual void Init(const boost::shared_ptr<TUpgrade>& self, int price, int groupMask, const std::string& title,
                      const std::string& hint, const std::string& icon, const boost::shared_ptr<TValueSet>& valueSet,
                      const boost::shared_ptr<TClipSet>& clipSet);

    boost::shared_ptr<TValueSet> GetValueSet() const { return valueSet; }
    boost::shared_ptr<TClipSet> GetClipSet() const { return clipSet; }

    int32_t price = 0;
    int32_t groupMask = -1;
    std::string title, hint, icon;
    boost::weak_ptr<TUpgrade> self;
    boost::shared_ptr<TValueSet> valueSet;
    boost::shared_ptr<TClipSet> clipSet;
};

boost::shared_ptr<TValueSet> MakeValueSet(const std::vector<float>& list);
boost::shared_ptr<TClipSet> MakeClipSet(const std::vector<std::string>& list);
boost::shared_ptr<TUpgrade> MakeUpgrade(int price, int groupMask, const std::string& title, const std::string& hint,
                                        const std::string& icon, const boost::shared_ptr<TValueSet>& valueSet,
                                        const boost::shared_ptr<TClipSet>& clipSet);

// A text of "0" and "1" read from its last character as bit 0, blanks and "-"
// skipped; any other character gives -1 (all bits).
int ParseBitMask(const std::string& text);

class TUpgradeConfig : public TBaseConfig {
public:
    // Never throws: a "value" that is not a number is skipped (the step stays)
    // and reported on stderr with the record's name.
    bool Read(const boost::shared_ptr<Kelm::sVar>& var) override;

    void ResetLevel();
    void SetLevel(int index);
    int GetLevel() const;
    int GetNextUpgradeValue() const;
    boost::shared_ptr<TUpgrade> GetCurrentUpgrade() const;
    boost::shared_ptr<TUpgrade> GetNextUpgrade() const;
    // A multiplier: the current step's first value, 1 without one.
    float GetCurrentValue() const;

    int32_t level = -1;
    std::vector<boost::shared_ptr<TUpgrade> > steps;
    boost::shared_ptr<Kelm::sVar> sourceVar;
    std::string dependency;
    bool global = false;
    std::string icon, title, hint;

private:
    void ReadSteps(const std::string& list);
};
