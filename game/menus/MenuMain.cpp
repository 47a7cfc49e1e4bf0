/*
 * Runs the title menu and steers the player through the dialogs that a missing or unfinished
 * profile calls for. LoadLayout fills in the name texts and goes on to SetupButtons, unless
 * unreadable profiles have to be reported first; SetDisabled(false) then makes up for the setup
 * and reads the profile again. Two flags carry state between these calls: mbButtonsSetUp limits
 * the setup to one run per Init, and mbLevelSelectionPending remembers a new game asked for
 * without a profile. The chosen mode is left for other screens in the application's mbEndlessMode
 * and mbNewGameStarted.
 */
#include "game/menus/MenuMain.h"

#include "engine/core/OSServices.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"
#include "engine/graphics/Font.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "engine/shell/IMainLoop.h"
#include "engine/sound/MusicInterface.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MenuCreateProfileDialog.h"
#include "game/menus/MenuDialogs.h"
#include "game/menus/MakeScreen.h"
#include "game/menus/MenuUtils.h"
#include "game/model/Application.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "game/model/SceneText.h"

using Kelm::Clip;

namespace {

// The largest x the right end of the centred profile name may reach before UpdateProfileName
// changes over to the "Right" objects.
const float kRightEdge = 1000.0f;
const char kPlatePath[] = "PIVOT_Animation00.Animation00.PIVOT_Player_info.Player_info.PIVOT_QX_player_info.";

// Null both for a missing object and for one whose content is not a text, so callers need a single
// test.
boost::shared_ptr<Kelm::TRenderableString> TextContent(const boost::shared_ptr<Clip>& object) {
    return object ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(object->GetContent())
                  : boost::shared_ptr<Kelm::TRenderableString>();
}

}  // namespace

boost::shared_ptr<TMenuBase> TMenuMain::Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout) {
    return MakeScreen<TMenuMain>(owner, layout);
}

bool TMenuMain::Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                     const std::string& layout) {
    const bool ok = TMenuBase::Init(self, owner, layout);
    // Cleared so that a screen initialised again goes through SetupButtons anew and does not act
    // on a click from its earlier life.
    mbLevelSelectionPending = false;
    mbButtonsSetUp = false;
    return ok;
}

void TMenuMain::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    // Both lists: a group without an atlas set of its name is no error.
    for (const char* group : {"Menu", "MainMenuBackground", "MenuSelectLevel", "MenuSelectLevelHQ"}) {
        groups.push_back(group);
        atlasSets.push_back(group);
    }
}

bool TMenuMain::IsProfileCurrent() const {
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    return profiles && profiles->GetCurrentProfile();
}

// False without a profile as well: there is nobody to ask yet, and the profile dialogs come first.
bool TMenuMain::NeedsDifficulty() const {
    const boost::shared_ptr<TGameProfile> profile = GameProfileOf(*this);
    return profile && !profile->IsDifficultySelected();
}

void TMenuMain::PlayMenuMusic() {
    if (const boost::shared_ptr<Kelm::MusicInterface> music = Kelm::GetMusicInterface()) music->PlayMusicSet("Menu");
}

void TMenuMain::LoadLayout() {
    TMenuBase::LoadLayout();
    // Before anything opens over the menu: it shows the same buttons behind a
    // notice as without one.
    HideLinkButtons();
    UpdateProfileName();
    UpdateWelcomeText();
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    if (profiles && !profiles->GetFailedNames().empty()) {
        if (const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this))
            manager->OpenScreenOnTop(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG);
        // SetupButtons is left out here, so mbButtonsSetUp stays false and the next
        // SetDisabled(false) runs the setup. The creation and difficulty dialogs therefore wait
        // until the report is done with.
        return;
    }
    SetupButtons();
}

void TMenuMain::SetupButtons() {
    if (mbButtonsSetUp) return;
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this);
    if (manager && profiles && profiles->GetProfileCount() == 0) {
        manager->OpenScreenOnTop(EMenuId::ID_CREATE_PROFILE);
        // The manager hands back its top screen as a base pointer. The cast makes sure that it is
        // the creation dialog before it is told that no profile exists.
        if (const boost::shared_ptr<TMenuCreateProfileDialog> dialog =
                boost::dynamic_pointer_cast<TMenuCreateProfileDialog>(manager->GetTopScreen()))
            dialog->OnNoProfile();
    }
    if (manager && IsProfileCurrent() && NeedsDifficulty())
        manager->OpenScreenOnTop(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG);
    PlayMenuMusic();
    const TButtonPtr newsletter = FindButton("NewsletterButton");
    const TButtonPtr newsletterLite = FindButton("NewsletterLiteButton");
    // Only a layout with both buttons needs a choice between them; with just one of them, its
    // visibility stays as the layout set it.
    if (newsletter && newsletterLite) {
        newsletter->SetVisible(true);
        newsletterLite->SetVisible(false);
    }
    HideLinkButtons();
    mbButtonsSetUp = true;
    // Comes last so that its notice lies above the dialogs opened earlier in this method.
    TellWhenNothingIsKept();
}

