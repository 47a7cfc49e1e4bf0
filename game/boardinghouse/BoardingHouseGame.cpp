/*
 * Runs the boarding-house screen as a thin shell round its level logic. Create makes and
 * initialises the screen, LoadLayout fills the scene and then builds the logic on it, and from
 * then on Update and the click handlers forward to that logic. The logic can be absent, before
 * loading or after removal from the manager, so each forwarding call tests for it.
 */
#include "game/boardinghouse/BoardingHouseGame.h"

#include "engine/core/Services.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/model/Application.h"

boost::shared_ptr<TMenuBase> TBoardingHouseGame::Create(const boost::shared_ptr<IMenuOwner>& owner,
                                                        const std::string& layout) {
    // The shared pointer has to exist before Init, which is given the screen's own pointer; a
    // constructor could not supply it.
    const boost::shared_ptr<TBoardingHouseGame> screen(new TBoardingHouseGame);
    if (!screen->Init(screen, owner, layout)) return boost::shared_ptr<TMenuBase>();
    return screen;
}

TBoardingHouseGame::~TBoardingHouseGame() {
    // The logic goes before the resource group of its level is unloaded.
    mBoardingHouse.reset();
    if (const boost::shared_ptr<Kelm::ResourceManager> resources = Kelm::GetResourceManager())
        resources->UnloadGroup(msLevelName);
    // Whatever the visit chose, the way on from here is the hotel.
    if (const boost::shared_ptr<TApplication> app = GetOwnerApplication()) app->mNextScreen = EMenuId::ID_HOTEL_GAME;
}

bool TBoardingHouseGame::Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                              const std::string& /*layout*/) {
    if (!TGameBase::Init(self, owner, std::string())) return false;
    msLevelName = "BoardingHouse";
    return true;
}

std::string TBoardingHouseGame::GetLevelPath() const { return "properties\\level\\" + msLevelName + ".xml"; }

void TBoardingHouseGame::LoadLayout() {
    // The base goes first: mLayoutScene is used right after it without a test.
    TGameBase::LoadLayout();
    // A file that fails to load leaves an empty scene (the scene reports why);
    // the logic then finds no item slots and says so.
    mLayoutScene->Load(GetLevelPath());
    CreateLayoutButtons();
    // The logic takes a pointer of this exact type, so the stored menu pointer is locked and cast;
    // if either fails, no logic is made.
    const boost::shared_ptr<TBoardingHouseGame> self =
        boost::dynamic_pointer_cast<TBoardingHouseGame>(mSelfMenu.lock());
    if (self) mBoardingHouse = TBoardingHouseImpl::Create(self);
}

void TBoardingHouseGame::AddedToManager(Kelm::WidgetManager* manager) { TGameBase::AddedToManager(manager); }

void TBoardingHouseGame::RemovedFromManager(Kelm::WidgetManager* manager) {
    TGameBase::RemovedFromManager(manager);
    // The screen object may live on after this, and later calls then find no logic and do nothing.
    mBoardingHouse.reset();
}

void TBoardingHouseGame::Update(float dt) {
    TGameBase::Update(dt);
    if (mBoardingHouse) mBoardingHouse->Update(dt);
}

void TBoardingHouseGame::Draw(Kelm::Graphics* g) {
    TGameBase::Draw(g);
    DrawOverlayLater(0);
}

void TBoardingHouseGame::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    // Each name serves both as a resource group and as an atlas set.
    for (const char* name : {"BoardingHouse", "GardenCharacterAnimation"}) {
        groups.push_back(name);
        atlasSets.push_back(name);
    }
}

void TBoardingHouseGame::OnButtonClick(const TButtonPtr& button) {
    if (mBoardingHouse) mBoardingHouse->OnButton(button);
}

void TBoardingHouseGame::OnCheckBoxClick(const TButtonPtr& button) {
    if (mBoardingHouse) mBoardingHouse->OnCheckButton(button);
}
