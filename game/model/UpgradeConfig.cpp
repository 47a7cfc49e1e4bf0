/*
 * Turns a level scene's text records into upgrade steps, tracks which step is current and shows
 * that step's clips in the layout scene. Read takes a record from a scene variable and hands its
 * list to ReadSteps, which appends one TUpgrade per element; the level index then picks the
 * current and next step. Read leaves the level alone, so ResetLevel or SetLevel has to follow it
 * before a step counts as current. ApplyToObject goes through the steps to their clip sets, which
 * remember the clips they found, while IsAvailable follows dependencies by name through the game's
 * configuration.
 */
#include "game/model/UpgradeConfig.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/framework/StringSplit.h"
#include "game/model/Config.h"
#include "game/model/ConfigText.h"
#include "game/model/GameBase.h"
#include "game/model/SceneText.h"
#include "game/model/IGame.h"

namespace {

// An empty game or a game without a screen ends in an empty scene, so callers have one thing to
// test.
boost::shared_ptr<Kelm::Scene> LayoutScene(const boost::shared_ptr<IGame>& game) {
    const boost::shared_ptr<TMenuBase> screen = game ? game->GetOwner() : boost::shared_ptr<TMenuBase>();
    return screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
}

// The clip at a dotted path below the layout scene's root; empty when none.
boost::shared_ptr<Kelm::Clip> FindLayoutClip(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& path) {
    if (!scene || !scene->GetRoot()) return boost::shared_ptr<Kelm::Clip>();
    return scene->GetRoot()->FindChild(path);
}

}  // namespace

bool TBaseConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    name.clear();
    if (var) var->GetString("name", name, std::string());
    // The last "Cfg" must also be the end: in "DoorCfg" it is at 4 and 4 + 3 is the size 7,
    // leaving "Door", while "CfgDoor" gives 3 against 7 and is refused. An empty variable leaves
    // the name empty and is refused here too.
    const size_t at = name.rfind("Cfg");
    if (at == std::string::npos || at + 3 != name.size()) return false;
    name.erase(at);
    return true;
}

void TValueSet::Init(const boost::shared_ptr<TValueSet>& self, const std::vector<float>& list) {
    SetSelf(self);
    values = list;
}

void TClipSet::Init(const boost::shared_ptr<TClipSet>& self, const std::vector<std::string>& list) {
    SetSelf(self);
    clips = list;
}

void TClipSet::Apply(const boost::shared_ptr<IGame>& game) { ShowAll(game, true); }

void TClipSet::Revert(const boost::shared_ptr<IGame>& game) { ShowAll(game, false); }

void TClipSet::ShowAll(const boost::shared_ptr<IGame>& game, bool visible) {
    const boost::shared_ptr<Kelm::Scene> scene = LayoutScene(game);
    for (size_t i = 0; i < clips.size(); ++i)
        if (const boost::shared_ptr<Kelm::Clip> clip = FindClip(scene, i)) clip->SetVisible(visible);
}

// Answers from the clip kept for this index when its names still spell the path, otherwise by a
// full lookup from the root. The index must be below clips.size().
boost::shared_ptr<Kelm::Clip> TClipSet::FindClip(const boost::shared_ptr<Kelm::Scene>& scene, size_t index) {
    if (!scene || !scene->GetRoot()) return boost::shared_ptr<Kelm::Clip>();
    const boost::shared_ptr<Kelm::Clip>& root = scene->GetRoot();
    // The clip list is public and can change size after Init; all kept entries are then dropped,
    // as their indices may no longer fit.
    if (mFound.size() != clips.size()) mFound.assign(clips.size(), TFound());
    TFound& found = mFound[index];
    // A path replaced in place starts a fresh entry, so the clip of the old path cannot answer for
    // the new one.
    if (found.path != clips[index]) {
        found = TFound();
        found.path = clips[index];
        // Empty parts (".a", "a..b") are left to the full lookup.
        std::vector<std::string> parts;
        SplitString(found.path, ".", false, parts);
        // One empty last part left by a trailing dot is dropped, so that dot alone does not bar
        // the path from being remembered.
        if (!parts.empty() && parts.back().empty() && found.path.back() == '.') parts.pop_back();
        if (std::find(parts.begin(), parts.end(), std::string()) == parts.end()) found.parts = parts;
    }
    if (const boost::shared_ptr<Kelm::Clip> kept = found.clip.lock()) {
        // Sibling names are unique, so the names up to this root answer the path.
        boost::shared_ptr<Kelm::Clip> at = kept;
        size_t k = found.parts.size();
        // Walks upwards while names match: for "hall.door" the clip must be named "door" and its
        // parent "hall", which brings k from 2 to 0. A renamed or moved clip stops the walk early.
        while (k > 0 && at && at->GetName() == found.parts[k - 1]) {
            at = at->GetParent();
            --k;
        }
        // Matching names are not enough: the clip above the first name must be this very root, or
        // a clip from a replaced or detached tree would be returned.
        if (k == 0 && at == root) return kept;
    }
    const boost::shared_ptr<Kelm::Clip> clip = root->FindChild(found.path);
    // Kept weakly, so a destroyed clip fails the lock above and is looked up again. A lookup that
    // found nothing stores an empty pointer and is likewise repeated next time.
    if (!found.parts.empty()) found.clip = clip;
    return clip;
}

