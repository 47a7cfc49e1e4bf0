// Title 1's first stage played as a newcomer plays it: from the main menu
// through New Game, the level grid and the cutscene into the briefing, past
// the tutorial (Yes, then the Skip button on its first step), then the shift,
// deciding only from what the screen shows (the pictures drawn and
// where, the texts on the panels) and acting only with the mouse: presses,
// drags and releases at those places, never more than two a second. It must
// win and see its points banked. Beside it: a failed stage's panel (Retry, Map
// and a Continue that says it skips the day, and no cutscene after
// it; no pause button under it), endless play (a briefing with text and
// picture, guests, and the bar's pause button) and a day paused by the bar's
// pause button and left for the grid of days by the in-game menu's Map.
//
// The run keeps a fixed frame time (100 ms of clock, 2.5 times as fast: a
// quarter second of play a frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameRand.h"
#include "engine/core/TextUtils.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MenuCutscene.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

// Seconds of play in frames of the fixed step.
typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

// A picture as drawn: its id and its rectangle on the 1024 x 768 screen.
struct Seen {
    std::string id;
    float x = 0, y = 0, w = 0, h = 0;
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
    bool Holds(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
    bool Begins(const std::string& prefix) const { return id.compare(0, prefix.size(), prefix) == 0; }
};

class Newcomer;

class HotelNewcomer : public gamerun::InProcessGame {
protected:
    friend class Newcomer;  // the person at the screen
    void Start(const std::string& pairs, bool endless = false) {
        Kelm::SeedGameRand(41);
        StartGame("Quister Lodes", "dataQX", pairs, 100, [this, endless]() {
            app->SetTimeScale(2.5f);
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Newcomer"));
            const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
            ASSERT_TRUE(profile);
            profile->SetDifficultySelected(true);
            app->mbEndlessMode = endless;
        });
    }
    // The main menu, New Game, Play on the grid, the cutscene skipped: the briefing.
    void WalkInFromTheMainMenu() {
        WalkPastTheFirstCutscene();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Reach(EMenuId::ID_BREIFING));
    }
    // After the briefing the first stage asks whether to play its tutorial.
    // Yes: its first step shows its welcome, with the Skip button drawn in a
    // corner, which the newcomer presses; No: it never shows.
    void MeetTheTutorial(bool yesThenSkip) {
        ASSERT_TRUE(Reach(EMenuId::ID_SKIP_TUTORIAL_DIALOG, Frames(10)));
        EXPECT_TRUE(Contains(Texts(EMenuId::ID_SKIP_TUTORIAL_DIALOG), L"tutorial"));
        ClickButton(yesThenSkip ? "YesButton" : "NoButton");
        ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME; }, Frames(5)));
        if (!yesThenSkip) return;
        ASSERT_TRUE(FramesUntil([&] { return Contains(Texts(EMenuId::ID_HOTEL_GAME), L"Welcome"); }, Frames(5)));
        ClickButton("TutorialSkipButton");
        Step();
        EXPECT_FALSE(Contains(Texts(EMenuId::ID_HOTEL_GAME), L"Welcome"));
    }

    // ---- What the screen shows ----
    boost::shared_ptr<Kelm::Scene> SceneOf(int row) {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (entry.index == row && entry.screen) return entry.screen->GetLayoutScene();
        return boost::shared_ptr<Kelm::Scene>();
    }
    // Every picture drawn in the screen's scene, centred on its clip as the game draws it.
    std::vector<Seen> Pictures(int row) {
        std::vector<Seen> seen;
        const boost::shared_ptr<Kelm::Scene> scene = SceneOf(row);
        std::function<void(const ClipPtr&)> look = [&](const ClipPtr& clip) {
            if (!clip || !clip->IsVisible()) return;
            const boost::shared_ptr<Kelm::TImageExRenderable> image =
                boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent());
            if (image && !image->GetImageId().empty() && image->GetWidth() > 0) {
                const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
                Seen s;
                s.id = image->GetImageId();
                s.w = static_cast<float>(image->GetWidth());
                s.h = static_cast<float>(image->GetHeight());
                s.x = at.x - s.w / 2;
                s.y = at.y - s.h / 2;
                seen.push_back(s);
            }
            for (const ClipPtr& child : clip->GetChildren()) look(child);
        };
        if (scene) look(scene->GetRoot());
        return seen;
    }
    // Every text drawn in the screen's scene.
    std::vector<std::wstring> Texts(int row) {
        std::vector<std::wstring> texts;
        const boost::shared_ptr<Kelm::Scene> scene = SceneOf(row);
        std::function<void(const ClipPtr&)> look = [&](const ClipPtr& clip) {
            if (!clip || !clip->IsVisible()) return;
            if (const boost::shared_ptr<Kelm::TRenderableString> text =
                    boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent()))
                if (!text->GetWideText().empty()) texts.push_back(text->GetWideText());
            for (const ClipPtr& child : clip->GetChildren()) look(child);
        };
        if (scene) look(scene->GetRoot());
        return texts;
    }
    static bool Contains(const std::vector<std::wstring>& texts, const std::wstring& part) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::wstring& t) { return t.find(part) != std::wstring::npos; });
    }
    static std::vector<Seen> With(const std::vector<Seen>& all, const std::string& prefix) {
        std::vector<Seen> some;
        for (const Seen& s : all)
            if (s.Begins(prefix)) some.push_back(s);
        return some;
    }
    static std::string After(const std::string& id, const std::string& prefix) { return id.substr(prefix.size()); }

    // ---- The mouse, at a person's pace ----
    float mouseX = 512, mouseY = 384;
    void GlideTo(float x, float y, Uint32 buttons) {
        for (int i = 1; i < 4; ++i) {
            int wx = 0, wy = 0;
            WindowPixel(mouseX + (x - mouseX) * i / 4, mouseY + (y - mouseY) * i / 4, wx, wy);
            SDL_Event e = MouseEvent(SDL_MOUSEMOTION, wx, wy, buttons);
            SDL_PushEvent(&e);
        }
        MouseMove(x, y, buttons);
        mouseX = x;
        mouseY = y;
    }
    // A click: the hand moves there, presses and lets go (two frames at least,
    // half a second of play: no more than two actions a second).
    void Click(float x, float y) {
        GlideTo(x, y, 0);
        ClickAt(x, y);
    }
    // A click inside the picture where no errand icon lies over it.
    void ClickOn(const Seen& target) {
        const std::vector<Seen> icons = With(Pictures(EMenuId::ID_HOTEL_GAME), "IMAGE_HAND_QUEUE_BACKGROUND");
        for (float fy : {0.5f, 0.3f, 0.7f})
            for (float fx : {0.5f, 0.3f, 0.7f}) {
                const float x = target.x + target.w * fx, y = target.y + target.h * fy;
                if (std::none_of(icons.begin(), icons.end(), [&](const Seen& i) { return i.Holds(x, y); })) {
                    Click(x, y);
                    return;
                }
            }
    }
    // A screen's button where it is drawn (its widget), when it shows.
    bool ButtonSeen(int row, const std::string& name, Seen& seen) {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack()) {
            if (entry.index != row || !entry.screen) continue;
            const TButtonPtr button = entry.screen->FindButton(name);
            if (!button || !button->mWidget || !button->IsShown()) return false;
            seen.id = name;
            seen.x = static_cast<float>(button->mWidget->GetX());
            seen.y = static_cast<float>(button->mWidget->GetY());
            seen.w = static_cast<float>(button->mWidget->GetWidth());
            seen.h = static_cast<float>(button->mWidget->GetHeight());
            return seen.w > 0 && seen.h > 0;
        }
        return false;
    }
    // The pause button as drawn: inside the bar at the bottom, clear of every
    // other picture of the bar and of the shop button.
    Seen DrawnPauseButton() {
        Seen p;
        EXPECT_TRUE(ButtonSeen(EMenuId::ID_HOTEL_GAME, "PauseButton", p)) << "no pause button drawn";
        if (p.id.empty()) return p;
        const std::vector<Seen> all = Pictures(EMenuId::ID_HOTEL_GAME);
        const std::vector<Seen> strips = With(all, "IMAGE_HUD_STRIP");
        EXPECT_EQ(strips.size(), 1u);
        for (const Seen& strip : strips)
            EXPECT_TRUE(strip.Holds(p.x, p.y) && strip.Holds(p.x + p.w, p.y + p.h)) << "the pause button lies outside the bar";
        std::vector<Seen> others = With(all, "IMAGE_HUD_");
        Seen shop;
        if (ButtonSeen(EMenuId::ID_HOTEL_GAME, "ShopButton", shop)) others.push_back(shop);
        for (const Seen& other : others) {
            if (other.Begins("IMAGE_HUD_STRIP")) continue;
            EXPECT_FALSE(other.x < p.x + p.w && p.x < other.x + other.w && other.y < p.y + p.h && p.y < other.y + other.h)
                << "the pause button overlaps " << other.id;
        }
        return p;
    }
};