void TMenuMain::HideLinkButtons() {
    // Both only open a web address: where nothing can open one they would do
    // nothing, so they are not shown.
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (app && !app->CanOpenLinks())
        for (const char* links : {"MoreGamesButton", "ExtrasButton"})
            if (const TButtonPtr button = FindButton(links)) button->SetVisible(false);
}

// TakeNothingKeptNotice stands last in the test on purpose: without a manager to show the notice,
// the chain stops earlier and the notice is not taken.
void TMenuMain::TellWhenNothingIsKept() {
    const boost::shared_ptr<TProfileManager> profiles = ProfilesOf(*this);
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this);
    // Otherwise every change would be lost without a word (stderr alone said why).
    if (!profiles || !manager || !profiles->TakeNothingKeptNotice()) return;
    manager->OpenScreenOnTop(EMenuId::ID_CONFIRM_DIALOG);
    if (const boost::shared_ptr<TMenuConfirmDialog> notice =
            boost::dynamic_pointer_cast<TMenuConfirmDialog>(manager->GetTopScreen()))
        notice->SetQuestion(std::wstring(), MenuText("SETTINGS_NOT_KEPT"), MenuText("COMMON_OK"), std::wstring());
}

void TMenuMain::AddedToManager(Kelm::WidgetManager* manager) {
    TMenuBase::AddedToManager(manager);
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    if (app) app->mbEndlessMode = false;
    UpdateProfileName();
    UpdateWelcomeText();
    PlayMenuMusic();
    if (app) app->mbNewGameStarted = false;
}

void TMenuMain::SetDisabled(bool disabled) {
    Widget::SetDisabled(disabled);
    // The calls below work on objects of the layout and must not run before it is there.
    if (!IsLayoutLoaded()) return;
    UpdateProfileName();
    UpdateWelcomeText();
    if (disabled) return;
    SetupButtons();
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this);
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    // A new game was asked for without a profile, and the menu is enabled again. If a profile is
    // current by now the level selection follows, otherwise the request is dropped. This branch
    // leaves mbEndlessMode alone: the click that opened the chooser set it, and clearing it here
    // would turn an endless game into a normal one.
    if (mbLevelSelectionPending) {
        mbLevelSelectionPending = false;
        if (manager && IsProfileCurrent()) manager->ShowScreen(EMenuId::ID_SELECT_LEVEL);
    } else {
        if (app) {
            app->mbNewGameStarted = false;
            app->mbEndlessMode = false;
        }
        PlayMenuMusic();
    }
    // Asked once: the question SetupButtons opened may stand below its notice
    // that nothing is kept, where a second one would go over that notice.
    const auto asked = [&] {
        for (const TMenuManager::Entry& entry : manager->GetStack())
            if (entry.index == EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG) return true;
        return false;
    };
    // The manager is tested first because asked() walks its stack without a test of its own.
    if (manager && IsProfileCurrent() && NeedsDifficulty() && !asked())
        manager->OpenScreenOnTop(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG);
}

void TMenuMain::OnButtonClick(const TButtonPtr& button) {
    const boost::shared_ptr<TApplication> app = GetOwnerApplication();
    const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this);
    const std::string& name = button->mName;
    if (name == "NewGameButton" || name == "NewEndlessButton") {
        // Stored before the profile test, so that the mode is kept on both ways, straight to the
        // level selection or by way of the profile chooser.
        if (app) app->mbEndlessMode = name == "NewEndlessButton";
        if (!IsProfileCurrent()) {
            if (manager) manager->OpenScreenOnTop(EMenuId::ID_CHOOSE_PROFILE);
            mbLevelSelectionPending = true;
        } else if (manager) {
            manager->ShowScreen(EMenuId::ID_SELECT_LEVEL);
        }
        if (app) app->mbNewGameStarted = true;
    } else if (name == "NewsletterButton" || name == "NewsletterLiteButton") {
        if (const boost::shared_ptr<Kelm::IMainLoop> loop = Kelm::GetMainLoop()) loop->OpenNewsletter();
    } else if (name == "MoreGamesButton") {
        if (app) app->OpenLink(app->GetMoreGamesUrl());
    } else if (name == "ExtrasButton") {
        if (!app) return;
        // The callback is handed to the application itself. A shared pointer captured in it would
        // keep the application alive for as long as the callback exists; the weak one lets it go,
        // and a late answer then does nothing.
        const boost::weak_ptr<TApplication> weakApp = app;
        app->AskQuestion("EXTRAS_TITLE", "EXTRAS_MESSAGE", "EXTRAS_OK", "EXTRAS_CANCEL", [weakApp]() {
            if (const boost::shared_ptr<TApplication> a = weakApp.lock()) a->OpenLink(a->GetExtrasUrl());
        });
    }
}

