#pragma once
// A takeable object of the take-and-use scenes: it lies in the scene (state 0),
// sits in the inventory (1), hangs on the mouse cursor (2) or lies in an item
// slot (3; 4 only from saved archives). Each place has its own picture; the
// holder of an item (inventory or slot) is its container. Main thread only.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/adventure/BaseObject.h"
#include "engine/core/Color.h"

namespace Kelm {

class ItemContainer;
class TCommandManager;
class TImageExRenderable;

class Item : public BaseObject {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, Item& object, const unsigned int version);
public:
    enum State { kInScene = 0, kInInventory = 1, kOnCursor = 2, kInSlot = 3, kInSlotGui = 4, kNone = 5 };

    static boost::shared_ptr<Item> Create(const char* name, const char* parentPath,
                                          const boost::shared_ptr<Scene>& scene, const std::string& sceneImage,
                                          const std::string& inventoryImage, const std::string& slotImage,
                                          const std::string& pickSound, const std::string& dropSound);
    Item(const char* name, const char* parentPath, const boost::shared_ptr<Scene>& scene,
         const std::string& sceneImage, const std::string& inventoryImage, const std::string& slotImage,
         const std::string& pickSound, const std::string& dropSound);
    // The archive loaders' form: no pictures.
    Item();
    // Gives the custom cursor back, so that a destroyed held item leaves none.
    ~Item() override;

    TClipContent* Clone() override { return nullptr; }
    bool CreateWidget(bool recreate) override;
    void DrawObject(Graphics* g) override;
    void OnLeftDown() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    virtual void UpdateHitMask(bool use, int ignored);
    virtual void MoveWithEffects(float x, float y);

    void SetState(int state);
    bool ApplyStateImage(int state, bool convert);
    bool FitWidgetToIcon();
    void SetFiltering(bool on);
    void StopFrontEffect();
    void PlayPickSound();
    void PlayDropSound();

    int GetState() const { return mState; }
    boost::weak_ptr<ItemContainer> GetContainer() const { return mContainer; }
    void SetContainer(const boost::weak_ptr<ItemContainer>& c) { mContainer = c; }
    void ClearContainer() { mContainer.reset(); }
    bool IsInContainer() const { return !mContainer.expired(); }
    void SetType(const std::string& type) { mType = type; }
    const std::string& GetType() const { return mType; }
    void SetHoverTextSuppressed(bool on) { mHoverTextSuppressed = on; }
    // Hit-mask image ids of states 0 to 3.
    void SetHitMaskId(int state, const std::string& id) {
        if (state >= 0 && state < 4) mHitMaskIds[state] = id;
    }
    void SetGatherSound(const std::string& id) { mGatherSound = id; }
    const std::string& GetGatherSound() const { return mGatherSound; }
    void SetScales(float a, float b) { mScaleA = a; mScaleB = b; }
    void SetColour(const Color& c) { mColour = c; }
    void SetCreatorFlag(bool on) { mCreatorFlag = on; }
    bool GetCreatorFlag() const { return mCreatorFlag; }
    bool GetReservedItemFlag() const { return mReservedItemFlag; }
    void SetReservedItemFlag(bool on) { mReservedItemFlag = on; }
    void SetFrontEffect(const boost::shared_ptr<PFX::pfxParticleSystem>& e) { mFrontEffect = e; }
    void SetBackEffect(const boost::shared_ptr<PFX::pfxParticleSystem>& e) { mBackEffect = e; }
    const boost::shared_ptr<TImageExRenderable>& GetCurrentPicture() const { return mCurrentPicture; }

    // The application-wide filtering override: pictures filter whatever their state.
    static bool sFilteringOverride;

private:
    boost::shared_ptr<TImageExRenderable> mSlotPicture;
    boost::shared_ptr<TImageExRenderable> mInventoryPicture;
    boost::shared_ptr<TImageExRenderable> mScenePicture;
    boost::shared_ptr<PFX::pfxParticleSystem> mBackEffect;
    boost::shared_ptr<PFX::pfxParticleSystem> mFrontEffect;
    boost::shared_ptr<TImageExRenderable> mCurrentPicture;
    std::string mType;
    boost::weak_ptr<ItemContainer> mContainer;
    bool mHoverTextSuppressed = false;
    bool mReservedItemFlag = true;
    int mState = kNone;
    std::string mHitMaskIds[4];
    std::string mPickSound;
    std::string mDropSound;
    std::string mGatherSound;
    float mScaleA = 1.0f;
    float mScaleB = 1.0f;
    Color mColour{255, 255, 255, 255};
    boost::function<void(boost::shared_ptr<TTransformTree>, TCommandManager&)> mReservedCallback;

    void InitPicture();
};

}  // namespace Kelm