// ---- The newcomer's shift ----

// Guests wear blue, green or yellow; their suitcases, in the store, in the
// hand and in the bubbles, wear the same colour.
std::string ShirtColour(const std::string& figure) {
    if (figure.compare(0, 12, "IMAGE_GUESTA") == 0) return "BLUE";
    if (figure.compare(0, 12, "IMAGE_GUESTB") == 0) return "GREEN";
    if (figure.compare(0, 12, "IMAGE_GUESTC") == 0) return "YELLOW";
    return std::string();
}

class Newcomer {
public:
    explicit Newcomer(HotelNewcomer& game) : g(game) {}

    // One look at the screen and at most one thing done about it.
    void Look() {
        const std::vector<Seen> all = g.Pictures(EMenuId::ID_HOTEL_GAME);
        if (TakeAGuestUp(all)) return;
        if (!HotelNewcomer::With(all, "IMAGE_HAND_QUEUE_BACKGROUND").empty()) return;  // errands still running
        RunErrands(all);
    }

private:
    std::vector<Seen> Rooms(const std::vector<Seen>& all) {
        std::vector<Seen> rooms = HotelNewcomer::With(all, "IMAGE_HOTEL_ROOM_FRONT");
        std::sort(rooms.begin(), rooms.end(), [](const Seen& a, const Seen& b) { return a.y != b.y ? a.y > b.y : a.x < b.x; });
        return rooms;
    }
    // A guest standing still at the desk (the ground floor's left, by the desk)
    // is dragged onto a room that shows no "no entry" sign once it is picked up.
    bool TakeAGuestUp(const std::vector<Seen>& all) {
        for (const Seen& guest : HotelNewcomer::With(all, "IMAGE_GUEST")) {
            const std::string key = std::to_string(static_cast<int>(guest.cx())) + "," + std::to_string(static_cast<int>(guest.cy()));
            const bool still = lastGuests.count(key) > 0;
            const bool atDesk = guest.cx() < 300 && guest.y + guest.h > 670 && guest.y + guest.h < 710;
            if (!still || !atDesk) continue;
            const std::string colour = ShirtColour(guest.id);
            g.GlideTo(guest.cx(), guest.cy(), 0);
            g.MouseDown(guest.cx(), guest.cy());
            g.GlideTo(guest.cx() + 8, guest.cy() - 8, SDL_BUTTON_LMASK);
            const std::vector<Seen> now = g.Pictures(EMenuId::ID_HOTEL_GAME);
            const std::vector<Seen> signs = HotelNewcomer::With(now, "IMAGE_HOTEL_SIGN_DND");
            for (const Seen& room : Rooms(now)) {
                const bool taken = std::any_of(signs.begin(), signs.end(), [&](const Seen& s) {
                    return room.Holds(s.cx(), s.cy()) || (std::fabs(s.cx() - room.cx()) < room.w / 2 && std::fabs(s.cy() - room.y) < 60);
                });
                if (taken) continue;
                g.GlideTo(room.cx(), room.cy(), SDL_BUTTON_LMASK);
                g.MouseUp(room.cx(), room.cy());
                colourOfRoom[Key(room)] = colour;
                lastGuests.clear();
                return true;
            }
            g.GlideTo(guest.cx(), guest.cy(), SDL_BUTTON_LMASK);
            g.MouseUp(guest.cx(), guest.cy());
            break;
        }
        lastGuests.clear();
        for (const Seen& guest : HotelNewcomer::With(all, "IMAGE_GUEST"))
            lastGuests.insert(std::to_string(static_cast<int>(guest.cx())) + "," + std::to_string(static_cast<int>(guest.cy())));
        return false;
    }
    static std::string Key(const Seen& room) { return std::to_string(static_cast<int>(room.x)) + "," + std::to_string(static_cast<int>(room.y)); }

