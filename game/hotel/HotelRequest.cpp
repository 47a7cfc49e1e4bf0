/*
 * Builds hotel requests, around an item made for the request or one the caller already has. Both
 * factories hand a bare object to Init as its own weak self-reference. When the base set-up fails,
 * SetItem is not reached and the caller gets an empty pointer.
 */
#include "game/hotel/HotelRequest.h"

#include "game/hotel/HotelItem.h"
#include "game/model/IGame.h"

boost::shared_ptr<THotelRequest> THotelRequest::Create(int32_t kind, float duration,
                                                       const boost::shared_ptr<IGame>& game,
                                                       const boost::shared_ptr<TRequestSource>& source) {
    const boost::shared_ptr<THotelRequest> request(new THotelRequest);
    // The item is made first because Init attaches it. Its result is not tested here, so the
    // set-up goes on with an empty item too.
    const boost::shared_ptr<THotelItem> item = THotelItem::Create(kind, game, request);
    if (!request->Init(request, game, source, item, duration)) return boost::shared_ptr<THotelRequest>();
    return request;
}

boost::shared_ptr<THotelRequest> THotelRequest::CreateWithItem(float duration, const boost::shared_ptr<IGame>& game,
                                                               const boost::shared_ptr<TItem>& item,
                                                               const boost::shared_ptr<TRequestSource>& source) {
    const boost::shared_ptr<THotelRequest> request(new THotelRequest);
    if (!request->Init(request, game, source, item, duration)) return boost::shared_ptr<THotelRequest>();
    return request;
}

bool THotelRequest::Init(const boost::weak_ptr<TRequest>& self, const boost::shared_ptr<IGame>& game,
                         const boost::shared_ptr<TRequestSource>& source, const boost::shared_ptr<TItem>& item,
                         float duration) {
    if (!TVisualRequest::Init(self, game, source, boost::shared_ptr<TRequestConfig>(), duration)) return false;
    SetItem(item);
    return true;
}

boost::shared_ptr<THotelItem> THotelRequest::GetHotelItem() const {
    // Empty also for an item of another class, which CreateWithItem accepts.
    return boost::dynamic_pointer_cast<THotelItem>(GetItem());
}
