#pragma once
// The intruders of a hotel level: figures that come on their own timer and
// disturb the level until the player deals with them. THotelIntruder is their
// common base (its record, the mouse-hover test, the behaviour slots each kind
// fills); the kinds live in files of their own.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "game/model/Character.h"

namespace Kelm {
class Scene;
}
class THotelImpl;
class THotelIntruderConfig;
class THotelTrap;

// What the granny and the traps ask of the guest in a room; the hotel guest
// answers it. A guest that does not implement it is left alone.
class TIntruderVictim {
public:
    virtual ~TIntruderVictim() {}
    // The guest's state number (3: showing a request).
    virtual int GetState() const = 0;
    virtual void OnGrannyArrived() = 0;
    virtual void OnGrannyLeft() = 0;
    // A trap lies on the guest's floor (noted once), or is taken away.
    virtual void AddTrap(const boost::shared_ptr<THotelTrap>& trap) = 0;
    virtual void RemoveTrap(const boost::shared_ptr<THotelTrap>& trap) = 0;
};

class THotelIntruder : public TCharacter {
public:
    ~THotelIntruder() override;

    // Every intruder walks at 100 units a second, whatever its record says.
    float GetSpeed() const override { return 100.0f; }
    // Without a record, the character record named like the clip (one stderr
    // line and the record's defaults when there is none of the intruder kind).
    bool Init(const boost::weak_ptr<TCharacter>& self, const boost::weak_ptr<IGame>& game, const TClipPtr& clip,
              const boost::shared_ptr<TCharacterConfig>& config) override;

    using TCharacter::Update;
    // The character's step, then the hover test at the mouse position.
    virtual void Update(float dt, float remaining);
    // Where an action at the intruder ends; empty while it cannot be reached.
    virtual TNodePtr GetTarget() const = 0;
    // It stops coming (the cat: it is held by the player's action).
    virtual void Retire() = 0;
    // The servant has dealt with it: it leaves.
    virtual void SendAway() = 0;
    // A slot every kind answers false.
    virtual bool Query() const { return false; }
    // Called on every hover change and once more each frame.
    virtual void RefreshHover() {}
    // Whether the point lies on the figure: the mouse's hover and the
    // level's press and release ask this (the character's hit test here).
    virtual bool IsUnder(int32_t x, int32_t y) const { return HitTest(x, y); }

    bool IsHovered() const { return mHovered; }
    const boost::shared_ptr<THotelIntruderConfig>& GetIntruderConfig() const { return mIntruderConfig; }

protected:
    // MinTime + r / 32766 x (MaxTime - MinTime) with r from the game's generator.
    float DrawAppearanceTime() const;
    boost::shared_ptr<Kelm::Scene> GetScene() const;
    boost::shared_ptr<THotelImpl> GetHotel() const;
    // The nodes of the level's graph with that id under the scene's walk mask.
    std::vector<TNodePtr> FindNodesById(const std::string& id) const;
    void PlaySound(const std::string& id) const;
    // The hover test at the mouse position, then RefreshHover.
    void UpdateHover();

    bool mHovered = false;
    boost::shared_ptr<THotelIntruderConfig> mIntruderConfig;
};

// Puts the list in random order with the game's 0-32767 generator.
void ShuffleWithGameRand(std::vector<TCharacter::TNodePtr>& nodes);
// The first seven characters of a node's name: its floor ("Floor02").
std::string IntruderFloorOfNode(const TCharacter::TNodePtr& node);
class THotelRoom;
// The room whose number is the two digits at positions 4 and 5 of the node's
// nine-character id ("Room%02dDef"); empty otherwise or without that room.
boost::shared_ptr<THotelRoom> HotelRoomAtNode(const THotelImpl& hotel, const TCharacter::TNodePtr& node);
