#pragma once
// A hidden-objects scene's list of things to find: one entry per kind of
// object with how many the scene holds and how many were found, drawn as a
// translucent box of text columns ("pages") with finished kinds struck out.
// The take-and-use game makes lists while reading "HoItem" elements, holds
// them weakly by name, times each one and reports its result to the profile.
// Main thread only.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/scene/ClipContent.h"

namespace Kelm {

class Font;
class Image;
class Item;
class Scene;
class TakeUseGamesBase;

struct sHiddenType {
    std::wstring text;
    std::string key;
    int32_t total = 0;
    int32_t found = 0;
    std::wstring displayText;
    bool IsComplete() const { return found == total; }
};

struct sFloatingItem {
    boost::shared_ptr<Item> item;
    KelmVector2 position;
    int32_t value = 0;
};

struct sSizingItem {
    boost::shared_ptr<Item> item;
    int32_t a = 0;
    int32_t b = 0;
};

class HiddenObjectsList : public TRenderable {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, HiddenObjectsList& object, const unsigned int version);
public:
    // Empty without an owner; registered with the owner.
    static boost::shared_ptr<HiddenObjectsList> Create(const boost::shared_ptr<TakeUseGamesBase>& owner,
                                                       const std::string& name);
    HiddenObjectsList() = default;
    // A list of that name without an owner.
    explicit HiddenObjectsList(const std::string& name) : mName(name) {}
    HiddenObjectsList(const boost::shared_ptr<TakeUseGamesBase>& owner, const std::string& name);
    // An active list is first finished as not completed; then it leaves the owner's registry.
    ~HiddenObjectsList() override;
    HiddenObjectsList(const HiddenObjectsList&) = delete;
    HiddenObjectsList& operator=(const HiddenObjectsList&) = delete;

    TClipContent* Clone() override { return nullptr; }
    void Render(Graphics* g, const KelmMatrix3& world) override;

    // One more object of the kind named by the text id's application text.
    void AddObject(const std::string& textId, const std::string& key);
    void Activate();
    void Finish(bool completed);
    // Registered as "HiddenObjectsList::mSetActive".
    void mSetActive(bool visible) { mVisible = visible; }
    int GetPageCount() const;
    // The widest entry of the page; -1 for a page without entries or without a font.
    int GetPageWidth(int page) const;
    int GetTotalWidth() const;

    // One more object of the entry with that key found; false when none has it.
    bool MarkFound(const std::string& key);

    const std::string& GetName() const { return mName; }
    const std::vector<sHiddenType>& GetEntries() const { return mEntries; }
    int GetObjectCount() const { return mObjectCount; }
    bool IsActive() const { return mActive; }
    bool IsFinished() const { return mFinished; }
    bool IsVisible() const { return mVisible; }
    void SetEntriesPerPage(int n) { mEntriesPerPage = n < 1 ? 1 : n; }
    void SetColumnGap(int gap) { mColumnGap = gap; }
    void SetStrike(bool on, int offset) { mStrike = on; mStrikeOffset = offset; }
    void SetUseDoneColour(bool on) { mUseDoneColour = on; }
    void SetColours(const Color& text, const Color& done) { mTextColour = text; mDoneColour = done; }
    void SetShowCounts(bool on) { mShowCounts = on; }
    void SetBackground(bool on) { mBackground = on; }
    void SetMargin(float x, float y) { mMargin = KelmVector2(x, y); }
    void SetCompletionCallback(const boost::function<void()>& f) { mCompletion = f; }
    boost::shared_ptr<Scene> GetScene() const { return mScene.lock(); }
    std::vector<sFloatingItem>& GetFloatingItems() { return mFloatingItems; }
    std::vector<sSizingItem>& GetSizingItems() { return mSizingItems; }

    // Class-wide: the list font (not owned) and the strike image.
    static void SetListFont(Font* font) { sFont = font; }
    static Font* GetListFont() { return sFont; }
    static void SetStrikeImage(const boost::shared_ptr<Image>& image) { sStrikeImage = image; }

private:
    float TextWidth(const std::wstring& text) const;

    KelmVector2 mPosition;
    KelmVector2 mMargin{16.0f, 16.0f};
    std::vector<sHiddenType> mEntries;
    std::vector<sFloatingItem> mFloatingItems;
    std::vector<sSizingItem> mSizingItems;
    int32_t mObjectCount = 0;
    int32_t mReservedCount = 0;
    int32_t mEntriesPerPage = 99;
    int32_t mColumnGap = 0;
    int32_t mStrikeOffset = 0;
    bool mStrike = false;
    bool mUseDoneColour = false;
    bool mVisible = true;
    bool mActive = false;
    bool mFinished = false;
    bool mShowCounts = true;
    bool mBackground = true;
    boost::function<void()> mCompletion;
    std::string mReservedText;
    Color mTextColour{0, 0, 0, 255};
    Color mDoneColour{255, 255, 255, 255};
    std::string mName;
    boost::weak_ptr<TakeUseGamesBase> mOwner;
    boost::weak_ptr<HiddenObjectsList> mSelf;
    float mReservedValue = 0.0f;
    boost::weak_ptr<Scene> mScene;

    static Font* sFont;
    static boost::shared_ptr<Image> sStrikeImage;
};

}  // namespace Kelm
