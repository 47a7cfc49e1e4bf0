#pragma once
// The hotel's floating points: the shared point effect with the hotel's names
// for what the points were given for.
#include <string>

#include <boost/shared_ptr.hpp>

#include "game/model/PointEffect.h"

class IGame;

class THotelPointEffect : public TPointEffect {
public:
    // Empty when the level lacks "_library." + name or its container name + "s".
    static boost::shared_ptr<THotelPointEffect> Create(float x, float y, const std::string& name, int zoom,
                                                       const boost::shared_ptr<IGame>& game);
    ~THotelPointEffect() override;

    // The text id of a point kind (0 to 23), "UNKNOWN" for any other.
    std::string GetKindTextId(int kind) override;
    static std::string KindTextId(int kind);
};

// The point kind of a hand-delivered item kind (0 to 10); 0 outside that range.
int ItemKindToPointKind(int itemKind);
