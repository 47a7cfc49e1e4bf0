#pragma once
// The take-and-use game: the scene game logic that items, inventories, item
// slots and hidden-objects lists belong to. The player walks through sub-games
// (locations), picks items into the inventory, uses them on objects and works
// through lists of hidden objects; hints, one per step of the puzzle chain,
// read and write an array of done flags and show the next step with a
// travelling particle trail.
//
// Sections: sub-games and their objects; items from scene elements; done
// flags and hints (TakeUseHints.cpp); hint display; arrows.
// Main thread only.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/adventure/GamesBase.h"
#include "engine/core/Geometry.h"
#include "engine/scene/ClipContent.h"

namespace Kelm {

class ActiveObject;
class BaseObject;
class Clip;
class HiddenObjectsList;
class Inventory;
class Item;
class ItemSlot;
class Scene;
struct PickableItemParams;

// Renders the objects of a sub-game that it holds, in the order added.
class ObjectsContainer : public TRenderable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, ObjectsContainer& object, const unsigned int version);
public:
    TClipContent* Clone() override { return nullptr; }
    void Render(Graphics* g, const KelmMatrix3& /*m*/) override { RenderObjects(g); }
    virtual void SetObjectsHidden(bool hidden);
    void RenderObjects(Graphics* g);
    // Appends a non-empty object (a second copy too).
    bool Add(const boost::shared_ptr<BaseObject>& object);
    const std::vector<boost::shared_ptr<BaseObject>>& GetObjects() const { return mObjects; }

private:
    std::vector<boost::shared_ptr<BaseObject>> mObjects;
};

class TakeUseGamesBase : public GamesBase {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, TakeUseGamesBase& object, const unsigned int version);
    // Makes games for the archive loaders.
    friend struct ArchiveGameLoader;
