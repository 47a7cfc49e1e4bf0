#pragma once
// The screen the game shows until its menus exist: the caption, and a few
// controls to try: a button with a hint and a hover cursor, a disabled one, a
// round one that only its disc answers (alpha hit mask), a turned one, and an
// edit field. Pressing Enter in the field shows its text.
//
// The demo has no image or font resources yet: its shapes are drawn from plain
// rectangles and, without "FONT_DEFAULT", a stand-in font draws each character
// as a block.
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/shell/ButtonEx.h"
#include "engine/shell/ButtonListener.h"
#include "engine/shell/EditWidget.h"
#include "engine/shell/HintPopup.h"
#include "engine/shell/Widget.h"

namespace Kelm {
class Font;
}

class StandInScreen : public Kelm::Widget,
                      public Kelm::ButtonListener,
                      public Kelm::EditListener,
                      public Kelm::HintOwner {
public:
    enum ControlId { kHelloButton = 1, kDisabledButton = 2, kRoundButton = 3, kTurnedButton = 4, kNameField = 5 };
    // The hint text id of the hello button.
    static const char* const kHelloHintId;

    StandInScreen();
    ~StandInScreen() override;

    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;
    // The hint box, over the controls.
    void DrawOverlay(Kelm::Graphics* g) override;

    void ButtonDepress(int id, int button) override;
    void EditWidgetText(int id, const std::wstring& text) override;
    boost::shared_ptr<Kelm::HintPopup> GetHintPopup() override { return mHint; }

    Kelm::ButtonEx* GetButton(int id);
    Kelm::EditWidget* GetNameField() { return mNameField.get(); }
    int GetClickCount(int id) const;
    // The last text entered with Enter.
    const std::wstring& GetEnteredText() const { return mEnteredText; }

private:
    Kelm::Font* mFont;  // FONT_DEFAULT, or the stand-in below
    std::unique_ptr<Kelm::Font> mStandInFont;
    boost::shared_ptr<Kelm::HintPopup> mHint;
    boost::shared_ptr<Kelm::ButtonEx> mHelloButton;
    boost::shared_ptr<Kelm::ButtonEx> mDisabledButton;
    boost::shared_ptr<Kelm::ButtonEx> mRoundButton;
    boost::shared_ptr<Kelm::ButtonEx> mTurnedButton;
    boost::shared_ptr<Kelm::EditWidget> mNameField;
    int mClicks[5] = {0, 0, 0, 0, 0};
    std::wstring mEnteredText;
};
