#pragma once
// The boarding-house level logic: a shop in two panels over the level scene.
// The item panel lists the upgrade records a page of item slots at a time; the
// buy panel offers one record's kinds (its steps) for the player's special
// points. Pointing at a slot shows a hint, previews the kind in the scene and
// pulses highlight copies of what it changes; purchases fill the progress bar
// and set off fireworks. Visitors stroll between walk points and are sorted
// into the depth bands of the scene every frame.
//
// Sections: making it and the game interface; panels and buttons (Impl.cpp);
// the shop (Shop.cpp); hints, previews, highlights and the group mask
// (Hints.cpp); progress and celebrations (Progress.cpp); visitors and depth
// bands (Bands.cpp).
#include <climits>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Geometry.h"
#include "game/framework/Button.h"
#include "game/model/IGame.h"

namespace Kelm {
class Clip;
class Scene;
class TCommandManager;
}  // namespace Kelm
class TApplication;
class TBoardingHouseConfig;
class TBoardingHouseGame;
class TBoardingHouseItemConfig;
class TBoardingHouseVisitor;
class TGameProfile;
class TPointEffect;
class TUpgrade;
class TUpgradeConfig;

// The game interface with the weak self reference.
class TBoardingHouse : public IGame {
public:
    boost::shared_ptr<IGame> GetSelf() const { return mSelf.lock(); }

protected:
    boost::weak_ptr<IGame> mSelf;
};

class TBoardingHouseImpl : public TBoardingHouse {
public:
    typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

    struct Item {
        int miOrder = 0;  // the record's place among the level file's variables
        boost::shared_ptr<TBoardingHouseItemConfig> mConfig;
    };
    struct ItemSlot {
        TClipPtr mClip, mButtonClip, mCheckClip;
        TButtonPtr mButton;
    };
    struct BuyItemSlot {
        TClipPtr mClip, mIcon, mEnabled, mDisabled, mButtonClip, mCheckClip;
        TButtonPtr mButton;
        int miStep = -1;
        boost::shared_ptr<TBoardingHouseItemConfig> mConfig;
        boost::shared_ptr<TUpgrade> mStep;
    };
    // A depth band: the line from its "PointA" to its "PointB" child.
    struct Group {
        std::vector<boost::shared_ptr<Group> > mChildren;
        TClipPtr mClip, mPointA, mPointB;
    };
    typedef boost::shared_ptr<Item> ItemPtr;
    typedef boost::shared_ptr<ItemSlot> ItemSlotPtr;
    typedef boost::shared_ptr<BuyItemSlot> BuyItemSlotPtr;
    typedef boost::shared_ptr<Group> GroupPtr;

    enum { kStateNone = 0, kStateItemPanel = 2, kStateBuyPanel = 3 };

    // Empty when the panels cannot be built.
    static boost::shared_ptr<TBoardingHouseImpl> Create(const boost::shared_ptr<TBoardingHouseGame>& screen);
    // Leaves the current panel (its buttons go), then releases everything.
    ~TBoardingHouseImpl() override;
    bool BuildPanels(const boost::shared_ptr<TBoardingHouseImpl>& self,
                     const boost::shared_ptr<TBoardingHouseGame>& screen);

    // ---- The game interface ----
    boost::shared_ptr<TGameBase> GetOwner() override;
    boost::shared_ptr<TConfig> GetConfig() override;
    boost::shared_ptr<TPlayerCharacter> GetPlayer() override;
    boost::shared_ptr<TTutorial> GetTutorial() override { return mTutorial; }
    boost::shared_ptr<Kelm::TCommandManager> GetCommandList() override { return mCommands; }
    boost::shared_ptr<TElevator> GetElevator(unsigned index) override;
    void AddRequest(const std::string& name, const boost::shared_ptr<TRequest>& request) override;
    void OnFocusLost() override {}
    void Retry() override {}
    bool CanRetry() override { return false; }

    // ---- Frames and buttons ----
    void Update(float dt);
    void OnButton(const TButtonPtr& button);
    // Undoes the check switch the screen made before the call: the logic alone
    // decides which image a button shows.
    void OnCheckButton(const TButtonPtr& button);

    // ---- Panels ----
    void SetState(int state);
    void EnterItemPanel();
    void UpdateItemPanel(float dt);
    void LeaveItemPanel();
    void EnterBuyPanel();
    void UpdateBuyPanel(float dt);
    void LeaveBuyPanel();
    bool IsTutorialRunning() const;
    // Made at construction; skipped at once in endless mode, once anything is
    // bought, or while the points are below the cheapest open purchase.
    void StartTutorial(bool anyBought);
    // False when a running tutorial step waits for another button; a press that
    // counts moves the tutorial on.
    bool PassesTutorialGate(const TButtonPtr& button);

    // ---- The shop ----
    int GetPoints() const;
    void SetPoints(int points);
    TButtonPtr CreateButtonFromDescription(const std::string& name, const std::string& icon, const TClipPtr& clip);
    void DiscardButton(const TButtonPtr& button);
    TButtonPtr CreateItemButton(const ItemSlotPtr& slot, const ItemPtr& item);
    void RefreshItemPanel();
    void ScrollItems(int delta);
    void ScrollToFirstOpenPage();
    void OnItemPanelButton(const TButtonPtr& button);
    void FillBuySlots();
    void BuyItem(const TButtonPtr& button);
    void ResetPurchases();
    static bool IsBought(const ItemPtr& item);
    // Every existing item of the page that starts at miScroll is bought.
    bool IsPageBought() const;
    // The complete pages from the start (each with every item before it bought).
    int CountCompletedPages() const;