void TUpgrade::Apply(const boost::shared_ptr<IGame>& game) {
    if (valueSet) valueSet->Apply(game);
    if (clipSet) clipSet->Apply(game);
}

void TUpgrade::Revert(const boost::shared_ptr<IGame>& game) {
    if (valueSet) valueSet->Revert(game);
    if (clipSet) clipSet->Revert(game);
}

void TUpgrade::Init(const boost::shared_ptr<TUpgrade>& selfPtr, int newPrice, int newGroupMask,
                    const std::string& newTitle, const std::string& newHint, const std::string& newIcon,
                    const boost::shared_ptr<TValueSet>& newValueSet, const boost::shared_ptr<TClipSet>& newClipSet) {
    self = selfPtr;
    price = newPrice;
    groupMask = newGroupMask;
    title = newTitle;
    hint = newHint;
    icon = newIcon;
    valueSet = newValueSet;
    clipSet = newClipSet;
}

boost::shared_ptr<TValueSet> MakeValueSet(const std::vector<float>& list) {
    // The shared pointer has to exist before Init, which stores a weak link made from it; a strong
    // one would keep the set alive for ever.
    boost::shared_ptr<TValueSet> set(new TValueSet());
    set->Init(set, list);
    return set;
}

boost::shared_ptr<TClipSet> MakeClipSet(const std::vector<std::string>& list) {
    boost::shared_ptr<TClipSet> set(new TClipSet());
    set->Init(set, list);
    return set;
}

boost::shared_ptr<TUpgrade> MakeUpgrade(int price, int groupMask, const std::string& title, const std::string& hint,
                                        const std::string& icon, const boost::shared_ptr<TValueSet>& valueSet,
                                        const boost::shared_ptr<TClipSet>& clipSet) {
    boost::shared_ptr<TUpgrade> step(new TUpgrade());
    step->Init(step, price, groupMask, title, hint, icon, valueSet, clipSet);
    return step;
}

bool TUpgradeConfig::Read(const boost::shared_ptr<Kelm::sVar>& var) {
    // Passing this test also proves that var is not empty, so the calls below use it without
    // asking again.
    if (!TBaseConfig::Read(var)) return false;
    sourceVar = var;
    global = false;
    std::string list;
    var->GetString("GlobalUpgrades", list, std::string());
    if (!list.empty()) {
        global = true;
    } else {
        // "Upgrades" is only read when "GlobalUpgrades" is empty. With both empty the variable is
        // still a valid record, one without steps, and its other fields stay unread.
        var->GetString("Upgrades", list, std::string());
        if (list.empty()) return true;
    }
    var->GetString("Dependency", dependency, std::string());
    var->GetString("Icon", icon, std::string());
    var->GetString("Title", title, std::string());
    var->GetString("Hint", hint, std::string());
    ReadSteps(list);
    return true;
}

// Cuts one element per pass, up to its ')'. From "-1, (clip = a), 200, (value = 1.5)" the first
// pass takes "-1, (clip = a)" with price -1 and leaves " 200, (value = 1.5)" for the second. Text
// after the last ')' is ignored.
void TUpgradeConfig::ReadSteps(const std::string& text) {
    std::string rest = TrimString(text);
    for (;;) {
        const size_t close = rest.find(')');
        if (close == std::string::npos) break;
        const std::string element = TrimString(rest.substr(0, close + 1));
        const size_t comma = rest.find(',', close);
        // The element is removed before it is judged, so the continue below moves on to the next
        // one instead of meeting the same text again.
        rest.erase(0, comma == std::string::npos ? close + 1 : comma + 1);

        int price = 0;
        if (!ReadStrictInt(element.substr(0, element.find(',')), price)) continue;
        const size_t open = element.find('(');
        const size_t end = element.find(')');
        // Without a '(' the body starts at the price, which has no '=' and is passed over as a
        // piece below.
        const size_t from = open == std::string::npos ? 0 : open + 1;
        const std::string body = from <= end ? element.substr(from, end - from) : std::string();

        // All bits are set, so a step without a group meets every scene mask except 0.
        int groupMask = -1;
        std::string stepTitle, stepHint, stepIcon;
        std::vector<float> values;
        std::vector<std::string> clips;
        std::vector<std::string> pieces;
        // Commas part the pairs, so a title cannot hold one: "title = Big, red" keeps "Big", and "
        // red" is dropped for want of an '='.
        SplitStringAt(",", body, pieces);
        for (const std::string& piece : pieces) {
            const size_t eq = piece.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = TrimString(piece.substr(0, eq));
            const std::string value = TrimString(piece.substr(eq + 1));
            // "value" and "clip" may be repeated and add up in order; for the other text keys the
            // last one wins.
            if (key == "value") {
                float number = 0.0f;
                if (ReadStrictFloat(value, number)) {
                    values.push_back(number);
                } else {
                    std::fprintf(stderr, "Config: %sCfg: step value \"%s\" is not a number, skipped\n", name.c_str(),
                                 value.c_str());
                }
            } else if (key == "clip") {
                clips.push_back(value);
            } else if (key == "group") {
                ParseBitMask(value, groupMask);  // -1 without a digit or with another character
            } else if (key == "title") {
                stepTitle = value;
            } else if (key == "hint") {
                stepHint = value;
            } else if (key == "icon") {
                stepIcon = value;
            }
        }
        steps.push_back(MakeUpgrade(price, groupMask, stepTitle, stepHint, stepIcon, MakeValueSet(values),
                                    MakeClipSet(clips)));
    }
}

