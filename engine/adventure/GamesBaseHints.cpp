// The hint panel of the scene game logic: one text hint at a time in the
// game's hint popup, a panel-sized button that closes it on a click, a timed
// command that closes it when its time is over, four full-screen overlay
// buttons and the "MajorHint" screen.
#include <algorithm>

#include "engine/adventure/GamesBase.h"
#include "engine/adventure/Screens.h"
#include "engine/core/TextUtils.h"
#include "engine/graphics/ScreenInfo.h"
#include "engine/io/TextTable.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

namespace {

// The logical screen when no application describes one.
const int kDefaultWidth = 1024;
const int kDefaultHeight = 768;
// Seconds of display per character of an automatically timed hint, as a
// single-precision value: 50 characters give a little less than 6 seconds.
const float kSecondsPerCharacter = 0.12f;
const int kShortestHint = 3;
const int kLongestHint = 600;
const int kUntilClosed = 86400;

void LogicalScreen(float& width, float& height) {
    ScreenInfo info;
    if (GetScreenInfo(info) && info.width > 0 && info.height > 0) {
        width = static_cast<float>(info.width);
        height = static_cast<float>(info.height);
    } else {
        width = static_cast<float>(kDefaultWidth);
        height = static_cast<float>(kDefaultHeight);
    }
}

// An invisible button that takes clicks or lets them through.
void SetTakesClicksWhileHidden(ButtonEx* button, bool on) {
    button->SetHitTestableWhileHidden(on);
    button->SetMouseVisible(true);
}

int DisplayTimeOfText(const std::string& textId) {
    std::wstring text;
    if (!LookupText(textId, text)) text = WidenString(textId);
    const double seconds = static_cast<double>(text.size()) * static_cast<double>(kSecondsPerCharacter);
    if (seconds < kShortestHint) return kShortestHint;
    if (seconds > kLongestHint) return kLongestHint;
    return static_cast<int>(seconds);
}

}  // namespace

const boost::shared_ptr<ButtonEx>& GamesBase::GetHintOverlay(int n) const {
    switch (n) {
    case 1: return mOverlay1;
    case 2: return mOverlay2;
    case 3: return mOverlay3;
    default: return mOverlay4;
    }
}

float GamesBase::ShowHint(const std::string& textId, int displayTime, float fadeTime) {
    HintRequest request;
    request.textId = textId;
    request.displayTime = displayTime;
    request.fadeTime = fadeTime;
    return ShowHint(request);
}

float GamesBase::ShowHint(const std::string& textId, float fadeTime) {
    HintRequest request;
    request.textId = textId;
    request.fadeTime = fadeTime;
    return ShowHint(request);
}

float GamesBase::ShowHint(const HintRequest& request) {
    // The hint on screen asked for again: closed.
    if (mHintPopup && mHintPopup->NotExpired() && !request.textId.empty() &&
        request.textId == mHintPopup->GetTextId()) {
        HintRequest closing;
        closing.displayTime = request.displayTime;
        closing.fadeTime = request.fadeTime;
        return ShowHint(closing);
    }

    int displayTime = request.displayTime;
    if (displayTime == 0) displayTime = DisplayTimeOfText(request.textId);
    if (displayTime == -1) displayTime = kUntilClosed;

    CloseHintWindows();

    if (request.textId.empty()) {
        if (mHintPopup) mHintPopup->HideNow();
        return 0.0f;
    }

    bool shown = false;
    if (mHintBlocker && mHintBlocker->AreHintsBlocked()) {
        displayTime = 1;
    } else if (mHintPopup) {
        mHintPopup->SetBackgroundImage(request.backgroundImage);
        mHintPopup->SetFixedWidth(0.0f);
        mHintPopup->SetTextId(request.textId);
        // The end time counts with the fade time in force before this hint's.
        mHintPopup->Show(static_cast<float>(displayTime));
        mHintPopup->SetFadeTime(request.fadeTime);
        shown = true;
    }

    mPendingClose = AddPendingCommand([this] { CloseHintWindows(); }, 0.0f, static_cast<float>(displayTime));
    LayoutHintPanel();
    // The widgets first, so that the panel button of the very first hint
    // exists when it is made to take the closing click.
    PrepareHintWidgets(false);
    if (mPanelButton && shown) {
        mPanelButton->ResizeButton(static_cast<int>(mHintPanel.x), static_cast<int>(mHintPanel.y),
                                   static_cast<int>(mHintPanel.width), static_cast<int>(mHintPanel.height));
        SetTakesClicksWhileHidden(mPanelButton.get(), true);
        mPanelButton->SetClickCallback([this](Widget*) { CloseHintWindows(); });
    }
    mOnClose = request.onClose;
    return static_cast<float>(displayTime);
}

