#pragma once
// The title screen's players panel: the stored players with the current one
// marked, a click on a name chooses it, New makes a player of the name field's
// text and selects it, Select makes the chosen player current, and Delete
// deletes the current player and leaves none selected. Every change goes through
// the current-profile functions (engine/resources/CurrentProfile.h) in the order
// the game's profile list uses them, and is remembered in the settings at once.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"

class StandInPlayersPanel : public Kelm::Widget, public Kelm::ButtonListener {
public:
    enum ControlId { kNewButton = 1, kSelectButton = 2, kDeleteButton = 3, kFirstRow = 10 };
    // The name a new player gets (the name field's text).
    typedef boost::function<std::wstring()> NameSource;

    // Presses are handed on to pressListener (the screen's click and effects);
    // it must outlive the panel and may be null.
    StandInPlayersPanel(const NameSource& typedName, Kelm::ButtonListener* pressListener);
    ~StandInPlayersPanel() override;

    // Reads the stored names and the current player again.
    void Refresh();

    // The buttons' actions; false (with a line on the panel) when nothing changed.
    bool NewPlayer();
    bool SelectChosen();
    bool DeleteCurrent();
    // Chooses a listed name for Select.
    void Choose(const std::wstring& name);

    const std::vector<std::wstring>& GetNames() const { return mNames; }
    const std::wstring& GetChosen() const { return mChosen; }
    // The current player's name as shown; empty when none is selected.
    const std::wstring& GetShownCurrent() const { return mCurrent; }
    // The line under the buttons after an action that changed nothing.
    const std::wstring& GetStatus() const { return mStatus; }
    // kNewButton, kSelectButton, kDeleteButton, or kFirstRow + the row.
    Kelm::ButtonEx* GetButton(int id);

    using Kelm::ButtonListener::ButtonPress;
    void ButtonPress(int id, int button, int clicks) override;
    void ButtonDepress(int id, int button) override;
    // Follows a change of the current player made elsewhere.
    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;

private:
    boost::shared_ptr<Kelm::ButtonEx> MakeButton(int id, const char* textId, int x, int y, int width);
    void ShowRows();
    void Fail(const char* textId);

    NameSource mTypedName;
    Kelm::ButtonListener* mPressListener;  // not owned
    std::vector<boost::shared_ptr<Kelm::ButtonEx>> mRows;
    boost::shared_ptr<Kelm::ButtonEx> mNewButton;
    boost::shared_ptr<Kelm::ButtonEx> mSelectButton;
    boost::shared_ptr<Kelm::ButtonEx> mDeleteButton;
    std::vector<std::wstring> mNames;
    std::wstring mCurrent;
    std::wstring mChosen;
    std::wstring mStatus;
    // The current profile when the panel last read it; compared only.
    const void* mShownProfile = nullptr;
};