    // The wishes the bubbles above the rooms show, the laundry left at the
    // doors, what the hand holds: fetch, then visit the rooms.
    void RunErrands(const std::vector<Seen>& all) {
        const std::vector<Seen> rooms = Rooms(all);
        const std::vector<Seen> requests = HotelNewcomer::With(all, "IMAGE_HOTEL_REQUEST_");
        const std::vector<Seen> players = HotelNewcomer::With(all, "IMAGE_PLAYER");
        std::multiset<std::string> hand;
        if (!players.empty()) {
            const Seen& p = players.front();
            for (const Seen& s : all)
                if ((s.Begins("IMAGE_HOTEL_ITEM_") || s.Begins("IMAGE_HAND_ITEM_")) && std::fabs(s.cx() - p.cx()) < 50 &&
                    s.cy() < p.y + 10 && s.cy() > p.y - 70)
                    hand.insert(s.Begins("IMAGE_HOTEL_ITEM_") ? HotelNewcomer::After(s.id, "IMAGE_HOTEL_ITEM_")
                                                               : HotelNewcomer::After(s.id, "IMAGE_HAND_ITEM_"));
        }
        int free = 3 - static_cast<int>(hand.size());
        std::vector<std::pair<std::string, Seen> > visits;
        bool laundry = hand.count("LAUNDRY") > 0;
        std::set<std::string> clickedCases;
        for (const Seen& room : rooms) {
            std::string wish;
            for (const Seen& r : requests)
                if (r.cx() > room.x && r.cx() < room.x + room.w && r.cy() < room.y && r.cy() > room.y - 90 && !r.Begins("IMAGE_HOTEL_REQUEST_BOARD"))
                    wish = HotelNewcomer::After(r.id, "IMAGE_HOTEL_REQUEST_");
            for (const Seen& item : HotelNewcomer::With(all, "IMAGE_HOTEL_ITEM_LAUNDRY"))
                if (room.Holds(item.cx(), item.cy()) && free > 0) {
                    --free;
                    laundry = true;
                    visits.emplace_back("LAUNDRY", room);
                }
            if (wish.empty()) continue;
            if (wish.compare(0, 8, "LUGGAGE_") == 0) {
                const std::string colour = wish.substr(8);
                if (hand.count(wish) == 0) {
                    // Each suitcase of that colour in the store, one click a piece.
                    if (clickedCases.count(colour)) continue;
                    int pieces = 0;
                    for (const Seen& c : HotelNewcomer::With(all, "IMAGE_HOTEL_LUGGAGE_ICON_" + colour))
                        if (c.cy() > 600 && free > 0) {
                            g.ClickOn(c);
                            --free;
                            ++pieces;
                        }
                    clickedCases.insert(colour);
                    if (pieces == 0) continue;
                }
                visits.emplace_back(wish, room);
                continue;
            }
            const auto held = hand.find(wish);
            if (held != hand.end()) {
                hand.erase(held);
            } else {
                const std::vector<Seen> shelf = HotelNewcomer::With(all, "IMAGE_HOTEL_REQUEST_" + wish);
                const auto sign = std::find_if(shelf.begin(), shelf.end(), [](const Seen& s) { return s.cy() > 500; });
                if (free <= 0 || sign == shelf.end()) continue;
                g.ClickOn(*sign);
                --free;
            }
            visits.emplace_back(wish, room);
        }
        if (visits.empty() && free <= 0 && !laundry) {
            // A full tray that no bubble asks for goes into the bin by the laundry basket.
            g.Click(830, 668);
            return;
        }
        std::stable_sort(visits.begin(), visits.end(),
                         [](const std::pair<std::string, Seen>& a, const std::pair<std::string, Seen>& b) { return a.first < b.first; });
        for (const auto& visit : visits) g.ClickOn(visit.second);
        if (laundry) {
            const std::vector<Seen> shelf = HotelNewcomer::With(all, "IMAGE_HOTEL_REQUEST_LAUNDRY");
            for (const Seen& s : shelf)
                if (s.cy() > 500) {
                    g.ClickOn(s);
                    break;
                }
        }
    }

