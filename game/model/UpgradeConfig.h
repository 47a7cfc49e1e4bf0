#pragma once
// Configuration records: a struct variable of a level scene whose name ends
// in "Cfg" is one record; records with upgrade steps read their step list
// ("price, (key = value, ...)" elements) from "GlobalUpgrades" or "Upgrades".
// A step shows its clips in the game screen's layout scene when it is the
// current one and hides them otherwise.
#include <stdint.h>

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/scene/SceneVar.h"

class IGame;
namespace Kelm {
class Clip;
class Scene;
}  // namespace Kelm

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
    virtual void Apply(const boost::shared_ptr<IGame>& game) = 0;
    virtual void Revert(const boost::shared_ptr<IGame>& game) = 0;
    virtual void SetSelf(const boost::shared_ptr<TSet>& self) { mSelf = self; }

protected:
    boost::weak_ptr<TSet> mSelf;
};

// A step's values; they are read by the record's owner (GetCurrentValue).
class TValueSet : public TSet {
public:
    void Apply(const boost::shared_ptr<IGame>&) override {}
    void Revert(const boost::shared_ptr<IGame>&) override {}
    virtual void Init(const boost::shared_ptr<TValueSet>& self, const std::vector<float>& list);
    std::vector<float> values;
};

// A step's clip paths (dotted, from the layout scene's root): Apply shows the
// clips found, Revert hides them; a path that finds nothing is passed over.
// The shops apply and revert every frame, so a clip found is kept and used
// again while its names up to the root are still the path's.
class TClipSet : public TSet {
public:
    void Apply(const boost::shared_ptr<IGame>& game) override;
    void Revert(const boost::shared_ptr<IGame>& game) override;
    virtual void Init(const boost::shared_ptr<TClipSet>& self, const std::vector<std::string>& list);
    std::vector<std::string> clips;

private:
    struct TFound {
        std::string path;
        std::vector<std::string> parts;  // empty: the path is looked up every time
        boost::weak_ptr<Kelm::Clip> clip;
    };
    boost::shared_ptr<Kelm::Clip> FindClip(const boost::shared_ptr<Kelm::Scene>& scene, size_t index);
    void ShowAll(const boost::shared_ptr<IGame>& game, bool visible);
    std::vector<TFound> mFound;
};

class TUpgrade {
public:
    virtual ~TUpgrade() {}
    // The value set, then the clip set.
    virtual void Apply(const boost::shared_ptr<IGame>& game);
    virtual void Revert(const boost::shared_ptr<IGame>& game);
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

    // Every step reverted, then the current one applied: exactly its clips show.
    void ApplyToObject(const boost::shared_ptr<IGame>& game);
    // The shops offer the record while this holds: its dependency (a record of
    // the game's configuration) is available and partly bought, and every step's
    // clips exist in the layout scene and its group meets the scene's walk mask.
    // A record met again along the dependencies is not available.
    bool IsAvailable(const boost::shared_ptr<IGame>& game) const;

    int32_t level = -1;
    std::vector<boost::shared_ptr<TUpgrade> > steps;
    boost::shared_ptr<Kelm::sVar> sourceVar;
    std::string dependency;
    bool global = false;
    std::string icon, title, hint;

private:
    void ReadSteps(const std::string& list);
    bool IsAvailableAlong(const boost::shared_ptr<IGame>& game, std::vector<const TUpgradeConfig*>& chain) const;
};
