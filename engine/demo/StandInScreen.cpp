/*
 * Lays out the title screen's controls, answers their clicks and draws the texts and pictures
 * around them. The buttons report to this object: ButtonPress gives sound and sparks, and
 * ButtonDepress opens a screen, shows the notes, quits or just counts. The name field feeds both
 * the welcome line, through EditWidgetText, and the players panel, which reads the field when it
 * needs a name. Update moves the hint, stars and effects on, Draw paints the base, and DrawOverlay
 * paints the effects and the hint above the controls. Each control is owned by a member here and
 * is only lent to the widget tree.
 */
#include "engine/demo/StandInScreen.h"

#include <algorithm>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/widgets/WidgetManager.h"
#include "engine/adventure/LocationNotebook.h"
#include "engine/demo/StandInAdventureScreen.h"
#include "engine/demo/StandInGameScreen.h"
#include "engine/demo/StandInLayoutScreen.h"
#include "engine/demo/StandInOverlays.h"
#include "engine/demo/StandInPlayersPanel.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInScreenList.h"
#include "engine/demo/StandInStars.h"
#include "engine/demo/StandInWidgets.h"

using namespace Kelm;

namespace {

const float kTurnDegrees = 30.0f;
// Width and height of the round button, which is sized to its picture so that face and hit mask
// cover the same square.
const int kDiscSize = 96;  // the round button's picture

const Color kCaptionColor(255, 255, 255);
const Color kSoftTextColor(255, 240, 200);

// The pictures of the format samples, with what each shows.
struct FormatSample {
    // A resource id, or a plain path in the case of the missing file.
    const char* image;
    // Drawn as it stands, not looked up in the text tables.
    const wchar_t* label;
};
const FormatSample kFormatSamples[] = {
    {kImageDemoPng, L"PNG"},
    {kImageDemoJpeg, L"JPEG + mask"},
    {kImageDemoTga, L"TGA"},
    {kImageDemoGif, L"GIF"},
    {kImageDemoMissingPath, L"missing file"},
};

// The text with its one "%s" replaced by the value.
std::wstring Fill(std::wstring text, const std::wstring& value) {
    // Only the first "%s" is replaced: "Hello %s!" with "Ann" gives "Hello Ann!". A text without
    // one comes back unchanged, and a "%s" inside the value is not expanded again.
    const size_t at = text.find(L"%s");
    if (at != std::wstring::npos) text.replace(at, 2, value);
    return text;
}

}  // namespace

