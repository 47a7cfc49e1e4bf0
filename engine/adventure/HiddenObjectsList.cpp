/*
 * Collects the things to find, counts the finds and draws them in columns. AddObject builds the
 * entries, Activate starts a timed run, MarkFound raises the counts, and Finish ends the run and
 * reports it to the owning game. Nothing here calls Finish when the last object is found, so the
 * caller decides when a list is complete. The owner is held weakly and locked anew where it is
 * needed, while the font and the strike image are shared by all lists.
 */
#include "engine/adventure/HiddenObjectsList.h"

#include <algorithm>
#include <cstdio>

#include "engine/adventure/Item.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/io/TextTable.h"
#include "engine/scene/Scene.h"

namespace Kelm {

Font* HiddenObjectsList::sFont = nullptr;
boost::shared_ptr<Image> HiddenObjectsList::sStrikeImage;

namespace {
// A deleter that does nothing, for a shared pointer around an object already being destroyed. Such
// a pointer must not be kept beyond the call it is made for.
void NoDelete(HiddenObjectsList*) {}

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }
}  // namespace

HiddenObjectsList::HiddenObjectsList(const boost::shared_ptr<TakeUseGamesBase>& owner, const std::string& name)
    : mName(name), mOwner(owner) {}

// The self reference set here lets AddObject register the list again. A list built directly
// through a constructor has none, so AddObject skips that step.
boost::shared_ptr<HiddenObjectsList> HiddenObjectsList::Create(const boost::shared_ptr<TakeUseGamesBase>& owner,
                                                               const std::string& name) {
    if (!owner) return boost::shared_ptr<HiddenObjectsList>();
    boost::shared_ptr<HiddenObjectsList> list(new HiddenObjectsList(owner, name));
    list->mSelf = list;
    owner->RegisterHiddenObjectsList(list);
    return list;
}

HiddenObjectsList::~HiddenObjectsList() {
    if (mActive) Finish(false);
    // Our own registry entry has expired by now; the owner drops expired entries.
    if (const boost::shared_ptr<TakeUseGamesBase> owner = mOwner.lock())
        owner->UnregisterHiddenObjectsList(boost::shared_ptr<HiddenObjectsList>(this, NoDelete));
}

// Equal looked-up text means the same kind, even under different ids: three calls with one text
// give one entry with total 3. The key of the first call stays, so MarkFound has to be given that
// one.
void HiddenObjectsList::AddObject(const std::string& textId, const std::string& key) {
    const boost::shared_ptr<TakeUseGamesBase> owner = mOwner.lock();
    if (owner && !mSelf.expired()) owner->RegisterHiddenObjectsList(mSelf.lock());
    std::wstring text;
    if (!LookupText(textId, text)) text = Widen(textId);
    for (sHiddenType& entry : mEntries) {
        if (entry.text == text) {
            ++entry.total;
            ++mObjectCount;
            return;
        }
    }
    sHiddenType entry;
    entry.text = text;
    entry.key = key;
    entry.total = 1;
    mEntries.push_back(entry);
    ++mObjectCount;
}

bool HiddenObjectsList::MarkFound(const std::string& key) {
    for (sHiddenType& entry : mEntries) {
        // Full entries are passed over, so found cannot exceed total, which IsComplete's equality
        // test relies on. With total 2, a third call finds no room and returns false.
        if (entry.key != key || entry.found >= entry.total) continue;
        ++entry.found;
        return true;
    }
    return false;
}

// A completed list cannot be started again, but one ended by Finish(false) can. Without an owner
// the list still becomes active, only with no sound or timer.
void HiddenObjectsList::Activate() {
    if (mFinished) return;
    const boost::shared_ptr<TakeUseGamesBase> owner = mOwner.lock();
    if (mScene.expired() && owner && owner->GetCurrentSubGame()) mScene = owner->GetCurrentSubGame()->scene;
    mActive = true;
    if (!owner) return;
    owner->PlaySound(TakeUseGamesBase::kSoundHoFinish, 0, 1.0, 0, 0.0f, 0);
    owner->RestartTimer(mName.c_str());
}

// Meant to be called once per run: mActive is not tested, so each call with an owner reports to
// the profile. The state changes come first, so the callback already sees the list as inactive and
// finished.
void HiddenObjectsList::Finish(bool completed) {
    mActive = false;
    mFinished = completed;
    mScene.reset();
    boost::shared_ptr<TakeUseGamesBase> owner = mOwner.lock();
    if (completed && mCompletion) {
        if (owner) owner->SetHasActiveHoList(false);
        mCompletion();
    }
    owner = mOwner.lock();  // the callback may have let the game go
    if (!owner) return;
    if (completed) owner->PlaySound(TakeUseGamesBase::kSoundHoStart, 0, 1.0, 0, 0.0f, 0);
    owner->ReportToProfile(completed, owner->TakeTimer(mName.c_str()));
}

