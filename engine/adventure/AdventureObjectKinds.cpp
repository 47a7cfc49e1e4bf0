/*
 * Reads "item" and "HoItem" elements: each first becomes a plain placed clip, and if the scene's
 * logic is a take-and-use game, that game is then asked to make the object. The clip comes first
 * because a base object looks up its clip by parent path and name while it is constructed. Without
 * such a game the clip stands alone.
 */
#include "engine/adventure/AdventureObjectKinds.h"

#include "engine/adventure/Item.h"
#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleManager.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObjects.h"
#include "engine/scene/SceneVar.h"

namespace Kelm {

namespace {

// Set by the first "HoItem" with a list in the whole run.
bool gHoListNameSet = false;

// The plain placed clip every such element makes; then the scene's
// take-and-use game, null when it has none (or another kind of game).
TakeUseGamesBase* ReadPlainClip(const ObjectElement& e) {
    e.scene.ExpectEndTag();
    const boost::shared_ptr<Clip> clip = MakeObjectClip(e);
    ApplyObjectProperties(*clip, e.props);
    clip->SetGroup(e.props.group);
    SetClipDrawCenterAndVisibility(*clip, e.props);
    if (e.parent) e.parent->AttachChild(clip);
    return dynamic_cast<TakeUseGamesBase*>(e.scene.GetGameLogic());
}

// Gives the path form BaseObject expects: it appends a dot and the name, so "lamp" without a
// parent is looked up as "_root.lamp".
std::string ParentPath(const ObjectElement& e) { return e.parent ? e.parent->GetFullPath() : std::string("_root"); }

void ReadItemKind(const ObjectElement& e) {
    TakeUseGamesBase* game = ReadPlainClip(e);
    if (!game) return;
    const std::string name = ReadAttrString(e.element, "name");
    const std::string type = ReadAttrString(e.element, "type");
    const std::string def = ReadAttrString(e.element, "def");
    bool enabled = true, noMaskCollision = false;
    ReadAttrBool(e.element, "bEnabled", enabled, true);
    ReadAttrBool(e.element, "bNoMaskCollision", noMaskCollision, false);
    const boost::shared_ptr<Item> item =
        game->CreateSceneItem(name.c_str(), type.c_str(), def.c_str(), ParentPath(e).c_str());
    // On failure the clip made above stays in the scene without an item.
    if (!item) return;
    item->mSetActive(enabled);
    // The attribute keeps the mask when true; missing or false drops it.
    if (!noMaskCollision) item->UpdateHitMask(false, 0);
    game->AddObject(item, true);
}

void ReadHoItemKind(const ObjectElement& e) {
    TakeUseGamesBase* game = ReadPlainClip(e);
    if (!game) return;
    const std::string name = ReadAttrString(e.element, "name");
    const std::string list = ReadAttrString(e.element, "HoList");
    const std::string invName = ReadAttrString(e.element, "InvNameID");
    const std::string unhidden = ReadAttrString(e.element, "UnhiddenImg");
    const std::string pickSound = ReadAttrString(e.element, "PickUpSnd");
    // An empty list does not use up the flag. After the first named list, later ones leave
    // HO_LIST_NAME alone, in other scenes too.
    if (!gHoListNameSet && !list.empty()) {
        gHoListNameSet = true;
        e.scene.SetVariable("HO_LIST_NAME", boost::shared_ptr<sVar>(new sVar(list)));
    }
    PickableItemParams p;
    p.objectName = name.c_str();
    p.typeName = invName.c_str();
    p.Lay = std::string(e.props.path);
    // Without UnhiddenImg the placed picture serves for all three: a path "a.png" gives Lay, Icon
    // and Tex "a.png". With it only Icon and Tex change.
    p.Icon = p.Tex = unhidden.empty() ? p.Lay : unhidden;
    p.PickSound = p.GatherSound = pickSound;
    p.Hint = ReadAttrString(e.element, "HintID");
    // Here bEnabled feeds Glimmering and counts as false when missing, whereas for "item" it sets
    // the active state and counts as true.
    ReadAttrBool(e.element, "bEnabled", p.Glimmering, false);
    game->CreateHiddenObjectItem(p, ParentPath(e).c_str(), list.c_str(), invName);
}

// The current game's particle manager, else the one of the scene's game logic.
boost::shared_ptr<PFX::pfxParticleManager> GameParticleManagerOf(const Scene& scene) {
    // A current game without a manager does not end the search: the scene's logic is asked next,
    // and its answer is returned even if it is an empty pointer.
    if (GamesBase* current = GetCurrentGamesBase())
        if (current->GetParticleManager()) return current->GetParticleManager();
    if (GamesBase* logic = scene.GetGameLogic()) return logic->GetParticleManager();
    return boost::shared_ptr<PFX::pfxParticleManager>();
}

}  // namespace

void RegisterAdventureObjectKinds() {
    RegisterObjectKind("item", ReadItemKind);
    RegisterObjectKind("HoItem", ReadHoItemKind);
    SetGameParticleManagerLookup(&GameParticleManagerOf);
}

}  // namespace Kelm
