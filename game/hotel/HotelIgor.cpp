#include "game/hotel/HotelIgor.h"

#include <cstdio>

#include "engine/scene/Clip.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/IGame.h"
#include "game/model/ImageAnimation.h"

boost::shared_ptr<THotelIgor> THotelIgor::Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip) {
    const boost::shared_ptr<THotelIgor> igor(new THotelIgor);
    if (!igor->Init(igor, game, clip)) return boost::shared_ptr<THotelIgor>();
    return igor;
}

bool THotelIgor::Init(const boost::weak_ptr<TCharacter>& self, const boost::shared_ptr<IGame>& game,
                      const TClipPtr& clip) {
    const boost::shared_ptr<TConfig> root = game ? game->GetConfig() : boost::shared_ptr<TConfig>();
    boost::shared_ptr<TCharacterConfig> record = root ? root->FindCharacterConfig("Igor") : boost::shared_ptr<TCharacterConfig>();
    if (!record) {
        std::fprintf(stderr, "Hotel: servant \"%s\" has no record \"Igor\"; its defaults are used\n",
                     clip ? clip->GetName().c_str() : "");
        record.reset(new TCharacterConfig);
    }
    if (!TCharacter::Init(self, game, clip, record)) return false;
    // A figure of pictures only reads as one variant group: no variant swaps in
    // the servant's own action pictures.
    StopVariantCycling(clip);
    SetAction(1, 0);
    // Every animation from its first frame, an action's own alternatives chained
    // at random. Each action starts on its own, so the figure itself never
    // counts as a group of alternatives.
    if (clip) {
        RestartImage(clip);
        for (const TClipPtr& child : clip->GetChildren()) StartClipAnimations(child);
    }
    return true;
}