    HotelNewcomer& g;
    std::set<std::string> lastGuests;
    std::map<std::string, std::string> colourOfRoom;
};

std::wstring Stored(const std::string& key) {
    std::wstring value;
    const boost::shared_ptr<Kelm::PlayerProfile> p = Kelm::GetCurrentPlayerProfile();
    if (p) p->GetValue("1." + key, value, L"<absent>");
    return value;
}

TEST_F(HotelNewcomer, WinsTheFirstStageFromTheMainMenuByMouseAlone) {
    Start(std::string());
    WalkInFromTheMainMenu();
    // The briefing's goal, read off the panel: "Goal:" and its number.
    const std::vector<std::wstring> briefing = Texts(EMenuId::ID_BREIFING);
    int goal = 0;
    for (size_t i = 0; i + 1 < briefing.size(); ++i)
        if (briefing[i].find(L"Goal") == 0) goal = static_cast<int>(std::wcstol(briefing[i + 1].c_str(), nullptr, 10));
    ASSERT_GT(goal, 0);
    ClickButton("CloseButton");
    MeetTheTutorial(true);

    Newcomer person(*this);
    bool ended = false;
    // The shift ends once its last guest is gone; one the newcomer leaves
    // unserved gives up only after its five hearts (up to 320 s).
    for (int frame = 0; frame < Frames(480) && !ended; ++frame) {
        ended = Panel(EMenuId::ID_SUMMARY) != nullptr;
        if (ended || !Step()) break;
        if (Top() == EMenuId::ID_HOTEL_GAME && frame % 2 == 0) person.Look();
    }
    ASSERT_TRUE(Reach(EMenuId::ID_SUMMARY, Frames(30)));
    const std::vector<Seen> panel = Pictures(EMenuId::ID_SUMMARY);
    std::wstring stats;
    for (const std::wstring& t : Texts(EMenuId::ID_SUMMARY)) stats += t + L" | ";
    EXPECT_FALSE(With(panel, "IMAGE_MENU_SUMMARY_WIN").empty()) << "lost the first stage: " << Kelm::NarrowString(stats);
    EXPECT_TRUE(With(panel, "IMAGE_MENU_SUMMARY_FAIL").empty());
    ClickButton("ContinueButton");
    Step();
    EXPECT_EQ(Stored("Level0Stage0Complete"), L"1");
    EXPECT_GE(std::wcstol(Stored("Level_00.PointCount").c_str(), nullptr, 10), goal);
}

