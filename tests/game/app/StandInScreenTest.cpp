// The stand-in screen driven like a player would, through SDL events on the
// offscreen display: the main loop turns them into the game's input, a click
// works a button, typing fills the edit field, and Shift+Home, Control+C copy
// the text out through SDL's clipboard.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/SdlCursorManager.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/platform/SdlMainLoop.h"
#include "engine/platform/SdlServices.h"
#include "engine/renderers/NullRenderer.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/System.h"
#include "engine/shell/ZoomManager.h"
#include "game/app/StandInApplication.h"
#include "game/app/StandInScreen.h"
#include "tests/engine/resources/TestFiles.h"

namespace {

using namespace Kelm;
namespace fs = std::filesystem;

// The game's application without its data files: the text ids show as themselves.
class DemoApp : public StandInApplication {
public:
    bool LoadTextTables() override { return true; }
};

class StandInScreenRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelm-standin-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        SetUserDataFolder(testfiles::FreshFolder("user").wstring());

        previous = System::Instance();
        System::SetInstance(&system);
        system.mOSServices.reset(new SdlServices);
        system.mInputManager.reset(new SdlInputManager);
        system.mCursorManager.reset(new SdlCursorManager);
        system.mZoomManager.reset(new ZoomManager);
        system.mResourceManager.reset(new ResourceManager);
        system.mRenderer.reset(new NullRenderer);
        system.mProfileManager.reset(new ProfileManager(1));
        system.mProfileManager->LoadGlobalConfiguration();
        system.mCursorManager->CreateCursors();
        app.reset(new DemoApp);
        system.mApplication = app;
        loop.Init();
        loop.Step();  // the first screen arrives with the first update
        screen = dynamic_cast<StandInScreen*>(app->GetTopScreen().get());
    }
    void TearDown() override {
        app->Shutdown();
        loop.Shutdown();
        app.reset();
        system.mApplication.reset();
        system.mCursorManager->DestroyCursors();
        System::SetInstance(previous);
        SDL_Quit();
        SetUserDataFolder(std::wstring());
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime);
    }

    Uint32 WindowId() { return SDL_GetWindowID(loop.GetWindow()); }

    // The window pixel of a logical point.
    SDL_Point WindowPoint(float x, float y) {
        const KelmVector2 p = system.mZoomManager->LogicalToWindow(x, y);
        return SDL_Point{SdlInputManager::ToWindowPixel(p.x), SdlInputManager::ToWindowPixel(p.y)};
    }

    // Moves the pointer there (SDL reports the motion and the window gets the
    // mouse) and clicks the left button.
    void ClickAt(float x, float y) {
        const SDL_Point p = WindowPoint(x, y);
        SDL_WarpMouseInWindow(loop.GetWindow(), p.x, p.y);
        loop.Step();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e;
            SDL_zero(e);
            e.type = type;
            e.button.windowID = WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = p.x;
            e.button.y = p.y;
            SDL_PushEvent(&e);
        }
        loop.Step();
    }

    void Key(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, bool down) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = modifiers;
        SDL_PushEvent(&e);
    }

    // A key pressed while a modifier key is held.
    void Chord(SDL_Keycode modifierKey, SDL_Scancode modifierCode, Uint16 modifier, SDL_Keycode key,
               SDL_Scancode scancode) {
        Key(modifierKey, modifierCode, modifier, true);
        Key(key, scancode, modifier, true);
        Key(key, scancode, modifier, false);
        Key(modifierKey, modifierCode, KMOD_NONE, false);
        loop.Step();
    }

    void TypeText(const char* utf8) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
        loop.Step();
    }

    std::string runtime;
    System system;
    System* previous = nullptr;
    boost::shared_ptr<DemoApp> app;
    SdlMainLoop loop;
    StandInScreen* screen = nullptr;
};

TEST_F(StandInScreenRun, ClickTypeAndCopyThroughSdlEvents) {
    ASSERT_NE(screen, nullptr);
    ButtonEx* hello = screen->GetButton(StandInScreen::kHelloButton);
    ASSERT_NE(hello, nullptr);

    // A click on the hello button; the pointer resting on it shows its hint and
    // its hover cursor.
    const TRect<int> r = hello->GetRect();
    ClickAt(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kHelloButton), 1);
    EXPECT_EQ(GetCursorManager()->GetCursor(), ICursorManager::kOpenHandCursor);
    ASSERT_TRUE(screen->GetHintPopup());
    EXPECT_EQ(screen->GetHintPopup()->GetTextId(), StandInScreen::kHelloHintId);
    EXPECT_TRUE(screen->GetHintPopup()->NotExpired());

    // The disabled button takes no click.
    const TRect<int> d = screen->GetButton(StandInScreen::kDisabledButton)->GetRect();
    ClickAt(d.x + d.width / 2.0f, d.y + d.height / 2.0f);
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kDisabledButton), 0);
    EXPECT_FALSE(screen->GetHintPopup()->NotExpired()) << "leaving the hello button ended its hint";

    // The round button answers only inside its disc: not in its corner.
    const TRect<int> round = screen->GetButton(StandInScreen::kRoundButton)->GetRect();
    ClickAt(round.x + 2.0f, round.y + 2.0f);
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kRoundButton), 0);
    ClickAt(round.x + round.width / 2.0f, round.y + round.height / 2.0f);
    EXPECT_EQ(screen->GetClickCount(StandInScreen::kRoundButton), 1);

    // Into the edit field, type, select everything back to the start and copy.
    EditWidget* field = screen->GetNameField();
    const TRect<int> f = field->GetRect();
    ClickAt(f.x + 20.0f, f.y + f.height / 2.0f);
    EXPECT_TRUE(field->HasFocus());
    EXPECT_EQ(GetCursorManager()->GetCursor(), ICursorManager::kTextCursor);
    TypeText("Bob");
    TypeText("by");
    EXPECT_EQ(field->GetText(), L"Bobby");
    Chord(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDLK_HOME, SDL_SCANCODE_HOME);
    EXPECT_EQ(field->GetSelectedText(), L"Bobby");
    SDL_SetClipboardText("");
    Chord(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDLK_c, SDL_SCANCODE_C);
    char* copied = SDL_GetClipboardText();
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied, "Bobby");
    SDL_free(copied);

    // Pasting over the selection, then Enter hands the text to the screen.
    SDL_SetClipboardText("Ann");
    Chord(SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, SDLK_v, SDL_SCANCODE_V);
    EXPECT_EQ(field->GetText(), L"Ann");
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, true);
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, false);
    loop.Step();
    EXPECT_EQ(screen->GetEnteredText(), L"Ann");
}

}  // namespace