void GamesBase::CloseHintWindows() {
    if (mOverlay1) SetTakesClicksWhileHidden(mOverlay1.get(), false);
    if (mOverlay2) {
        SetTakesClicksWhileHidden(mOverlay2.get(), false);
        mOverlay2->SetClickCallback(boost::function<void(Widget*)>());
    }
    if (mHintPopup && mHintPopup->NotExpired()) mHintPopup->Hide(true);
    if (mPanelButton) {
        SetTakesClicksWhileHidden(mPanelButton.get(), false);
        mPanelButton->SetClickCallback(boost::function<void(Widget*)>());
    }
    if (mPendingClose) {
        // Forgotten first: the command may be the one running this.
        const boost::shared_ptr<TCommand> command = mPendingClose;
        mPendingClose.reset();
        CancelPendingCommand(command);
    }
    if (mOnClose) {
        // Taken out before it runs: it may show the next hint.
        const boost::function<void()> onClose = mOnClose;
        mOnClose.clear();
        onClose();
    }
    OnHintsClosed();
}

void GamesBase::LayoutHintPanel() {
    float width = 0.0f, height = 0.0f;
    LogicalScreen(width, height);
    if (mHintPopup) {
        const int panelWidth = std::max(static_cast<int>(mHintPopup->GetTextWidth()) + 20,
                                        static_cast<int>(width * 800.0f / 1024.0f));
        mHintPanel.x = width * 0.5f - static_cast<float>(panelWidth / 2);
        mHintPanel.y = 0.0f;
        mHintPanel.width = static_cast<float>(panelWidth);
        mHintPanel.height =
            static_cast<float>(static_cast<int>(mHintPopup->GetBoxHeight() + mHintPopup->GetLineHeight()));
    } else {
        // Just below the visible screen.
        mHintPanel.x = width * 0.5f - width * 100.0f / 1024.0f;
        mHintPanel.y = height;
        mHintPanel.width = width * 200.0f / 1024.0f;
        mHintPanel.height = height * 60.0f / 768.0f;
    }
}

void GamesBase::ReplaceButton(boost::shared_ptr<ButtonEx>& button) {
    if (button) ReleaseWidget(button.get());
    button = CreateButton(nullptr, nullptr, nullptr, 0);
}

void GamesBase::PrepareHintWidgets(bool buildAnew) {
    boost::shared_ptr<ButtonEx>* const order[] = {&mOverlay1, &mPanelButton, &mOverlay2, &mOverlay3, &mOverlay4};
    for (boost::shared_ptr<ButtonEx>* button : order)
        if (!*button || buildAnew) ReplaceButton(*button);

    float width = 0.0f, height = 0.0f;
    LogicalScreen(width, height);
    for (boost::shared_ptr<ButtonEx>* button : order) {
        ButtonEx& b = **button;
        if (button == &mPanelButton) {
            b.SetUseZoom(true);
            b.ResizeButton(static_cast<int>(mHintPanel.x), static_cast<int>(mHintPanel.y),
                           static_cast<int>(mHintPanel.width), static_cast<int>(mHintPanel.height));
        } else {
            b.ResizeButton(0, 0, static_cast<int>(width), static_cast<int>(height));
        }
        b.SetVisible(false);
        if (button == &mOverlay3) b.SetClickCallback([this](Widget*) { OnHintsClosed(); });
        if (mWidgetManager) mWidgetManager->BringToFront(&b);
    }

    // Without a screen list there is nowhere to register the screen: no screen,
    // rather than an unregistered one set up again on every hint.
    if (!mMajorHint && mScreenList) {
        const boost::shared_ptr<cScreen> screen =
            AddScreen(boost::shared_ptr<cScreen>(new cFadingSceneScreen), "MajorHint");
        mMajorHint = boost::dynamic_pointer_cast<cFadingSceneScreen>(screen);
    }
    if (mMajorHint) {
        mMajorHint->Init();
        if (mScreenList) mScreenList->RaiseAll();
    }
    if (mHintBlocker) mHintBlocker->OnHintWidgetsPrepared();
}

}  // namespace Kelm