// Rounds up: with 99 entries per page, 99 entries give 197 / 99 = 1 page and 100 give 198 / 99 =
// 2. SetEntriesPerPage keeps the divisor at 1 or more.
int HiddenObjectsList::GetPageCount() const {
    return (mEntriesPerPage + static_cast<int>(mEntries.size()) - 1) / mEntriesPerPage;
}

float HiddenObjectsList::TextWidth(const std::wstring& text) const {
    float w = 0.0f;
    for (wchar_t c : text) w += sFont->CharWidth(c);
    return w;
}

int HiddenObjectsList::GetPageWidth(int page) const {
    float widest = -1.0f;
    if (!sFont || page < 0) return -1;
    // Cuts the last page short: with 10 per page and 25 entries, page 2 covers indices 20 to 24. A
    // page past the end measures nothing and yields -1.
    const size_t end = std::min(mEntries.size(), static_cast<size_t>(page + 1) * static_cast<size_t>(mEntriesPerPage));
    for (size_t i = static_cast<size_t>(page) * static_cast<size_t>(mEntriesPerPage); i < end; ++i) {
        float w = TextWidth(mEntries[i].text);
        // The count is measured as four characters whatever its real numbers.
        if (mShowCounts && mEntries[i].total > 1) w += TextWidth(L" 0/0");
        widest = std::max(widest, w);
    }
    return static_cast<int>(widest);
}

int HiddenObjectsList::GetTotalWidth() const {
    int total = 0;
    for (int p = 0; p < GetPageCount(); ++p) total += GetPageWidth(p);
    return total;
}

void HiddenObjectsList::Render(Graphics* g, const KelmMatrix3& world) {
    if (g && mVisible && mActive) {
        for (sHiddenType& entry : mEntries) {
            entry.displayText = entry.text;
            if (mShowCounts && entry.total > 1) {
                char counts[32];
                std::snprintf(counts, sizeof counts, " %d/%d", entry.found, entry.total);
                entry.displayText += Widen(counts);
            }
        }
        g->SetColor(0, 0, 0, 96);
        g->SetDrawMode(0);
        g->SetTintFlag(true);
        g->SetUseAlpha(true);
        g->SetPixelSnapping(false);
        g->SetFont(sFont);
        mPosition = world.GetTranslation();
        const float lineHeight = sFont ? sFont->GetHeight() : 0.0f;
        const int rows = std::min(static_cast<int>(mEntries.size()), static_cast<int>(mEntriesPerPage));
        if (mBackground) {
            // There is one gap fewer than there are columns. Column widths of 120 and 90, a gap of
            // 20 and margins of 16 give 210 + 20 + 32 = 262.
            const float w = static_cast<float>(GetTotalWidth() + (GetPageCount() - 1) * mColumnGap) + 2 * mMargin.x;
            g->FillRectViaTransform(mPosition.x, mPosition.y, w, lineHeight * rows + 2 * mMargin.y);
        }
        const float x0 = mPosition.x + mMargin.x;
        const float y0 = mPosition.y + (sFont ? sFont->GetAscent() - sFont->GetAscentPadding() : 0.0f) + mMargin.y;
        for (size_t i = 0; i < mEntries.size(); ++i) {
            const sHiddenType& entry = mEntries[i];
            // Entries fill one column downwards before the next begins: with 10 per page, index 12
            // lands in column 1, row 2.
            const int column = static_cast<int>(i) / mEntriesPerPage;
            const int row = static_cast<int>(i) % mEntriesPerPage;
            const float y = y0 + lineHeight * row;
            float x = x0;
            for (int k = 0; k < column; ++k) x += static_cast<float>(GetPageWidth(k) + mColumnGap);
            // Without a font the box and the strikes still draw.
            if (sFont) {
                g->SetColor(entry.IsComplete() && mUseDoneColour ? mDoneColour : mTextColour);
                g->DrawString(entry.displayText, x, y, Graphics::kAlignLeft);
            }
            if (entry.IsComplete() && mStrike && sStrikeImage) {
                const float w = sFont ? sFont->StringWidth(entry.displayText) : 0.0f;
                const float h = sStrikeImage->GetCelHeight();
                g->SetColor(255, 255, 255, 255);
                g->SetDrawMode(0);
                g->SetTintFlag(true);
                g->SetUseAlpha(true);
                g->SetFiltering(true);
                g->SetPixelSnapping(false);
                g->SetWrapMode(1);
                g->DrawImageStretched(sStrikeImage.get(), x, y - 12.0f + static_cast<float>(mStrikeOffset), w, h);
            }
        }
    }
    // These loops stand outside the test above, so the items are drawn for a hidden or inactive
    // list as well.
    for (const sSizingItem& s : mSizingItems)
        if (s.item) s.item->RenderInContainer(g);
    for (const sFloatingItem& f : mFloatingItems)
        if (f.item) f.item->RenderInContainer(g);
}

}  // namespace Kelm