// Left alone the stage is lost; the panel offers Retry, Map and a Continue
// that says it skips the stage (goes on without a win), and Continue plays no
// cutscene that would celebrate the stage.
TEST_F(HotelNewcomer, AFailedStageOffersRetryMapAndGoingOnWithoutAWinAndNoCutscene) {
    Start(std::string());
    WalkInFromTheMainMenu();
    ClickButton("CloseButton");
    MeetTheTutorial(false);
    DrawnPauseButton();
    // The guests give up after five hearts (320 s) from the last arrival at 70 s.
    ASSERT_TRUE(Reach(EMenuId::ID_SUMMARY, Frames(420)));
    // The day is over: no pause under the summary.
    Seen pause;
    EXPECT_FALSE(ButtonSeen(EMenuId::ID_HOTEL_GAME, "PauseButton", pause));
    EXPECT_TRUE(Contains(Texts(EMenuId::ID_SUMMARY), L"Day 1"));
    const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
    ASSERT_TRUE(summary) << "no summary";
    EXPECT_FALSE(With(Pictures(EMenuId::ID_SUMMARY), "IMAGE_MENU_SUMMARY_FAIL").empty());
    for (const char* name : {"Retry2Button", "Map2Button", "Continue2Button"}) {
        const TButtonPtr button = summary->FindButton(name);
        ASSERT_TRUE(button && button->IsShown()) << name;
    }
    // Its label says it leaves the day unwon.
    EXPECT_EQ(summary->FindButton("Continue2Button")->GetWideText(), L"Skip this day");
    ClickButton("Continue2Button");
    // The next stage's own cutscene may come; the one that closes this stage does not.
    bool closing = false;
    FramesUntil([&] {
        const boost::shared_ptr<TMenuCutscene> cutscene = boost::dynamic_pointer_cast<TMenuCutscene>(Panel(EMenuId::ID_CUTSCENE));
        closing = closing || (cutscene && cutscene->GetKind() == TMenuCutsceneBase::kPostLevel);
        return Top() == EMenuId::ID_BREIFING || Top() == EMenuId::ID_SELECT_LEVEL || (cutscene && !closing);
    }, Frames(30));
    EXPECT_FALSE(closing);
    EXPECT_EQ(app->mCurrentStage, 1);
    EXPECT_EQ(Stored("Level0Stage0Complete"), L"<absent>");
}

