/*
 * Holds what the intruder kinds share: taking up a record, testing each frame whether the mouse is
 * over the figure, and finding things in the level. Init has to run first, since it settles the
 * record that DrawAppearanceTime reads and builds the hit map from the clip. Update steps the
 * character before it tests the mouse. The scene, the hotel and the sounds are reached through the
 * game on each call, and a missing link gives an empty result or no sound.
 */
#include "game/hotel/HotelIntruder.h"

#include <cstdio>
#include <utility>

#include "engine/core/GameRand.h"
#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/InputManager.h"
#include "game/hotel/Hotel.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameBase.h"
#include "game/model/ImageAnimation.h"

THotelIntruder::~THotelIntruder() {}

bool THotelIntruder::Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game,
                          const TClipPtr& clip, const boost::shared_ptr<TCharacterConfig>& config) {
    boost::shared_ptr<TCharacterConfig> record = config;
    if (!record) {
        const boost::shared_ptr<IGame> level = game.lock();
        const boost::shared_ptr<TConfig> root = level ? level->GetConfig() : boost::shared_ptr<TConfig>();
        if (root && clip) record = boost::dynamic_pointer_cast<THotelIntruderConfig>(root->FindCharacterConfig(clip->GetName()));
        if (!record) {
            std::fprintf(stderr, "Hotel: intruder \"%s\" has no record of its name; its defaults are used\n",
                         clip ? clip->GetName().c_str() : "");
            record.reset(new THotelIntruderConfig);
        }
    }
    // A record of another kind passed in by the caller still goes to the base Init, while the
    // intruder's own settings fall back to the defaults.
    mIntruderConfig = boost::dynamic_pointer_cast<THotelIntruderConfig>(record);
    if (!mIntruderConfig) mIntruderConfig.reset(new THotelIntruderConfig);
    if (!TCharacter::Init(self, game, clip, record)) return false;
    // A figure of pictures only reads as one variant group: no variant swaps in
    // the intruder's own action pictures.
    StopVariantCycling(clip);
    mHovered = false;
    SetAction(1, 0);
    CreateHitMapFromClip(clip);
    return true;
}

void THotelIntruder::Update(float dt, float /*remaining*/) {
    TCharacter::Update(dt);
    UpdateHover();
}

void THotelIntruder::UpdateHover() {
    const boost::shared_ptr<Kelm::InputManager> input = Kelm::GetInputManager();
    // Without an input manager the point lies a million units off on both axes, well away from the
    // figures.
    const Kelm::KelmVector2 mouse = input ? input->GetMousePosition() : Kelm::KelmVector2(-1.0e6f, -1.0e6f);
    const bool over = IsUnder(static_cast<int32_t>(mouse.x), static_cast<int32_t>(mouse.y));
    if (over != mHovered) {
        mHovered = over;
        RefreshHover();
    }
    RefreshHover();
}

float THotelIntruder::DrawAppearanceTime() const {
    const float minTime = mIntruderConfig ? mIntruderConfig->minTime : 15.0f;
    const float maxTime = mIntruderConfig ? mIntruderConfig->maxTime : 20.0f;
    // With the fallback range of 15 to 20, a draw of 16383 is half of 32766 and gives 17.5.
    return minTime + static_cast<float>(Kelm::GameRand()) / 32766.0f * (maxTime - minTime);
}

boost::shared_ptr<Kelm::Scene> THotelIntruder::GetScene() const {
    const boost::shared_ptr<IGame> game = GetGame();
    const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>();
    return screen ? screen->GetLayoutScene() : boost::shared_ptr<Kelm::Scene>();
}

boost::shared_ptr<THotelImpl> THotelIntruder::GetHotel() const {
    return boost::dynamic_pointer_cast<THotelImpl>(GetGame());
}

std::vector<TCharacter::TNodePtr> THotelIntruder::FindNodesById(const std::string& id) const {
    std::vector<TNodePtr> nodes;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    // Only the first graph is searched; an absent scene or graph gives an empty list.
    if (!scene || scene->GetGraphs().empty() || !scene->GetGraphs().front()) return nodes;
    scene->GetGraphs().front()->FindNodesByName(nodes, id, scene->GetWalkMask());
    return nodes;
}

void THotelIntruder::PlaySound(const std::string& id) const {
    const boost::shared_ptr<IGame> game = GetGame();
    if (const boost::shared_ptr<TGameBase> screen = game ? game->GetOwner() : boost::shared_ptr<TGameBase>())
        screen->PlaySound(id);
}

void ShuffleWithGameRand(std::vector<TCharacter::TNodePtr>& nodes) {
    for (size_t i = nodes.size(); i > 1; --i) {
        // j may equal i - 1, which leaves that node in place. With three nodes, a first draw of 7
        // gives 7 % 3 = 1 and swaps slots 2 and 1.
        const size_t j = static_cast<size_t>(Kelm::GameRand()) % i;
        std::swap(nodes[i - 1], nodes[j]);
    }
}

// A name shorter than seven characters comes back whole, and a null node gives an empty string.
std::string IntruderFloorOfNode(const TCharacter::TNodePtr& node) { return node ? node->name.substr(0, 7) : std::string(); }

boost::shared_ptr<THotelRoom> HotelRoomAtNode(const THotelImpl& hotel, const TCharacter::TNodePtr& node) {
    // Only the length and the two digits are checked, not the letters: "Room07Def" has nine
    // characters and the digits 0 and 7, so it looks up room 7.
    if (!node || node->id.size() != 9) return boost::shared_ptr<THotelRoom>();
    const char a = node->id[4], b = node->id[5];
    if (a < '0' || a > '9' || b < '0' || b > '9') return boost::shared_ptr<THotelRoom>();
    const auto it = hotel.GetRooms().find((a - '0') * 10 + (b - '0'));
    return it == hotel.GetRooms().end() ? boost::shared_ptr<THotelRoom>() : it->second;
}
