#pragma once
// A hotel room over the shared room: its door, the layers that show the
// guest's requests, the progress bar of a timed service, the stars, the sign,
// the colour-match multiplier. It finds its objects once and shows and hides
// them on request.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "game/model/Room.h"

namespace Kelm {
class TGraphNode;
}
class THotelRoomConfig;
class TItem;
class TRequest;

// The bar of a room's timed service, with an icon beside it.
class THotelProgressBar {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    // Empty when the clip lacks "Progress.Bar" or "Icon".
    static boost::shared_ptr<THotelProgressBar> Create(const boost::shared_ptr<void>& owner, const TClipPtr& clip);
    virtual ~THotelProgressBar() {}
    virtual void SetVisible(bool visible);
    virtual bool IsVisible() const;
    // Clamped to 0..1: the bar's horizontal scale.
    virtual void SetValue(float value);
    virtual float GetValue() const;
    virtual void ResetIcon();
    virtual void PlayIcon();
    virtual bool Init(const boost::weak_ptr<THotelProgressBar>& self, const boost::weak_ptr<void>& owner,
                      const TClipPtr& clip);

    void SetOnDone(const boost::function<void()>& done) { mOnDone = done; }
    boost::function<void()> GetOnDone() const { return mOnDone; }

private:
    boost::weak_ptr<THotelProgressBar> mSelf;
    boost::weak_ptr<void> mOwner;
    TClipPtr mClip;
    TClipPtr mBar;
    TClipPtr mIcon;
    boost::function<void()> mOnDone;
};

// Whether the scene point lies on the first picture of the clip's subtree, the
// picture centred on its object's position.
bool IsPointOnClipImage(int x, int y, const boost::shared_ptr<Kelm::Clip>& clip);

class THotelRoom : public TRoomBase {
public:
    typedef boost::shared_ptr<Kelm::TGraphNode> TNodePtr;