// The font comes first because the hint setup and several controls below use it. The star offsets
// of -288 and 288 lie 48 beyond the banner, which reaches 240 to either side of the centre.
StandInScreen::StandInScreen()
    : mFont(StandInFont()), mHint(new HintPopup), mStars(new StandInStars(-288.0f, 288.0f, 88.0f)) {
    // This screen shows hints, in the font it draws them with.
    HintPopup::SetHintFont(mFont);
    mHint->SetFadeTime(0.25f);

    mPlayButton.reset(new ButtonEx(kPlayButton, this));
    UseTitleButtonLooks(*mPlayButton, 448, 236);
    mPlayButton->SetLabel(StandInText(kTextPlay));
    // Of the buttons set up here, only Play gets a hint; this screen is named as its owner because
    // it keeps mHint and draws it.
    mPlayButton->SetHintOwner(this);
    mPlayButton->SetHintTextId(kTextPlayHint);
    mPlayButton->SetHoverCursor(ICursorManager::kOpenHandCursor);

    mDisabledButton.reset(new ButtonEx(kDisabledButton, this));
    UseTitleButtonLooks(*mDisabledButton, 448, 296);
    mDisabledButton->SetLabel(StandInText(kTextTrophies));
    mDisabledButton->SetDisabled(true);

    mQuitButton.reset(new ButtonEx(kQuitButton, this));
    UseTitleButtonLooks(*mQuitButton, 448, 356);
    mQuitButton->SetLabel(StandInText(kTextQuit));
    mQuitButton->SetHoverCursor(ICursorManager::kHandCursor);

    mLayoutButton.reset(new ButtonEx(kLayoutButton, this));
    UseTitleButtonLooks(*mLayoutButton, 660, 376);
    mLayoutButton->SetLabel(StandInText(kTextLayouts));
    mLayoutButton->SetHoverCursor(ICursorManager::kHandCursor);

    mAdventureButton.reset(new ButtonEx(kAdventureButton, this));
    UseTitleButtonLooks(*mAdventureButton, 660, 492);
    mAdventureButton->SetLabel(StandInText(kTextAdventure));
    mAdventureButton->SetHoverCursor(ICursorManager::kHandCursor);

    mRoundButton.reset(new ButtonEx(kRoundButton, this));
    mRoundButton->SetImages(kImageTitleRound, kImageTitleRoundOver, std::string(), std::string());
    mRoundButton->SetFont(mFont);
    mRoundButton->SetColor(0, Color(255, 255, 255));
    mRoundButton->SetColor(1, Color(255, 240, 170));
    mRoundButton->SetLabel(StandInText(kTextOk));
    mRoundButton->ResizeButton(250, 252, kDiscSize, kDiscSize);
    // The picture is a disc in a square, so the mask keeps clicks in the empty corners from
    // counting.
    mRoundButton->SetHitMaskImage(kImageTitleRound);
    mRoundButton->SetUseHitMask(true);
    mRoundButton->SetHoverCursor(ICursorManager::kHandCursor);

    mTurnedButton.reset(new StandInTurnedButton(kTurnedButton, this, kTurnDegrees));
    UseTitleButtonLooks(*mTurnedButton, 660, 276);
    // This button takes its text through its own call and not through SetLabel, as the label has
    // to turn with the face.
    mTurnedButton->SetTurnedLabel(StandInText(kTextContinue));
    mTurnedButton->SetHoverCursor(ICursorManager::kHandCursor);

    mNameField.reset(new EditWidget(kNameField, this));
    mNameField->SetFont(mFont);
    // Light text on a dark field: the font's glyphs carry a dark outline.
    mNameField->SetColor(0, Color(30, 40, 80));     // background
    mNameField->SetColor(1, Color(255, 235, 150));  // outline
    mNameField->SetColor(2, Color(255, 255, 255));  // text
    mNameField->SetColor(3, Color(255, 235, 150));  // selection and caret
    mNameField->SetColor(4, Color(30, 40, 80));     // selected text
    // Limits the welcome line and the name of a new player alike, since both come from this field.
    mNameField->SetMaxChars(24);
    mNameField->Resize(392, 436, 240, 28);

    AddWidget(mPlayButton.get());
    AddWidget(mDisabledButton.get());
    AddWidget(mQuitButton.get());
    AddWidget(mLayoutButton.get());
    AddWidget(mRoundButton.get());
    AddWidget(mTurnedButton.get());
    AddWidget(mNameField.get());

    mNotesButton.reset(new ButtonEx(kNotesButton, this));
    UseTitleButtonLooks(*mNotesButton, 660, 436);
    mNotesButton->SetLabel(StandInText(kTextNotes));
    mNotesButton->SetHoverCursor(ICursorManager::kHandCursor);
    AddWidget(mNotesButton.get());
    // The screens added from above the engine, in a column right of Layouts.
    const std::vector<StandInExtraScreen>& extras = GetStandInScreens();
    for (size_t i = 0; i < extras.size(); ++i) {
        // The id is the first extra id plus the position in the list, and ButtonDepress uses that
        // position to look the entry up again. The list must therefore keep its order while this
        // screen lives.
        const boost::shared_ptr<ButtonEx> button(new ButtonEx(kFirstExtraButton + static_cast<int>(i), this));
        // Steps of 60 put the first three buttons at y 376, 436 and 496.
        UseTitleButtonLooks(*button, 820, 376 + 60 * static_cast<int>(i));
        button->SetLabel(extras[i].label);
        button->SetHoverCursor(ICursorManager::kHandCursor);
        AddWidget(button.get());
        mExtraButtons.push_back(button);
    }
    // The field is read at each call, so New takes what it holds at that moment and not
    // mEnteredText. Passing this screen as the listener gives the panel's buttons the same click
    // sound and sparks.
    mPlayers.reset(new StandInPlayersPanel([this] { return mNameField->GetText(); }, this));
    AddWidget(mPlayers.get());
    mOverlays.reset(new StandInOverlays(this));
    AddWidget(mOverlays.get());
    AddWidget(mAdventureButton.get());
}

StandInScreen::~StandInScreen() {
    // Cleared only while it is still this screen's font, so that a font set by another screen in
    // the meantime is kept.
    if (HintPopup::GetHintFont() == mFont) HintPopup::SetHintFont(nullptr);
    // The controls go first; they leave this screen as they go.
    mPlayButton.reset();
    mDisabledButton.reset();
    mQuitButton.reset();
    mLayoutButton.reset();
    mRoundButton.reset();
    mTurnedButton.reset();
    mNameField.reset();
    mNotesButton.reset();
    mPlayers.reset();
    mOverlays.reset();
    mAdventureButton.reset();
    mExtraButtons.clear();
}

