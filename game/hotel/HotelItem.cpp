/*
 * Creates a hotel item in two phases and plays its effect when it is served. Create allocates the
 * object and Load finds the kind's row, reads the points filed under the row's name and passes
 * both to TItem::Load. A failed step makes Create return an empty pointer, so its callers get a
 * fully loaded item or none. Points, library pictures and sounds are reached through the game's
 * owner screen.
 */
#include "game/hotel/HotelItem.h"

#include <cstdio>
#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/model/ConfigText.h"
#include "game/model/GameBase.h"
#include "game/model/HotelKinds.h"
#include "game/model/IGame.h"

namespace {

const int32_t kDefaultPoints = 100;

// Each link may be missing: without a game, a screen or a scene the result is empty, and the
// callers fall back to defaults.
boost::shared_ptr<Kelm::Scene> SceneOf(const boost::shared_ptr<IGame>& game) {
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    return screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
}

}  // namespace

boost::shared_ptr<THotelItem> THotelItem::Create(int32_t kind, const boost::shared_ptr<IGame>& game,
                                                 const boost::shared_ptr<TItemSource>& owner,
                                                 const TClipPtr& itemClip, const TClipPtr& requestClip) {
    const boost::shared_ptr<THotelItem> item(new THotelItem);
    // The item goes into its own Load as a shared pointer, which the constructor could not supply.
    if (!item->Load(item, kind, game, owner, itemClip, requestClip)) return boost::shared_ptr<THotelItem>();
    return item;
}

int32_t THotelItem::ReadRequestPoints(const boost::shared_ptr<IGame>& game, const std::string& kindName) {
    const boost::shared_ptr<Kelm::Scene> scene = SceneOf(game);
    const boost::shared_ptr<Kelm::sVar> points = scene ? scene->GetVariable("RequestPoints") : boost::shared_ptr<Kelm::sVar>();
    std::string text;
    if (!points || !points->GetString(kindName.c_str(), text, std::string())) return kDefaultPoints;
    int value = kDefaultPoints;
    if (!ReadStrictInt(text, value)) {
        // A typing slip in the level data costs the kind its value, not the level.
        std::fprintf(stderr, "HotelItem: RequestPoints.%s: \"%s\" is no number; %d points\n", kindName.c_str(),
                     text.c_str(), kDefaultPoints);
        return kDefaultPoints;
    }
    return value;
}

bool THotelItem::Load(const boost::shared_ptr<THotelItem>& self, int32_t kind, const boost::shared_ptr<IGame>& game,
                      const boost::shared_ptr<TItemSource>& owner, const TClipPtr& itemClip,
                      const TClipPtr& requestClip) {
    const THotelKind* row = FindHotelKindById(kind);
    if (!row) return false;
    const std::string name = row->name;
    if (!TItem::Load(self, game, owner, name, row->id, row->group, ReadRequestPoints(game, name), itemClip,
                     requestClip))
        return false;
    const boost::shared_ptr<Kelm::Scene> scene = SceneOf(game);
    // The second picture is optional: a level without it still gives a valid item, with
    // mSecondRequest empty.
    const TClipPtr second = scene ? scene->GetObject("_library.Items." + name + ".SecondRequest") : TClipPtr();
    mSecondRequest = second ? second->CloneClip() : TClipPtr();
    return true;
}

void THotelItem::Use() {
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    // Without a screen there is nothing to play on, so the use passes silently.
    if (!screen) return;
    if (mKind == 9 || mKind == 10) {
        screen->PlaySound("SOUND_QX_ACTION_LAUNDRY");
        screen->PlayParticle("_root.Laundry_Particle");
    } else {
        screen->PlaySound("SOUND_QX_REQUEST_DONE");
    }
}
