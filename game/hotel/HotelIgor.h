#pragma once
// The servant the player rings for traps, intruders and room chores: a plain
// character with its own record ("Igor"); the level logic drives its errands.
#include <boost/shared_ptr.hpp>

#include "game/model/Character.h"

class THotelIgor : public TCharacter {
public:
    // Empty when its set-up fails.
    static boost::shared_ptr<THotelIgor> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip);
    // The record "Igor" (its defaults and one stderr line naming the clip when
    // the level has none), idle, its clip's animations started: each child of
    // the clip through StartClipAnimations, so the actions of a figure of
    // pictures only are not taken for alternatives of one another.
    virtual bool Init(const boost::weak_ptr<TCharacter>& self, const boost::shared_ptr<IGame>& game,
                      const TClipPtr& clip);
    using TCharacter::Init;
};
