#include "engine/adventure/TakeUseGamesBase.h"

#include <cstdio>
#include <cstring>

#include <boost/bind/bind.hpp>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/HiddenObjectsList.h"
#include "engine/adventure/Inventory.h"
#include "engine/adventure/Item.h"
#include "engine/adventure/ItemSlot.h"
#include "engine/core/Services.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/Transform.h"

namespace Kelm {

const char* const TakeUseGamesBase::kParticleHintPick = "PARTICLE_COMMON_HINT_PICK";
const char* const TakeUseGamesBase::kParticleHint = "PARTICLE_COMMON_HINT";
const char* const TakeUseGamesBase::kParticleHintOnInventory = "PARTICLE_COMMON_HINT_ON_INVENTORY";
const char* const TakeUseGamesBase::kParticleHintOnMinigame = "PARTICLE_COMMON_HINT_ON_MINIGAME";
const char* const TakeUseGamesBase::kParticleGlimmering = "PARTICLE_COMMON_GLIMMERING";
const char* const TakeUseGamesBase::kSoundClick = "SND_COMMON_CLICK";
const char* const TakeUseGamesBase::kSoundNextLocation = "SND_COMMON_NEXT_LOCATION";
const char* const TakeUseGamesBase::kSoundHoStart = "SND_COMMON_HO_START";
const char* const TakeUseGamesBase::kSoundHoFinish = "SND_COMMON_HO_FINISH";
const char* const TakeUseGamesBase::kSoundPenalty = "SOUND_PENALTY";

// ---------------------------------------------------------------------------
// Objects container and sub-games

bool ObjectsContainer::Add(const boost::shared_ptr<BaseObject>& object) {
    if (!object) return false;
    mObjects.push_back(object);
    return true;
}

void ObjectsContainer::RenderObjects(Graphics* g) {
    for (const boost::shared_ptr<BaseObject>& object : mObjects) object->RenderInContainer(g);
}

void ObjectsContainer::SetObjectsHidden(bool hidden) {
    for (const boost::shared_ptr<BaseObject>& object : mObjects) object->SetHidden(hidden);
}

TakeUseGamesBase::sSubGame::~sSubGame() {
    // The objects go before their scene is cleared under them.
    objects.clear();
    slots.clear();
    container.reset();
    if (scene) scene->Clear();
}

// ---------------------------------------------------------------------------
// Creation

TakeUseGamesBase::TakeUseGamesBase() { std::memset(mDone, 0, sizeof(mDone)); }

TakeUseGamesBase::~TakeUseGamesBase() = default;

boost::shared_ptr<TakeUseGamesBase> TakeUseGamesBase::Create() {
    boost::shared_ptr<TakeUseGamesBase> game(new TakeUseGamesBase);
    InitSelf(game);
    return game;
}

boost::shared_ptr<TakeUseGamesBase> TakeUseGamesBase::SharedFromThis() const {
    return boost::static_pointer_cast<TakeUseGamesBase>(mSelfRef.lock());
}

bool TakeUseGamesBase::AddObject(const boost::shared_ptr<Item>& item, bool placeAtClip) {
    return AddObjectAt(item, 0.0f, 0.0f, placeAtClip);
}

bool TakeUseGamesBase::AddObjectAt(const boost::shared_ptr<Item>& item, float x, float y, bool placeAtClip) {
    if (!item || !mCurSubGame) return false;
    item->MoveWithEffects(x, y);
    if (placeAtClip) PlaceAtSceneClip(item);
    if (!mCurSubGame->container) mCurSubGame->container.reset(new ObjectsContainer);
    return mCurSubGame->container->Add(item);
}

void TakeUseGamesBase::PlaceAtSceneClip(const boost::shared_ptr<BaseObject>& object) {
    if (!object) return;
    const boost::shared_ptr<Clip> clip = object->GetClip();
    if (!clip) return;
    const KelmVector2 at = clip->GetTransform()->GetWorldTranslation();
    if (at.x == 0.0f && at.y == 0.0f) return;
    object->MoveTo(at.x, at.y);
    object->SetDrawnByContainer(false);  // its clip draws it from now on
}

// ---------------------------------------------------------------------------
// Items from scene elements

boost::shared_ptr<Item> TakeUseGamesBase::CreateSceneItem(const char* objectName, const char* typeName,
                                                          const char* paramsName, const char* parentPath) {
    PickableItemParams params;
    params.objectName = objectName ? objectName : "";
    params.typeName = typeName ? typeName : "";
    params.Glimmering = true;
    if (!mCurrentScene) return boost::shared_ptr<Item>();
    PickableItemParams filled = params;
    mCurrentScene->GetPickableItemParams(paramsName ? paramsName : "", filled, params);
    filled.objectName = params.objectName;
    filled.typeName = params.typeName;
    return CreateItem(filled, parentPath);
}

boost::shared_ptr<Item> TakeUseGamesBase::CreateItem(const PickableItemParams& p, const char* parentPath) {
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    if (!resources || !resources->GetImagePtr(p.Lay) || !resources->GetImagePtr(p.Icon) ||
        !resources->GetImagePtr(p.Tex))
        return boost::shared_ptr<Item>();
    const boost::shared_ptr<Scene> scene = mCurSubGame ? mCurSubGame->scene : boost::shared_ptr<Scene>();
    const boost::shared_ptr<Item> item =
        Item::Create(p.objectName, parentPath, scene, p.Lay, p.Icon, p.Tex, p.PickSound, p.DropSound);
    if (item->GetTableIndex() == -1) return boost::shared_ptr<Item>();
    item->SetType(p.typeName ? p.typeName : "");
    item->SetHoverTextId(p.Context);
    item->SetOwner(this);
    item->CreateWidget(false);
    item->SetState(Item::kInScene);
    item->SetCreatorFlag(p.Glimmering);
    item->SetClickHintTextId(p.Hint);
    item->SetGatherSound(p.GatherSound);
    return item;
}

boost::shared_ptr<Item> TakeUseGamesBase::CreateHiddenObjectItem(const PickableItemParams& params,
                                                                 const char* parentPath, const char* listName,
                                                                 const std::string& entryTextId) {
    const boost::shared_ptr<Item> item = CreateItem(params, parentPath);
    if (!item) return item;
    if (!AddObject(item, true)) return boost::shared_ptr<Item>();
    const std::string name = listName ? listName : "";
    if (!mHasActiveHoList) {
        mActiveHoList = HiddenObjectsList::Create(SharedFromThis(), name);
        mHasActiveHoList = true;
        mActiveHoListName = name;
    }
    boost::shared_ptr<HiddenObjectsList> list = FindHiddenObjectsList(name.c_str());
    if (!list) {
        list = HiddenObjectsList::Create(SharedFromThis(), name);
        if (mCurrentScene && list) {
            boost::shared_ptr<Clip> clip = mCurrentScene->GetObject("_root." + name);
            if (!clip) {
                const boost::shared_ptr<Clip> made = Clip::Create(name, CurrentSceneRef());
                clip = made ? mCurrentScene->AddCloneAt("_root", made) : boost::shared_ptr<Clip>();
            }
            if (clip) {
                clip->SetContentDerived(list);
                clip->SetPosition(400.0f, 600.0f);
            }
        }
        if (list) list->Activate();
    }
    if (list) list->AddObject(entryTextId, entryTextId);
    return item;
}

void TakeUseGamesBase::SetHasActiveHoList(bool has) {
    mHasActiveHoList = has;
    if (!has) mActiveHoList.reset();
}

boost::shared_ptr<TakeUseGamesBase::cHintBase> TakeUseGamesBase::GetHint(int index) const {
    if (index < 0 || index >= static_cast<int>(mHints.size())) return boost::shared_ptr<cHintBase>();
    return mHints[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------
// Arrows

void TakeUseGamesBase::mEnableArrow(std::string name, bool enable, Scene* scene) {
    if (!scene || name.empty()) return;
    if (const boost::shared_ptr<Clip> over = scene->GetObject(name + ".OVER")) over->SetVisible(enable);
    if (const boost::shared_ptr<Clip> out = scene->GetObject(name + ".OUT")) out->SetVisible(!enable);
}

void TakeUseGamesBase::BindArrow(const boost::shared_ptr<ActiveObject>& object, const std::string& name,
                                 Scene* scene) {
    if (!scene || name.empty() || !object) return;
    using boost::placeholders::_1;
    object->SetEnterHandler(boost::bind(&TakeUseGamesBase::mEnableArrow, this, name, true, scene));
    object->SetLeaveHandler(boost::bind(&TakeUseGamesBase::mEnableArrow, this, name, false, scene));
}

}  // namespace Kelm
