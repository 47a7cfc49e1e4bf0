/*
 * Builds a column of row buttons and three action buttons, and keeps their look in step with the
 * stored profiles. Refresh copies the names and the current player into members, ShowRows turns
 * those members into labels, frames and enabled states, and Draw adds the backdrop and texts. A
 * release in ButtonDepress leads to one of the actions or to Choose; an action that has changed
 * the profiles ends in Refresh. Update catches changes made elsewhere by comparing the current
 * profile's address with the one last read.
 */
#include "engine/demo/StandInPlayersPanel.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInWidgets.h"
#include "engine/graphics/Graphics.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"

using namespace Kelm;

namespace {

const int kPanelWidth = 236;
const int kPanelHeight = 318;
// Ten rows of 22 from 34 end at 254, above the buttons at 262. An eleventh would run into them, so
// these values and kMaxProfiles have to change together.
const int kRowTop = 34;
const int kRowHeight = 22;
const int kButtonTop = 262;
const int kButtonWidth = 74;
const int kMargin = 6;
const int kButtonHeight = 26;

const Color kTextColor(255, 255, 255);
const Color kCurrentColor(255, 220, 120);
const Color kStatusColor(255, 170, 150);
const Color kDisabledColor(130, 140, 170);

// The drawn look of a button without pictures: light text, a dark blue face.
void UsePanelLooks(ButtonEx& button) {
    button.SetFont(StandInFont());
    button.SetColor(0, kTextColor);
    button.SetColor(1, Color(255, 240, 170));
    button.SetColor(2, Color(20, 26, 50));
    button.SetColor(3, Color(150, 170, 220));
    button.SetColor(4, Color(40, 50, 90));
    button.SetColor(5, Color(60, 76, 130));
}

// A button without pictures has no disabled look of its own: its label dims.
void Enable(ButtonEx& button, bool on) {
    button.SetDisabled(!on);
    button.SetColor(0, on ? kTextColor : kDisabledColor);
}

}  // namespace

// All kMaxProfiles rows are made here, hidden; ShowRows later only fills and shows them. Refresh
// has to come last, because it reaches the Select and Delete buttons through ShowRows.
StandInPlayersPanel::StandInPlayersPanel(const NameSource& typedName, ButtonListener* pressListener)
    : mTypedName(typedName), mPressListener(pressListener) {
    Resize(8.0f, 214.0f, kPanelWidth, kPanelHeight);
    for (int row = 0; row < kMaxProfiles; ++row) {
        // The id carries the row: row 3 gets 13, and ButtonDepress subtracts kFirstRow to find the
        // name again.
        boost::shared_ptr<ButtonEx> b(new ButtonEx(kFirstRow + row, this));
        UsePanelLooks(*b);
        b->SetLabelAlignment(ButtonWidget::kLabelLeft);
        b->ResizeButton(kMargin, kRowTop + row * kRowHeight, kPanelWidth - 2 * kMargin, kRowHeight - 2);
        b->SetVisible(false);
        // The panel is handed a plain pointer; mRows holds the owning one.
        AddWidget(b.get());
        mRows.push_back(b);
    }
    // (236 - 12 - 222) / 2 gives 1, so the buttons start at 6, 81 and 156 and the last ends at
    // 230, one margin short of the edge.
    const int gap = (kPanelWidth - 2 * kMargin - 3 * kButtonWidth) / 2;
    mNewButton = MakeButton(kNewButton, kTextPlayersNew, kMargin, kButtonTop, kButtonWidth);
    mSelectButton =
        MakeButton(kSelectButton, kTextPlayersSelect, kMargin + kButtonWidth + gap, kButtonTop, kButtonWidth);
    mDeleteButton =
        MakeButton(kDeleteButton, kTextPlayersDelete, kMargin + 2 * (kButtonWidth + gap), kButtonTop, kButtonWidth);
    Refresh();
}

StandInPlayersPanel::~StandInPlayersPanel() {
    // The controls leave the panel as they go.
    mRows.clear();
    mNewButton.reset();
    mSelectButton.reset();
    mDeleteButton.reset();
}

boost::shared_ptr<ButtonEx> StandInPlayersPanel::MakeButton(int id, const char* textId, int x, int y, int width) {
    boost::shared_ptr<ButtonEx> b(new ButtonEx(id, this));
    UsePanelLooks(*b);
    b->SetLabel(StandInText(textId));
    b->ResizeButton(x, y, width, kButtonHeight);
    AddWidget(b.get());
    return b;
}

ButtonEx* StandInPlayersPanel::GetButton(int id) {
    switch (id) {
        case kNewButton:
            return mNewButton.get();
        case kSelectButton:
            return mSelectButton.get();
        case kDeleteButton:
            return mDeleteButton.get();
        default:
            break;
    }
    // An id between the buttons and the rows gives a negative row, such as -6 for 4, and so null.
    const int row = id - kFirstRow;
    return row >= 0 && row < static_cast<int>(mRows.size()) ? mRows[row].get() : nullptr;
}

// Leaves mStatus alone, so a message set by Fail stays on the panel.
void StandInPlayersPanel::Refresh() {
    mNames.clear();
    if (const boost::shared_ptr<ProfileManager> profiles = GetProfileManager()) {
        for (int i = 0; i < profiles->GetProfileCount(); ++i) {
            std::wstring name;
            // A profile whose name cannot be read is skipped, so a row is an index into mNames and
            // may differ from the manager's index.
            if (profiles->GetProfileName(i, name)) mNames.push_back(name);
        }
    }
    const boost::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    mShownProfile = current.get();
    mCurrent = current ? current->m_Name : std::wstring();
    // The choice survives as long as its name is still stored; otherwise it falls back to the
    // current player, or to nothing when there is none.
    if (std::find(mNames.begin(), mNames.end(), mChosen) == mNames.end()) mChosen = mCurrent;
    ShowRows();
}