// Appends to both lists, so entries the caller already has are kept.
void StandInScreen::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    groups.push_back(kGroupTitleScreen);
    atlasSets.push_back(kAtlasSetTitle);
}

void StandInScreen::OnScreenActivated() { PlayMusicSet(kMusicSetMenu); }

ButtonEx* StandInScreen::GetButton(int id) {
    switch (id) {
        case kPlayButton: return mPlayButton.get();
        case kDisabledButton: return mDisabledButton.get();
        case kQuitButton: return mQuitButton.get();
        case kRoundButton: return mRoundButton.get();
        case kTurnedButton: return mTurnedButton.get();
        case kLayoutButton: return mLayoutButton.get();
        case kNotesButton: return mNotesButton.get();
        case kAdventureButton: return mAdventureButton.get();
        default: {
            // A smaller id wraps to a huge number in this cast; the comparison of the ids
            // themselves in the next line is what rejects it.
            const size_t extra = static_cast<size_t>(id - kFirstExtraButton);
            return id >= kFirstExtraButton && extra < mExtraButtons.size() ? mExtraButtons[extra].get() : nullptr;
        }
    }
}

// Ids start at 1 and slots at 0, so id 1 reads slot 0. An id outside 1 to kNameField gives 0 and
// never touches the array.
int StandInScreen::GetClickCount(int id) const { return id >= 1 && id <= kNameField ? mClicks[id - 1] : 0; }

// The id has to stay unused: the players panel hands its presses on to this method, and it numbers
// its own controls from 1 as well.
void StandInScreen::ButtonPress(int /*id*/, int /*button*/, int /*clicks*/) {
    PlayClickSound();
    // On the press, so that a button that leaves the screen still shows it.
    mEffects.FireAtPointer(*this, kParticleSparks);
}

// The buttons that open the layouts, notes, adventure and extra screens return early and are not
// counted. The rest are counted first, then Play and Quit act.
void StandInScreen::ButtonDepress(int id, int /*button*/) {
    if (id == kLayoutButton) {
        if (const boost::shared_ptr<KelmAppBase> app = GetApp())
            app->PushScreen(boost::shared_ptr<Widget>(new StandInLayoutScreen), false);
        return;
    }
    if (id == kNotesButton) {
        mOverlays->ShowNotes();
        return;
    }
    if (id == kAdventureButton) {
        if (const boost::shared_ptr<KelmAppBase> app = GetApp())
            app->PushScreen(boost::shared_ptr<Widget>(new StandInAdventureScreen), false);
        return;
    }
    if (id >= kFirstExtraButton) {
        const std::vector<StandInExtraScreen>& extras = GetStandInScreens();
        const size_t extra = static_cast<size_t>(id - kFirstExtraButton);
        const boost::shared_ptr<KelmAppBase> app = GetApp();
        // An entry without a create function does nothing, and one whose function returns null
        // pushes no screen.
        if (!app || extra >= extras.size() || !extras[extra].create) return;
        if (const boost::shared_ptr<Widget> screen = extras[extra].create()) app->PushScreen(screen, false);
        return;
    }
    if (id < 1 || id > kNameField) return;
    // Counted before the app is looked up, so clicks are recorded even when there is no app to act
    // on.
    ++mClicks[id - 1];
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    if (!app) return;
    if (id == kPlayButton)
        app->PushScreen(boost::shared_ptr<Widget>(new StandInGameScreen), false);
    else if (id == kQuitButton)
        app->Quit();
}

void StandInScreen::EditWidgetText(int /*id*/, const std::wstring& text) {
    // An empty text takes the welcome line away again, as DrawStatus skips it.
    mEnteredText = text;
    SetDirty();
}

void StandInScreen::Update(float step) {
    mHint->AddTime(step);
    mStars->Update(step);
    mEffects.Update(step);
}

// ---- Drawing ----

void StandInScreen::Draw(Graphics* g) {
    Widget::Draw(g);
    DrawImageStretched(g, kImageTitleBackground, 0.0f, 0.0f, static_cast<float>(GetWidth()),
                       static_cast<float>(GetHeight()));
    // The overlay pass is asked for only while there is a hint or an effect to show. It has to be
    // asked for again in every Draw that needs it.
    if ((mHint->IsShown() && mHint->NotExpired()) || mEffects.IsRunning()) DrawOverlayLater(1);
    g->SetFont(mFont);
    DrawTitle(g);
    DrawStatus(g);
    DrawFormatSamples(g);
    DrawDiscovered(g);
}

