/*
 * Fills an item with its creator's values and settles which two clips draw it. A clip that is
 * passed in is shared as it is; otherwise the library's clip is cloned, so that items of one name
 * do not share a clip.
 */
#include "game/model/Item.h"

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"

namespace {

// A copy of the level's library clip at the path; empty when the level, its
// screen or the clip is gone.
boost::shared_ptr<Kelm::Clip> CopyFromLibrary(const boost::shared_ptr<IGame>& game, const std::string& path) {
    // Each step gives an empty pointer when the one before it is empty, so a missing link ends in
    // an empty clip.
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : nullptr;
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : nullptr;
    const boost::shared_ptr<Kelm::Clip> clip = scene ? scene->GetObject(path) : nullptr;
    return clip ? clip->CloneClip() : nullptr;
}

}  // namespace

TItem::TItem() {}

TItem::~TItem() {}

bool TItem::Load(const boost::shared_ptr<TItem>& self, const boost::shared_ptr<IGame>& game,
                 const boost::shared_ptr<TItemSource>& source, const std::string& name, int32_t kind,
                 int32_t groups, int32_t points, const TClipPtr& itemClip, const TClipPtr& requestClip) {
    mName = name;
    mSelf = self;
    mGame = game;
    mKind = kind;
    mGroups = groups;
    mPoints = points;
    mSource = source;
    // For the name "Cup" the paths looked up are "_library.Items.Cup.Item" and
    // "_library.Items.Cup.Request".
    const std::string library = "_library.Items." + name;
    mItemClip = itemClip ? itemClip : CopyFromLibrary(game, library + ".Item");
    mRequestClip = requestClip ? requestClip : CopyFromLibrary(game, library + ".Request");
    return true;
}