void StandInPlayersPanel::ShowRows() {
    for (size_t row = 0; row < mRows.size(); ++row) {
        ButtonEx& b = *mRows[row];
        const bool listed = row < mNames.size();
        b.SetVisible(listed);
        b.SetDisabled(!listed);
        if (!listed) continue;
        const std::wstring& name = mNames[row];
        const bool current = !mCurrent.empty() && name == mCurrent;
        // The current player is marked; the chosen one has a face.
        b.SetLabel((current ? L" * " : L"   ") + name);
        b.SetColor(0, current ? kCurrentColor : kTextColor);
        b.SetNoFrame(name != mChosen);
    }
    // Select needs a choice other than the current player. Delete acts on the current player
    // whatever is chosen, so it needs only that one.
    Enable(*mSelectButton, !mChosen.empty() && mChosen != mCurrent);
    Enable(*mDeleteButton, !mCurrent.empty());
    SetDirty();
}

void StandInPlayersPanel::Fail(const char* textId) {
    mStatus = StandInText(textId);
    Refresh();
}

void StandInPlayersPanel::Choose(const std::wstring& name) {
    if (std::find(mNames.begin(), mNames.end(), name) == mNames.end()) return;
    mChosen = name;
    mStatus.clear();
    ShowRows();
}

bool StandInPlayersPanel::NewPlayer() {
    const std::wstring name = mTypedName ? mTypedName() : std::wstring();
    // True for an empty name as well as for one of spaces only. A name that passes is used as
    // typed, outer spaces included.
    if (name.find_first_not_of(L' ') == std::wstring::npos) {
        Fail(kTextPlayersNeedName);
        return false;
    }
    // The player leaving keeps this run's volumes and cursor choice. A failed
    // creation selects nothing, so they stay current.
    SaveCurrentProfile();
    if (!CreateAndSelectProfile(name)) {
        Fail(kTextPlayersCannotCreate);
        return false;
    }
    // Remembered at once, not only at quit.
    SaveCurrentProfile();
    // Set before Refresh, which keeps the choice only if the new name is now in the list.
    mChosen = name;
    mStatus.clear();
    Refresh();
    return true;
}

bool StandInPlayersPanel::SelectChosen() {
    const boost::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    // Asks for the live profile, since mCurrent can lag behind until the next Update. Nothing to
    // select is no failure, so no status line is set.
    if (mChosen.empty() || (current && current->m_Name == mChosen)) return false;
    SaveCurrentProfile();
    // A player whose file does not read stays unselected; the current one stays.
    if (!LoadAndSelectProfile(mChosen)) {
        Fail(kTextPlayersCannotSelect);
        return false;
    }
    SaveCurrentProfile();
    mStatus.clear();
    Refresh();
    return true;
}

bool StandInPlayersPanel::DeleteCurrent() {
    // This copy keeps the profile alive while its name is in use and the current one is being
    // cleared.
    const boost::shared_ptr<PlayerProfile> current = GetCurrentPlayerProfile();
    if (!current) return false;
    // The profile list's order: delete the current player, then select none.
    const bool deleted = DeletePlayerProfile(current->m_Name);
    SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>());
    if (!deleted) {
        Fail(kTextPlayersCannotDelete);
        return false;
    }
    mStatus.clear();
    // If the deleted player was also the chosen one, the choice becomes empty here and Select and
    // Delete are both disabled until a row is clicked.
    Refresh();
    return true;
}

void StandInPlayersPanel::ButtonPress(int id, int button, int clicks) {
    if (mPressListener) mPressListener->ButtonPress(id, button, clicks);
}

// Actions run on the release; the press has already gone to the listener.
void StandInPlayersPanel::ButtonDepress(int id, int /*button*/) {
    if (id == kNewButton)
        NewPlayer();
    else if (id == kSelectButton)
        SelectChosen();
    else if (id == kDeleteButton)
        DeleteCurrent();
    else if (id >= kFirstRow && id - kFirstRow < static_cast<int>(mNames.size()))
        Choose(mNames[id - kFirstRow]);
}

void StandInPlayersPanel::Update(float /*step*/) {
    // Refresh stores the new address, so one change causes one reload and not one per step.
    if (GetCurrentPlayerProfile().get() != mShownProfile) Refresh();
}

void StandInPlayersPanel::Draw(Graphics* g) {
    Widget::Draw(g);
    const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
    g->SetColor(20, 28, 56, 200);
    g->FillRectViaTransform(0.0f, 0.0f, w, h);
    g->SetColor(255, 235, 150, 255);
    g->DrawRect(0.0f, 0.0f, w - 1.0f, h - 1.0f);
    g->SetFont(StandInFont());
    DrawText(g, StandInText(kTextPlayersTitle), w * 0.5f, 24.0f, Graphics::kAlignCenter, kTextColor);
    if (mNames.empty())
        DrawText(g, StandInText(kTextPlayersNone), w * 0.5f, kRowTop + 16.0f, Graphics::kAlignCenter, kTextColor);
    // The line goes at y 312, under the buttons that end at 288 and inside the height of 318.
    if (!mStatus.empty())
        DrawText(g, mStatus, w * 0.5f, kButtonTop + kButtonHeight + 24.0f, Graphics::kAlignCenter, kStatusColor, 0.75f);
}