void StandInScreen::DrawDiscovered(Graphics* g) {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    const LocationNotebook* notebook = app ? app->GetNotebook() : nullptr;
    // Without an app or a notebook the line is left out, rather than shown with zeros.
    if (notebook == nullptr) return;
    // With 3 places found out of 7 this gives "3 / 7", which Fill then puts into the translated
    // text.
    const std::wstring count = std::to_wstring(notebook->GetDiscoveredCount()) + L" / " +
                               std::to_wstring(notebook->GetLocations().size());
    DrawText(g, Fill(StandInText(kTextLocations), count), GetWidth() - 24.0f, 36.0f, Graphics::kAlignRight,
             kSoftTextColor);
}

void StandInScreen::DrawTitle(Graphics* g) {
    // The banner is stored turned in the atlas; it is drawn upright, three times
    // its size, with a turning star on each side.
    const float centre = GetWidth() * 0.5f;
    // Half of 480 is taken from the centre, so the banner stays in the middle at any screen width.
    DrawImageStretched(g, kImageTitleBanner, centre - 240.0f, 28.0f, 480.0f, 120.0f);
    // Set before each draw, because the centre follows the current width.
    mStars->SetOrigin(centre, 0.0f);
    mStars->Draw(g);
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    // The caption is the app's title and not a text looked up here; without an app it stays empty.
    const std::wstring caption = app ? app->GetTitle() : std::wstring();
    DrawText(g, caption, centre, 104.0f, Graphics::kAlignCenter, kCaptionColor, 2.0f);
    DrawText(g, StandInText(kTextSubtitle), centre, 188.0f, Graphics::kAlignCenter, kSoftTextColor);
}

void StandInScreen::DrawStatus(Graphics* g) {
    const float centre = GetWidth() * 0.5f;
    if (!mEnteredText.empty())
        DrawText(g, Fill(StandInText(kTextWelcome), mEnteredText), centre, 494.0f, Graphics::kAlignCenter, kCaptionColor);
    // With the texts "OK" and "Continue", two clicks on the round button and one on the turned one
    // read "OK: 2    Continue: 1".
    const std::wstring counts = StandInText(kTextOk) + L": " + std::to_wstring(GetClickCount(kRoundButton)) +
                                L"    " + StandInText(kTextContinue) + L": " +
                                std::to_wstring(GetClickCount(kTurnedButton));
    DrawText(g, counts, centre, 522.0f, Graphics::kAlignCenter, kSoftTextColor);
}

void StandInScreen::DrawFormatSamples(Graphics* g) {
    // Each picture on a panel, its format under it.
    const int count = static_cast<int>(sizeof kFormatSamples / sizeof kFormatSamples[0]);
    const float panel = 150.0f, gap = 30.0f, top = 548.0f;
    // Centres the whole row: five panels of 150 and four gaps of 30 take 870, so on a width of
    // 1024 the first starts at 77 and the last ends at 947.
    float x = (GetWidth() - (count * panel + (count - 1) * gap)) * 0.5f;
    for (const FormatSample& sample : kFormatSamples) {
        DrawImageStretched(g, kImageTitlePanel, x, top, panel, panel);
        // A margin of 15 on each side leaves a square of 120 for the picture inside its panel.
        DrawImageFitted(g, sample.image, x + 15.0f, top + 15.0f, panel - 30.0f, panel - 30.0f);
        DrawText(g, sample.label, x + panel * 0.5f, top + panel + 20.0f, Graphics::kAlignCenter, kCaptionColor);
        x += panel + gap;
    }
}

void StandInScreen::DrawOverlay(Graphics* g) {
    // Effects over the controls, under the hint.
    mEffects.Draw(g);
    Font* font = HintPopup::GetHintFont();
    // Checked again although Draw has checked it, because this pass also runs for effects alone.
    // It must follow the effects, or they would vanish whenever no hint is up.
    if (font == nullptr || !mHint->IsShown() || !mHint->NotExpired()) return;
    // Used only when the screen has no widget manager to ask for the pointer.
    float x = 312.0f, y = 250.0f;
    if (WidgetManager* m = GetWidgetManager()) {
        x = static_cast<float>(m->GetLastMouseX()) + 16.0f;
        y = static_cast<float>(m->GetLastMouseY()) + 20.0f;
    }
    // Pulls the box back from the right edge. On a width of 1024 a box of 200 may start at 812 at
    // most, so a pointer at 900 gives 916 and then 812. The next line does the same at the bottom.
    x = std::min(x, static_cast<float>(GetWidth()) - (mHint->GetBoxWidth() + 12.0f));
    y = std::min(y, static_cast<float>(GetHeight()) - (mHint->GetBoxHeight() + 8.0f));
    DrawHintBox(g, *mHint, font, x, y, Color(40, 50, 90), Color(255, 235, 150), Color(255, 255, 255));
}