// Endless play: a briefing with its text and picture, and guests at the desk.
TEST_F(HotelNewcomer, EndlessPlayBriefsAndSendsGuests) {
    Start("screen=ID_HOTEL_GAME level=0 stage=10", true);
    ASSERT_TRUE(Reach(EMenuId::ID_BREIFING, Frames(60)));
    EXPECT_TRUE(Contains(Texts(EMenuId::ID_BREIFING), L"endless"));
    EXPECT_FALSE(With(Pictures(EMenuId::ID_BREIFING), "IMAGE_MENU_BRIEFING_0").empty());
    ClickButton("CloseButton");
    EXPECT_TRUE(FramesUntil([&] { return !With(Pictures(EMenuId::ID_HOTEL_GAME), "IMAGE_GUEST").empty(); }, Frames(20)));
    // Endless play has its pause too, clear of the shop and the hearts.
    Seen shop;
    EXPECT_TRUE(ButtonSeen(EMenuId::ID_HOTEL_GAME, "ShopButton", shop));
    DrawnPauseButton();
}

// A day paused by mouse: the bar's pause button opens the in-game menu, which
// stays until the player acts, and its Map (once the player says yes to leaving
// the day) leads back to the grid of days. The
// briefing, the grid and the menu name the day alike.
TEST_F(HotelNewcomer, PausesADayByTheBarsButtonAndGoesBackToTheGrid) {
    Start(std::string());
    WalkInFromTheMainMenu();
    EXPECT_TRUE(Contains(Texts(EMenuId::ID_BREIFING), L"Day 1"));
    ClickButton("CloseButton");
    MeetTheTutorial(false);
    ASSERT_TRUE(FramesUntil([&] { return !With(Pictures(EMenuId::ID_HOTEL_GAME), "IMAGE_GUEST").empty(); }, Frames(20)));
    const Seen pause = DrawnPauseButton();
    ASSERT_FALSE(pause.id.empty());
    Click(pause.cx(), pause.cy());
    ASSERT_TRUE(Reach(EMenuId::ID_IN_GAME, Frames(5)));
    EXPECT_TRUE(Contains(Texts(EMenuId::ID_IN_GAME), L"Paused"));
    EXPECT_TRUE(Contains(Texts(EMenuId::ID_IN_GAME), L"Back to the day"));
    // The menu waits for the player.
    for (int i = 0; i < Frames(3); ++i) Step();
    EXPECT_EQ(Top(), EMenuId::ID_IN_GAME);
    ClickButton("MapButton");
    // Leaving the day asks first, as quitting does.
    ASSERT_TRUE(Reach(EMenuId::ID_CONFIRM_DIALOG, Frames(5)));
    ClickButton("YesButton");
    ASSERT_TRUE(Reach(EMenuId::ID_SELECT_LEVEL, Frames(10)));
    const std::vector<std::wstring> grid = Texts(EMenuId::ID_SELECT_LEVEL);
    for (const wchar_t* seen : {L"Choose a day", L"Days", L"Lodge", L"House"})
        EXPECT_TRUE(Contains(grid, seen)) << Kelm::NarrowString(seen);
    const boost::shared_ptr<TMenuBase> levels = Panel(EMenuId::ID_SELECT_LEVEL);
    ASSERT_TRUE(levels);
    ASSERT_TRUE(levels->FindButton("Stage00Button"));
    EXPECT_EQ(levels->FindButton("Stage00Button")->GetWideText(), L"1");
}

}  // namespace
