#pragma once
// A guest's request in the hotel: a visual request that carries the hotel item
// which would satisfy it.
#include <cstdint>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/model/Request.h"

class IGame;
class THotelItem;
class TItem;

class THotelRequest : public TVisualRequest {
public:
    // With a new item of the kind, owned by the request; the item is empty for a
    // kind the kinds table lacks. Empty when the set-up fails.
    static boost::shared_ptr<THotelRequest> Create(int32_t kind, float duration, const boost::shared_ptr<IGame>& game,
                                                   const boost::shared_ptr<TRequestSource>& source);
    // For an item that exists already (a guest's luggage).
    static boost::shared_ptr<THotelRequest> CreateWithItem(float duration, const boost::shared_ptr<IGame>& game,
                                                           const boost::shared_ptr<TItem>& item,
                                                           const boost::shared_ptr<TRequestSource>& source);

    // The visual request's set-up (the duration is its delay), then the item.
    virtual bool Init(const boost::weak_ptr<TRequest>& self, const boost::shared_ptr<IGame>& game,
                      const boost::shared_ptr<TRequestSource>& source, const boost::shared_ptr<TItem>& item,
                      float duration);

    using TVisualRequest::Init;

    boost::shared_ptr<THotelItem> GetHotelItem() const;
};