// A negative first price marks a step that is owned from the start: prices -1, 200 give level 0
// with 200 as the next price, while 100, 200 give -1 with 100 next.
void TUpgradeConfig::ResetLevel() { level = (!steps.empty() && steps[0]->price < 0) ? 0 : -1; }

void TUpgradeConfig::SetLevel(int index) {
    level = (index >= 0 && static_cast<size_t>(index) < steps.size()) ? index : -1;
}

// Checked again on reading because level and steps are public: level 3 with two steps reads as -1.
int TUpgradeConfig::GetLevel() const {
    return (level >= 0 && static_cast<size_t>(level) < steps.size()) ? level : -1;
}

int TUpgradeConfig::GetNextUpgradeValue() const {
    const boost::shared_ptr<TUpgrade> next = GetNextUpgrade();
    return next ? next->price : -1;
}

boost::shared_ptr<TUpgrade> TUpgradeConfig::GetCurrentUpgrade() const {
    const int current = GetLevel();
    return current >= 0 ? steps[current] : boost::shared_ptr<TUpgrade>();
}

// Counts from the raw level, so -1 leads to the first step and the last step to none. A level
// beyond the steps also gives none, where GetLevel's -1 would offer the first step again.
boost::shared_ptr<TUpgrade> TUpgradeConfig::GetNextUpgrade() const {
    const long next = static_cast<long>(level) + 1;
    return (next >= 0 && static_cast<size_t>(next) < steps.size()) ? steps[next] : boost::shared_ptr<TUpgrade>();
}

float TUpgradeConfig::GetCurrentValue() const {
    const boost::shared_ptr<TUpgrade> current = GetCurrentUpgrade();
    if (!current || !current->valueSet || current->valueSet->values.empty()) return 1.0f;
    return current->valueSet->values[0];
}

void TUpgradeConfig::ApplyToObject(const boost::shared_ptr<IGame>& game) {
    if (!game) return;
    // All reverts come before the apply because steps may name the same clip; a later revert would
    // hide what the current step has just shown. At level -1 everything stays hidden.
    for (const boost::shared_ptr<TUpgrade>& step : steps) step->Revert(game);
    if (const boost::shared_ptr<TUpgrade> current = GetCurrentUpgrade()) current->Apply(game);
}

bool TUpgradeConfig::IsAvailable(const boost::shared_ptr<IGame>& game) const {
    std::vector<const TUpgradeConfig*> chain;
    return IsAvailableAlong(game, chain);
}

// The chain holds the records visited so far and is never shortened, which is enough because a
// record has at most one dependency. With A needing B and B needing A, the third call finds A in
// the chain and all three answer false.
bool TUpgradeConfig::IsAvailableAlong(const boost::shared_ptr<IGame>& game,
                                      std::vector<const TUpgradeConfig*>& chain) const {
    const boost::shared_ptr<TConfig> config = game ? game->GetConfig() : boost::shared_ptr<TConfig>();
    if (!config) return false;
    // Data may make the dependencies a circle: a record met again ends the walk.
    if (std::find(chain.begin(), chain.end(), this) != chain.end()) return false;
    chain.push_back(this);
    if (!dependency.empty()) {
        const auto it = config->upgradeConfigs.find(dependency);
        if (it == config->upgradeConfigs.end() || !it->second) return false;
        if (!it->second->IsAvailableAlong(game, chain)) return false;
        // Level 0 already counts as bought, including a first step owned from the start.
        if (it->second->level < 0) return false;
    }

    const boost::shared_ptr<Kelm::Scene> scene = LayoutScene(game);
    // Without a scene the mask lets every nonzero group through, but a step that names clips still
    // fails, as none can be found.
    const int mask = scene ? scene->GetActiveGroups() : -1;
    bool available = true;
    for (const boost::shared_ptr<TUpgrade>& step : steps) {
        if (step->clipSet) {
            for (const std::string& path : step->clipSet->clips) {
                if (!FindLayoutClip(scene, path)) available = false;
            }
        }
        // One shared bit is enough: group 3 against mask 1 gives 1 and passes, group 2 gives 0 and
        // makes the whole record unavailable, even if that step is not the current one.
        if ((step->groupMask & mask) == 0) available = false;
    }
    return available;
}