    // The room whatever its set-up found.
    static boost::shared_ptr<THotelRoom> Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip,
                                                const boost::shared_ptr<TRoomConfig>& config);

    // The occupant's colour raises the multiplier, another colour repaints the room;
    // an emptied room keeps that colour and shows no sleep marks.
    void SetCustomer(const boost::shared_ptr<TCustomer>& customer) override;
    void Update(float dt) override;
    // Calls off the doors' moves in that direction (true: opening): the room's
    // queued commands, their steps dropped unrun, and those its doors took from
    // it. For doors that all stand the other way, on which none has begun.
    void CallOffDoorMoves(bool open);
    virtual void Init(const boost::weak_ptr<THotelRoom>& self, const boost::shared_ptr<IGame>& game,
                      const TClipPtr& clip, const boost::shared_ptr<TRoomConfig>& config);

    // ---- Queries ----
    // From the room clip's name ("RoomNN"); -1 when it carries no number there.
    int GetNumber() const;
    // From the definition node's name ("FloorNN..."); -1 without one.
    int GetFloor() const;
    const TNodePtr& GetDefinitionNode() const { return mDefinitionNode; }
    TNodePtr GetNode() const { return mDefinitionNode; }
    // "RoomNNCustomer", else the definition node.
    TNodePtr GetCustomerNode() const;
    int GetCapacity() const;
    boost::shared_ptr<THotelRoomConfig> GetHotelConfig() const;
    std::vector<TClipPtr> GetVisibleStars() const;
    int CountVisibleStars() const;
    int GetStarCount() const { return CountVisibleStars(); }
    bool IsTrapDenyShown() const;
    bool IsDoNotDisturb() const;
    bool HasFlowers() const { return mbFlowers; }

    // ---- Display ----
    void SetDoNotDisturb(bool on);
    void SetFlowers(bool on);
    // The request's icon (once) in "Request" when showIcon, the new-request
    // particle, and for the laundry kinds the item picture in "Item".
    void ShowRequest(bool showIcon, const boost::shared_ptr<TRequest>& request);
    // Takes away what ShowRequest added.
    void RemoveRequest(const boost::shared_ptr<TRequest>& request);
    // Shows or hides the icon's "HiddenLayer"; showing plays the particle too.
    void HighlightRequest(bool show, const boost::shared_ptr<TRequest>& request);
    void ShowSecondRequest(const boost::shared_ptr<TRequest>& request);
    void RemoveSecondRequest(const boost::shared_ptr<TRequest>& request);
    void PlayRequestParticle(bool laundry);
    void PlayColorMatchParticle();
    void ShowMultiplier(int level);
    // The bar fills over the duration, then done runs once; without a bar done
    // runs at the first update after the duration.
    void StartProgress(float duration, const boost::function<void()>& done);
    void ResetProgress();

    int GetMultiplier() const { return miMultiplier; }
    const boost::shared_ptr<THotelProgressBar>& GetProgressBar() const { return mProgressBar; }
    const TClipPtr& GetRequestClip() const { return mRequestClip; }
    const TClipPtr& GetSecondRequestClip() const { return mSecondRequestClip; }
    const TClipPtr& GetItemClip() const { return mItemClip; }
    const TClipPtr& GetBackItemClip() const { return mBackItemClip; }
    const TClipPtr& GetParticleClip() const { return mParticleClip; }
    const TClipPtr& GetHealthClip() const { return mHealthClip; }
    const TClipPtr& GetTrapDenyClip() const { return mTrapDenyClip; }
    const TClipPtr& GetSignDndClip() const { return mSignDndClip; }
    const TClipPtr& GetZzzParticleClip() const { return mZzzParticleClip; }
    const std::vector<TClipPtr>& GetRequestSlots() const { return mRequestSlots; }

    // ---- The servant's chores (IgorMess, IgorPool) ----
    // The request's own picture (the mess or the pool) lies in the room's
    // overlay layer while the request shows; HighlightRequest finds it there.
    void ShowChore(bool show, const boost::shared_ptr<TRequest>& request);

    // ---- The guest's luggage on the room's plates ----
    // While its guest walks to the room and lives there, each piece of luggage
    // shows here: a copy of its picture in "Plates.Item" and of the picture's
    // "Plate" child in "Plates.Icon". Each piece is held once and taken away by
    // the piece itself, so two guests' pieces of one name never mix.
    void HoldLuggagePiece(const boost::shared_ptr<TItem>& piece);
    void ReturnLuggagePiece(const boost::shared_ptr<TItem>& piece);
    int CountLuggagePieces() const { return static_cast<int>(mHeldPieces.size()); }
    const TClipPtr& GetPlatesIconClip() const { return mPlatesIcon; }
    const TClipPtr& GetPlatesItemClip() const { return mPlatesItem; }

private:
    TNodePtr FindNodeById(const std::string& id) const;
    TClipPtr Find(const std::string& name) const;

    TClipPtr mRequestClip;
    TClipPtr mSecondRequestClip;
    std::vector<TClipPtr> mRequestSlots;
    boost::shared_ptr<THotelProgressBar> mProgressBar;
    float mfProgressTime = 0.0f;
    bool mbProgressDone = false;
    // A service without a bar: its completion, and the time it still needs.
    boost::function<void()> mBarlessDone;
    float mBarlessLeft = 0.0f;
    TClipPtr mHealthClip;
    TClipPtr mItemClip;
    TClipPtr mBackItemClip;
    TClipPtr mPlatesIcon;
    TClipPtr mPlatesItem;
    TClipPtr mPlatesRequest;
    TClipPtr mParticleClip;
    TClipPtr mTrapDenyClip;
    TClipPtr mSignDndClip;
    TClipPtr mZzzParticleClip;
    std::vector<TClipPtr> mMultiplierClips;
    TNodePtr mDefinitionNode;
    int miMultiplier = 0;
    bool mbFlowers = false;

    // The luggage on the plates: each held piece with the copies it put there.
    struct THeldPiece {
        boost::weak_ptr<TItem> piece;
        TClipPtr picture;
        TClipPtr plate;
    };
    std::vector<THeldPiece> mHeldPieces;
};