    // ---- Hints, previews, highlights ----
    // (lowest, highest) over the prices of 0 or more; (INT_MAX, INT_MIN) for none.
    static std::pair<int, int> GetPriceRange(const ItemPtr& item);
    void SetPriceText(const std::string& text, const TClipPtr& price);
    void ShowHintPanel(const std::string& titleId, const std::string& hintId, const Kelm::KelmVector2& anchor,
                       const std::string& priceText, int priceLevel, int arrow);
    void HideHintPanel();
    void UpdateItemHover();
    void UpdateBuyHover();
    void ShowBuyHint(const BuyItemSlotPtr& slot);
    void HighlightStep(const boost::shared_ptr<TUpgrade>& step);
    void UpdateHighlight(float dt);
    void UpdateGroupMask();
    void ApplyAllRecords();

    // ---- Progress and celebrations ----
    void UpdateProgressBar();
    std::string GetProgressTextId() const;
    void UpdateStars();
    void UpdateMinimumPrice();
    // A "LargeZoomPointEffect" at the point, updated by the frame until it ends;
    // empty without the template or its container.
    boost::shared_ptr<TPointEffect> CreatePointEffect(float x, float y);
    void ShowFirework(float x, float y, bool withSound);
    void CelebratePage();
    void CelebrateAllBought();

    // ---- Visitors and depth bands ----
    GroupPtr BuildGroup(const TClipPtr& clip, const GroupPtr& parent);
    static bool IsInFrontOfBand(const Kelm::KelmVector2& point, const GroupPtr& band);
    static bool ProjectsOntoSegment(const Kelm::KelmVector2& a, const Kelm::KelmVector2& b,
                                    const Kelm::KelmVector2& point);
    bool PlaceInBands(const std::vector<GroupPtr>& bands, const TClipPtr& clip);
    void UpdateDepthOrder(const TClipPtr& clip);
    void UpdateVisitors(float dt);
    bool HasRoomForVisitor() const;
    void CreateVisitors();

    // ---- What tests and the screen read ----
    int GetState() const { return mState; }
    int GetScroll() const { return miScroll; }
    void SetScroll(int scroll) { miScroll = scroll; }
    bool IsAllBought() const { return mbAllBought; }
    const std::vector<ItemPtr>& GetItems() const { return mItems; }
    const std::vector<ItemSlotPtr>& GetItemSlots() const { return mItemSlots; }
    const std::vector<BuyItemSlotPtr>& GetBuySlots() const { return mBuySlots; }
    const std::vector<GroupPtr>& GetBands() const { return mBands; }
    const std::vector<TClipPtr>& GetHighlights() const { return mHighlights; }
    const std::list<boost::shared_ptr<TPointEffect> >& GetEffects() const { return mEffects; }
    const std::vector<boost::shared_ptr<TBoardingHouseVisitor> >& GetVisitors() const { return mVisitors; }
    const ItemPtr& GetSelectedItem() const { return mSelectedItem; }
    const TClipPtr& GetItemHintPanel() const { return mItemHintPanel; }
    float GetHighlightTime() const { return mfHighlightTime; }
    boost::shared_ptr<TBoardingHouseGame> GetScreen() const { return mScreen.lock(); }
    boost::shared_ptr<Kelm::Scene> GetScene() const;

private:
    TBoardingHouseImpl() = default;
    boost::shared_ptr<TApplication> GetApplication() const;
    boost::shared_ptr<TGameProfile> GetProfile() const;
    TClipPtr FindObject(const std::string& path) const;
    void PlaySound(const std::string& id) const;
    void RefreshPlayAndBack();
    ItemPtr ItemAt(int index) const;

    boost::weak_ptr<TBoardingHouseGame> mScreen;
    boost::shared_ptr<TBoardingHouseConfig> mConfig;
    int mState = kStateNone;
    boost::shared_ptr<TTutorial> mTutorial;
    TButtonPtr mBuyButton, mBackButton, mPlayButton, mResetButton;
    std::vector<GroupPtr> mBands;
    TClipPtr mItemPanel, mItemHintPanel, mItemTapHintPanel, mBuyPanel;
    boost::shared_ptr<TUpgrade> mHighlightedStep;
    std::vector<TClipPtr> mHighlights;
    float mfHighlightTime = 0.0f;
    TButtonPtr mScrollLeftButton, mScrollRightButton;
    std::vector<ItemSlotPtr> mItemSlots;
    std::vector<ItemPtr> mItems;
    int miScroll = 0;
    ItemPtr mSelectedItem;
    std::vector<BuyItemSlotPtr> mBuySlots;
    std::vector<boost::shared_ptr<TBoardingHouseVisitor> > mVisitors;
    boost::shared_ptr<Kelm::TCommandManager> mCommands;
    std::list<boost::shared_ptr<TPointEffect> > mEffects;
    bool mbAllBought = false;
};