public:
    static constexpr int kDoneFlagCount = 4096;

    // Resource ids the layer names.
    static const char* const kParticleHintPick;
    static const char* const kParticleHint;
    static const char* const kParticleHintOnInventory;
    static const char* const kParticleHintOnMinigame;
    static const char* const kParticleGlimmering;
    static const char* const kSoundClick;
    static const char* const kSoundNextLocation;
    static const char* const kSoundHoStart;
    static const char* const kSoundHoFinish;
    static const char* const kSoundPenalty;

    struct sSubGame {
        ~sSubGame();
        std::vector<boost::shared_ptr<BaseObject>> objects;
        std::vector<boost::shared_ptr<ItemSlot>> slots;
        boost::shared_ptr<Scene> scene;
        boost::shared_ptr<ObjectsContainer> container;
        std::string name1, name2;
        KelmVector2 position;
        bool flag0 = false;
        bool flags[3] = {false, false, false};
        bool flag4 = false;
    };

    // ---- Hint conditions: trees over the done flags ----
    class HintCondition {
    public:
        virtual bool Evaluate(const bool* done) = 0;
        virtual ~HintCondition() = default;
    };
    class RequiredHint : public HintCondition {
    public:
        explicit RequiredHint(int index = 0) : index(index) {}
        // False for an index outside the done array.
        bool Evaluate(const bool* done) override;
        int32_t index;
    };
    class HintNeg : public HintCondition {
    public:
        explicit HintNeg(const boost::shared_ptr<HintCondition>& inner = boost::shared_ptr<HintCondition>())
            : inner(inner) {}
        bool Evaluate(const bool* done) override { return !inner->Evaluate(done); }
        boost::shared_ptr<HintCondition> inner;
    };
    class And : public HintCondition {
    public:
        And(const boost::shared_ptr<HintCondition>& l, const boost::shared_ptr<HintCondition>& r)
            : left(l), right(r) {}
        bool Evaluate(const bool* done) override { return left->Evaluate(done) && right->Evaluate(done); }
        boost::shared_ptr<HintCondition> left, right;
    };
    class Or : public HintCondition {
    public:
        Or(const boost::shared_ptr<HintCondition>& l, const boost::shared_ptr<HintCondition>& r)
            : left(l), right(r) {}
        bool Evaluate(const bool* done) override { return left->Evaluate(done) || right->Evaluate(done); }
        boost::shared_ptr<HintCondition> left, right;
    };
    struct SharedCnd {
        boost::shared_ptr<HintCondition> condition;
    };

    // ---- Hints: one per step of the puzzle chain ----
    class cHintBase {
    public:
        virtual ~cHintBase() = default;
        virtual bool OnPick(const std::string& /*name*/) { return false; }
        virtual bool OnClick(const std::string& /*name*/) { return false; }
        virtual bool OnUse(const std::string& /*item*/, const std::string& /*target*/) { return false; }
        // A count below 1 makes the hint done.
        virtual void SetCount(int n);
        virtual bool Show() = 0;

        bool ConditionHolds() const;
        // Writes the owner's flag only for an index inside the done array.
        void SetDone(bool done);
        bool IsInCurrentScene() const;
        Scene* GetScene() const;
        bool IsDone() const { return done; }

        int32_t index = -1;
        int32_t count = 0;
        boost::weak_ptr<Scene> scene;
        SharedCnd condition;
        boost::weak_ptr<TakeUseGamesBase> owner;
        bool done = false;
        int32_t kind = 4;

    protected:
        // The tests a pick, click or use passes after its names matched; then
        // the count step.
        bool Consume();
        // The first object of the name, or null.
        static BaseObject* FindObject(const std::string& name);
    };
    class cPickHint : public cHintBase {
    public:
        bool OnPick(const std::string& name) override { return name == objectName && Consume(); }
        bool Show() override;
        std::string objectName;
    };
    class cClickHint : public cHintBase {
    public:
        bool OnClick(const std::string& name) override { return name == objectName && Consume(); }
        bool Show() override;
        std::string objectName;
    };
    class cUseHint : public cHintBase {
    public:
        bool OnUse(const std::string& item, const std::string& target) override {
            return item == itemName && target == targetName && Consume();
        }
        bool Show() override;
        std::string itemName;
        std::string targetName;
    };
    class cLocationHint : public cHintBase {
    public:
        bool Show() override;
        std::string objectName;
        boost::weak_ptr<Scene> targetScene;
    };

    static boost::shared_ptr<TakeUseGamesBase> Create();
    ~TakeUseGamesBase() override;
    boost::shared_ptr<TakeUseGamesBase> SharedFromThis() const;

    // ---- Sub-games and their objects ----
    void SetCurrentSubGame(const boost::shared_ptr<sSubGame>& sub) { mCurSubGame = sub; }
    const boost::shared_ptr<sSubGame>& GetCurrentSubGame() const { return mCurSubGame; }
    void SetInventory(const boost::shared_ptr<Inventory>& inventory) { mInventory = inventory; }
    const boost::shared_ptr<Inventory>& GetInventory() const { return mInventory; }
    bool AddObject(const boost::shared_ptr<Item>& item, bool placeAtClip);
    bool AddObjectAt(const boost::shared_ptr<Item>& item, float x, float y, bool placeAtClip);
    void PlaceAtSceneClip(const boost::shared_ptr<BaseObject>& object);

    // ---- Items from the scene elements "item" and "HoItem" ----
    boost::shared_ptr<Item> CreateSceneItem(const char* objectName, const char* typeName, const char* paramsName,
                                            const char* parentPath);
    boost::shared_ptr<Item> CreateHiddenObjectItem(const PickableItemParams& params, const char* parentPath,
                                                   const char* listName, const std::string& entryTextId);
    boost::shared_ptr<Item> CreateItem(const PickableItemParams& params, const char* parentPath);

    // ---- Done flags, hints, the active hidden-objects list ----
    bool* GetDoneFlags() { return mDone; }
    bool GetDoneFlag(int index) const { return index >= 0 && index < kDoneFlagCount && mDone[index]; }
    std::vector<boost::shared_ptr<cHintBase>>& GetHints() { return mHints; }
    boost::shared_ptr<cHintBase> GetHint(int index) const;
    void SetHasActiveHoList(bool has);
    bool HasActiveHoList() const { return mHasActiveHoList; }
    const boost::shared_ptr<HiddenObjectsList>& GetActiveHoList() const { return mActiveHoList; }
    const std::string& GetActiveHoListName() const { return mActiveHoListName; }

    // ---- Hint display: particle trails in the current sub-game's scene ----
    // The child clip holding the particle; empty without a sub-game scene or
    // without the particle resource.
    boost::shared_ptr<Clip> SpawnHintParticle(const std::string& id, float x, float y);
    void ShowHintSpiral(const std::string& id, float x, float y);
    boost::shared_ptr<TRenderable> ShowHintCircle(const std::string& id, float x, float y, float radius, float speed,
                                                  float turns, bool rotate, bool drawAbsolute);

    // ---- Arrows: over/out clips that follow the mouse over an object ----
    // Registered as "TakeUseGamesBase::mEnableArrow".
    void mEnableArrow(std::string name, bool enable, Scene* scene);
    void BindArrow(const boost::shared_ptr<ActiveObject>& object, const std::string& name, Scene* scene);

protected:
    TakeUseGamesBase();

    boost::shared_ptr<sSubGame> mCurSubGame;
    boost::shared_ptr<Inventory> mInventory;
    boost::shared_ptr<HiddenObjectsList> mActiveHoList;
    bool mDone[kDoneFlagCount];
    bool mHasActiveHoList = false;
    std::string mActiveHoListName;
    std::vector<boost::shared_ptr<cHintBase>> mHints;
};

}  // namespace Kelm
