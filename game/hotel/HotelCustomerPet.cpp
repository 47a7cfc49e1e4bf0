// The guest's pet: the cat made at set-up from the record's "CatTemplate", put
// in the guest's room when the room is given, let out when the guest asks for
// it (a Cat request stands for the cat's own item) and taken out of the level
// when the guest leaves.
#include <cstdio>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameBase.h"
#include "game/model/IGame.h"
#include "game/model/Item.h"

bool THotelCustomer::SetupCat(const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                              const THotelCustomerConfig& config) {
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    const boost::shared_ptr<Kelm::Scene> scene = screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
    const TClipPtr pattern = scene ? scene->GetObject("_library." + config.catTemplate) : TClipPtr();
    const TClipPtr characters = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("Characters") : TClipPtr();
    if (!pattern || !characters) return false;
    const TClipPtr catClip = characters->AddChildCopy(pattern);
    if (!catClip) return false;
    catClip->SetName((clip ? clip->GetName() : std::string()) + "Cat");
    const boost::shared_ptr<TConfig> root = game->GetConfig();
    const boost::shared_ptr<TCharacterConfig> record =
        root ? boost::dynamic_pointer_cast<TCharacterConfig>(root->FindConfig("Cat")) : boost::shared_ptr<TCharacterConfig>();
    mCat = THotelCatIntruder::Create(game, catClip, record);
    if (!mCat) {
        // No half-made cat stays behind in the scene.
        characters->RemoveChild(catClip);
        std::fprintf(stderr, "Hotel: the cat \"%s\" of guest template \"%s\" cannot be made\n",
                     config.catTemplate.c_str(), config.templateName.c_str());
        return false;
    }
    // Unseen until its owner asks for it; it shares the owner's colour.
    mCat->SetAction(0, 0);
    mCat->SetColorId(config.color);
    return true;
}

void THotelCustomer::ReleaseCat() {
    if (!mCat) return;
    mCat->Remove();
    mCat.reset();
}

void THotelCustomer::SendCatOut() {
    // Only a cat kept by its owner is let out: one held by the player's
    // errand stays for the player to pick up.
    if (!mCat || !mCat->IsWithOwner()) return;
    const boost::shared_ptr<THotelRoom> room = GetRoom();
    mCat->SetAction(1, 0);
    mCat->SetRoomNode(room ? room->GetNode() : TNodePtr());
    mCat->Release();
}

boost::shared_ptr<TItem> THotelCustomer::CatItem() const {
    return mCat ? mCat->GetItem() : boost::shared_ptr<TItem>();
}