std::string TMenuMain::RaisedGroupPath(const std::string& parentPath) {
    static const std::string kMarker = ".Buttons.";
    // For "Root.Buttons.Play.Icon" the marker is found at 4, the next dot after it ends "Play",
    // and the result is "Root.Buttons.Play". "Root.Buttons.Play" has no further dot and comes back
    // whole, while "Root.Buttons" lacks the marker's closing dot and gives an empty path.
    const size_t at = parentPath.find(kMarker);
    if (at == std::string::npos) return std::string();
    const size_t dot = parentPath.find('.', at + kMarker.size());
    return dot == std::string::npos ? parentPath : parentPath.substr(0, dot);
}

void TMenuMain::OnButtonEnter(const TButtonPtr& button) {
    const boost::shared_ptr<Clip> clip = button ? button->GetClip() : nullptr;
    const boost::shared_ptr<Clip> parent = clip ? clip->GetParent() : nullptr;
    if (!parent) return;
    const std::string path = RaisedGroupPath(parent->GetFullPath());
    if (path.empty()) return;
    const boost::shared_ptr<Kelm::Scene> scene = parent->GetScene();
    const boost::shared_ptr<Clip> group = scene ? scene->GetObject(path) : nullptr;
    const boost::shared_ptr<Clip> holder = group ? group->GetParent() : nullptr;
    if (!holder) return;
    // Taking the group out and attaching it again moves it within its holder's children, which is
    // what raises it. The local pointer keeps the group alive while it has no parent.
    holder->RemoveChildClip(group);
    holder->AttachChild(group);
}

void TMenuMain::OnKey(int key) {
    if (!IsActiveLeavingEscape(*this, key)) return;
    if (const boost::shared_ptr<TMenuManager> manager = MenuManagerOf(*this))
        manager->OpenScreenOnTop(EMenuId::ID_CLOSE);
}

// Because of the blank this result is never empty; code that must know whether there is a name has
// to ask CurrentProfileName, as UpdateWelcomeText does.
std::wstring TMenuMain::ShownName() const {
    const std::wstring name = CurrentProfileName(*this);
    return name.empty() ? std::wstring(L" ") : name;
}

void TMenuMain::UpdateProfileName() {
    const std::wstring name = ShownName();
    const std::string plate = kPlatePath;
    // All the variants get the text, including those about to be hidden, so the visibility below
    // can change over without leaving an old name behind. Objects the layout lacks are passed
    // over.
    for (const std::string& path : {plate + "ProfileNameShadow", plate + "ProfileName", std::string("ProfileNameShadow"),
                                    std::string("ProfileName"), std::string("ProfileNameShadowRight"),
                                    std::string("ProfileNameRight")})
        if (const boost::shared_ptr<Clip> object = LayoutObject(*this, path)) SetObjectWideText(name, object);

    const boost::shared_ptr<Clip> centred = LayoutObject(*this, "ProfileName");
    const boost::shared_ptr<Kelm::TRenderableString> text = TextContent(centred);
    bool overflow = false;
    if (text) {
        Kelm::Font* font = text->GetFont();
        const float width = font ? font->StringWidth(name) : 0.0f;
        // The name is centred on its position, so half its width lies to the right. At x 900 a
        // width of 200 ends at 1000 and still fits, while a width of 240 ends at 1020 and
        // overflows. Without a font the width counts as 0.
        overflow = centred->GetWorldPosition().x + width / 2 > kRightEdge;
    }
    for (const char* path : {"ProfileNameShadow", "ProfileName"})
        if (const boost::shared_ptr<Clip> object = LayoutObject(*this, path)) object->SetVisible(!overflow);
    for (const char* path : {"ProfileNameShadowRight", "ProfileNameRight"})
        if (const boost::shared_ptr<Clip> object = LayoutObject(*this, path)) {
            object->SetVisible(overflow);
            if (const boost::shared_ptr<Kelm::TRenderableString> right = TextContent(object)) right->SetHAlign(1);
        }
}

std::wstring TMenuMain::WelcomeLine(const std::wstring& text, const std::wstring& name) {
    std::wstring line = text;
    // Only the first "%1" is replaced and the name is not searched again, so a name containing
    // "%1" is shown as it is. A text without the mark comes back unchanged.
    const size_t at = line.find(L"%1");
    if (at != std::wstring::npos) line.replace(at, 2, name);
    return line;
}

void TMenuMain::UpdateWelcomeText() {
    const boost::shared_ptr<Clip> welcome = LayoutObject(*this, "WelcomeText");
    if (!welcome) return;
    // Without a name the greeting would read "Good evening, ." behind the
    // name dialog: the line stays empty until there is a name to greet.
    if (CurrentProfileName(*this).empty()) {
        SetObjectWideText(std::wstring(), welcome);
        return;
    }
    SetObjectWideText(WelcomeLine(MenuText("COMMON_WELCOME"), ShownName()), welcome);
}
