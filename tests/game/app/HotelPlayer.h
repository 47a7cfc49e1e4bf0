#pragma once
// A hotel stage played as a person plays it, for the in-process runs of
// title 1: guests dragged from the desk to free rooms (of their colour first),
// luggage carried up, what the bubbles show fetched from the shelves and
// brought in rounds, laundry taken down, and rooms whose bubble asks for
// nothing to fetch (a wake-up call, a comb, a tip, a complaint) visited;
// everything through mouse events at the places the screen shows. The first
// level's playthrough test and the campaign runs play with it, on every level's plan.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelTrap.h"
#include "tests/game/app/HotelStageRun.h"
#include "tests/game/app/InProcessGame.h"

namespace gamerun {

// A rectangle of the logical screen.
struct ScreenArea {
    float x = 0, y = 0, w = 0, h = 0;
    bool Holds(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
};

// Drawn: the clip and every clip above it visible.
inline bool IsDrawn(boost::shared_ptr<Kelm::Clip> clip) {
    if (!clip) return false;
    for (; clip; clip = clip->GetParent())
        if (!clip->IsVisible()) return false;
    return true;
}

// A clickable place of a hotel level (a "...Def" record): its struct names the
// clip, the size and how the size lies around the clip. False when the record
// is missing or its clip is not drawn.
inline bool FindPlaceArea(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name, ScreenArea& area) {
    const boost::shared_ptr<Kelm::sVar> place = scene ? scene->GetVariable(name) : boost::shared_ptr<Kelm::sVar>();
    if (!place) return false;
    std::string path, align, valign;
    int w = 0, h = 0;
    place->GetString("clip", path, "");
    place->GetString("align", align, "left");
    place->GetString("valign", valign, "top");
    place->GetInt("width", w, 0);
    place->GetInt("height", h, 0);
    const boost::shared_ptr<Kelm::Clip> clip = scene->GetObject("_root." + path);
    if (!IsDrawn(clip)) return false;
    const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
    area.w = static_cast<float>(w);
    area.h = static_cast<float>(h);
    area.x = align == "center" ? at.x - area.w / 2 : align == "right" ? at.x - area.w : at.x;
    area.y = valign == "center" ? at.y - area.h / 2 : valign == "bottom" ? at.y - area.h : at.y;
    return true;
}

// A stage run: it starts its stage as any hotel run does (StartHotelStage) and
// reaches the level through Hotel().
class HotelPlayer : public HotelStageRun {
protected:
    // Seconds of play in frames of the fixed step (100 ms of clock at time scale 2.5).
    static int Frames(float seconds) { return static_cast<int>(seconds * 4.0f); }

    static bool Shown(const boost::shared_ptr<TMenuBase>& panel, const std::string& path) {
        const boost::shared_ptr<Kelm::Clip> clip = panel->GetLayoutScene()->GetObject("_root." + path);
        return clip && clip->IsVisible();
    }
    // ---- What a person sees of the hotel: the level's scene as drawn ----
    typedef boost::shared_ptr<Kelm::Clip> ClipPtr;
    typedef ScreenArea Area;

    boost::shared_ptr<Kelm::Scene> HotelScene() {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (entry.index == EMenuId::ID_HOTEL_GAME && entry.screen) return entry.screen->GetLayoutScene();
        return boost::shared_ptr<Kelm::Scene>();
    }
    // A trap of the level's library laid at a node, as the huckster lays one.
    boost::shared_ptr<THotelTrap> LayTrap(const char* node) {
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        if (!hotel) return boost::shared_ptr<THotelTrap>();
        const boost::shared_ptr<THotelTrap> trap =
            THotelTrap::Create(hotel, hotel->FindNodeByName(node), HotelScene()->GetObject("_library.TrapA"));
        if (trap) hotel->AddTrap(trap);
        return trap;
    }
    ClipPtr Object(const std::string& path) {
        const boost::shared_ptr<Kelm::Scene> scene = HotelScene();
        return scene ? scene->GetObject("_root." + path) : ClipPtr();
    }
    static bool OnScreen(const ClipPtr& clip) { return IsDrawn(clip); }
    static boost::shared_ptr<Kelm::TImageExRenderable> PictureAt(const ClipPtr& clip) {
        return clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                    : boost::shared_ptr<Kelm::TImageExRenderable>();
    }
    // The first shown picture at or below the clip: what the eye takes in.
    static std::string PictureOf(const ClipPtr& clip) {
        if (!clip || !clip->IsVisible()) return std::string();
        if (const boost::shared_ptr<Kelm::TImageExRenderable> image = PictureAt(clip)) return image->GetImageId();
        for (const ClipPtr& child : clip->GetChildren()) {
            const std::string id = PictureOf(child);
            if (!id.empty()) return id;
        }
        return std::string();
    }
    bool PlaceArea(const std::string& name, Area& area) { return FindPlaceArea(HotelScene(), name, area); }
    // The numbered icons of the errands still to run.
    std::vector<Area> ErrandIcons() {
        std::vector<Area> icons;
        const ClipPtr queue = Object("RequestQueue");
        if (queue)
            for (const ClipPtr& icon : queue->GetChildren()) {
                const ClipPtr background = icon->FindChild("Background");
                const boost::shared_ptr<Kelm::TImageExRenderable> image = PictureAt(background);
                if (!OnScreen(background) || !image) continue;
                // The icon takes clicks where its picture shows.
                Area a;
                if (PictureArea(background, a)) icons.push_back(a);
            }
        return icons;
    }
    // An errand icon is still to run unless it shows the cross of a refused
    // errand, which stays a moment after the refusal.
    bool ErrandsQueued() {
        const ClipPtr queue = Object("RequestQueue");
        if (queue)
            for (const ClipPtr& icon : queue->GetChildren())
                if (!IconCrossedOut(icon)) return true;
        return false;
    }
    // Faded out: drawn in a colour without any cover (a blink's dark half);
    // for a spot that draws nothing itself (the trash), the glow laid over it.
    static bool Faded(const ClipPtr& clip) {
        if (!clip) return false;
        const ClipPtr glow = clip->FindChild("RefusalGlow");
        return clip->GetColor().mAlpha == 0 || (glow && glow->GetColor().mAlpha == 0);
    }
    static bool IconCrossedOut(const ClipPtr& icon) {
        const boost::shared_ptr<Kelm::TImageExRenderable> cross = PictureAt(icon ? icon->FindChild("Canceled") : ClipPtr());
        return cross && cross->IsVisible();
    }
    // The mouse travels to the place as a hand moves it, over whatever lies
    // between (a guest lit up on the way goes dark again), in one frame.
    void GlideTo(float x, float y, Uint32 buttons) {
        const int steps = 8;
        for (int i = 1; i < steps; ++i) {
            int wx = 0, wy = 0;
            WindowPixel(mouseX + (x - mouseX) * i / steps, mouseY + (y - mouseY) * i / steps, wx, wy);
            SDL_Event e = MouseEvent(SDL_MOUSEMOTION, wx, wy, buttons);
            SDL_PushEvent(&e);
        }
        MouseMove(x, y, buttons);
        mouseX = x;
        mouseY = y;
    }
    float mouseX = 512.0f, mouseY = 384.0f;
    // A click inside the area where no errand icon lies over it (a click on
    // an icon cancels that errand).
    void ClickInside(const Area& area) {
        const std::vector<Area> icons = ErrandIcons();
        for (float fy : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f})
            for (float fx : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
                const float x = area.x + area.w * fx, y = area.y + area.h * fy;
                if (std::none_of(icons.begin(), icons.end(), [&](const Area& i) { return i.Holds(x, y); })) {
                    GlideTo(x, y, 0);
                    ClickAt(x, y);
                    return;
                }
            }
    }

    // ---- The person's play: guests to rooms, then the wishes the bubbles show ----
    struct Guest {
        std::string name;
        Kelm::KelmVector2 at;
    };
    std::vector<Guest> Guests() {
        std::vector<Guest> guests;
        const ClipPtr characters = Object("Characters");
        if (characters)
            for (const ClipPtr& clip : characters->GetChildren())
                if (clip->GetName().size() == 10 && clip->GetName().compare(0, 8, "Customer") == 0 && OnScreen(clip))
                    guests.push_back(Guest{clip->GetName(), clip->GetAbsolutePosition()});
        return guests;
    }
    // The desk's places: the level's "Reception" nodes.
    bool AtDesk(const Kelm::KelmVector2& at) {
        const boost::shared_ptr<Kelm::Scene> scene = HotelScene();
        if (scene)
            for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs())
                for (const boost::shared_ptr<Kelm::TGraphNode>& node : graph->GetNodes())
                    if (node->id == "Reception" && std::fabs(node->x - at.x) < 1.0f && std::fabs(node->y - at.y) < 1.0f)
                        return true;
        return false;
    }
    // The rooms in play: a "RoomNNDef" place whose room shows.
    std::vector<int> Rooms() {
        std::vector<int> rooms;
        for (int n = 1; n < 10; ++n) {
            Area area;
            if (PlaceArea(Name("Room%02dDef", n), area) && OnScreen(Object(Name("Room%02d", n)))) rooms.push_back(n);
        }
        return rooms;
    }
    static std::string Name(const char* format, int n) {
        char text[32];
        std::snprintf(text, sizeof text, format, n);
        return text;
    }
    static std::string KindOfPicture(const std::string& id, const std::string& prefix) {
        if (id.compare(0, prefix.size(), prefix) != 0) return std::string();
        // A suitcase's picture names its owner's colour after the kind.
        std::string kind = id.substr(prefix.size(), id.find('_', prefix.size()) - prefix.size());
        std::transform(kind.begin() + 1, kind.end(), kind.begin() + 1, [](char c) { return static_cast<char>(std::tolower(c)); });
        return kind;
    }
    // Room number to the wish its bubble shows: "Drink", "Luggage", ..., or
    // "" for a bubble without a picture (the guest wants the player there).
    std::map<int, std::string> Wishes() {
        std::map<int, std::string> wishes;
        for (int n : Rooms()) {
            // The board stays; a wish is the picture laid on it.
            const ClipPtr bubble = Object(Name("Room%02d.Request", n));
            if (OnScreen(bubble))
                for (const ClipPtr& child : bubble->GetChildren()) {
                    if (child->GetName() == "Background") continue;
                    const std::string id = PictureOf(child);
                    std::string kind = KindOfPicture(id, "IMAGE_HOTEL_REQUEST_");
                    if (kind.empty()) kind = KindOfPicture(id, "IMAGE_HAND_REQUEST_");
                    if (!kind.empty()) wishes[n] = kind;
                    // A suitcase in the bubble has its owner's colour: the one to bring.
                    const std::string suitcase = "IMAGE_HOTEL_REQUEST_LUGGAGE_";
                    if (kind == "Luggage" && id.compare(0, suitcase.size(), suitcase) == 0)
                        luggageColour[n] = id.substr(suitcase.size());
                }
            // A chore shown in the room instead of a bubble (a mess, a pool): a
            // visit rings for the servant. The guest stays in until it is done.
            const ClipPtr chore = Object(Name("Room%02dOverlay.Request", n));
            if (!leavesChores && !wishes.count(n) && OnScreen(chore) && !PictureOf(chore).empty()) wishes[n] = "";
            // A bag of laundry left at the door: to be taken to the laundry.
            if (KindOfPicture(PictureOf(Object(Name("Room%02d.Item", n))), "IMAGE_HOTEL_ITEM_") == "Laundry")
                wishes[n] = "Laundry";
        }
        return wishes;
    }
    // What the player holds: the pictures on the tray above the head.
    std::multiset<std::string> Hand() {
        std::multiset<std::string> hand;
        std::function<void(const ClipPtr&)> look = [&](const ClipPtr& clip) {
            if (!clip || !clip->IsVisible()) return;
            std::string kind = KindOfPicture(PictureOf(clip), "IMAGE_HOTEL_ITEM_");
            if (kind.empty()) kind = KindOfPicture(PictureOf(clip), "IMAGE_HAND_ITEM_");
            // One slot ("Slot00", "Slot01", ...) holds one item; their parent "Slots" holds them all.
            const std::string& name = clip->GetName();
            const bool slot = name.size() > 4 && name.compare(0, 4, "Slot") == 0 && std::isdigit(static_cast<unsigned char>(name[4]));
            if (slot && !kind.empty()) {
                hand.insert(kind);
                return;
            }
            for (const ClipPtr& child : clip->GetChildren()) look(child);
        };
        look(Object("Characters.Player.Inventory"));
        return hand;
    }

    // A guest standing still at the desk is taken to a room that does not
    // show its "no entry" sign once the guest is picked up.
    // The colour of a guest's clothes (as the figures are drawn) and of a
    // room's door (its record in the level file): a guest likes its colour.
    std::string GuestColour(const Guest& guest) {
        const std::string figure = PictureOf(Object("Characters." + guest.name));
        static const std::map<std::string, std::string> shirts = {
            {"IMAGE_GUESTA", "blue"}, {"IMAGE_GUESTB", "green"}, {"IMAGE_GUESTC", "yellow"}};  // the others like any room
        const auto shirt = shirts.find(figure.substr(0, 12));
        return shirt != shirts.end() ? shirt->second : std::string();
    }
    std::string RoomColour(int room) {
        const boost::shared_ptr<Kelm::Scene> scene = HotelScene();
        const boost::shared_ptr<Kelm::sVar> record =
            scene ? scene->GetVariable(Name("HotelRoom%02dCfg", room)) : boost::shared_ptr<Kelm::sVar>();
        std::string colour;
        if (record) record->GetString("Color", colour, "");
        return colour;
    }
    bool TakeToRoom(const Guest& guest) {
        const float x = guest.at.x, y = guest.at.y - 30.0f;
        const std::string colour = GuestColour(guest);
        GlideTo(x, y, 0);
        MouseDown(x, y);
        GlideTo(x + 6.0f, y - 6.0f, SDL_BUTTON_LMASK);
        std::vector<int> rooms = Rooms();
        std::stable_partition(rooms.begin(), rooms.end(), [&](int n) { return RoomColour(n) == colour; });
        for (int n : rooms) {
            Area room;
            if (OnScreen(Object(Name("Room%02d.SignDnd", n))) || !PlaceArea(Name("Room%02dDef", n), room)) {
                // It looked free and is not: looked at again in a while.
                if (RoomLooksFree(n)) refusedUntil[n] = playFrame + Frames(10);
                continue;
            }
            GlideTo(room.x + room.w / 2, room.y + room.h / 2, SDL_BUTTON_LMASK);
            MouseUp(room.x + room.w / 2, room.y + room.h / 2);
            sentTo = n;
            sentAt = playFrame;
            sentToRoomAt[n] = playFrame;
            return true;
        }
        GlideTo(x, y, SDL_BUTTON_LMASK);
        MouseUp(x, y);
        return false;
    }
    // The next guests to reach the desk, each taken by mouse to a free room
    // once it stands there, until that many rooms are in the list.
    void SendGuestsToRooms(size_t count, std::vector<int>& rooms) {
        while (rooms.size() < count) {
            Guest guest;
            bool waiting = false;
            ASSERT_TRUE(FramesUntil([&] {
                for (const Guest& g : Guests())
                    if (AtDesk(g.at)) guest = g, waiting = true;
                return waiting;
            }, Frames(30))) << "guest " << rooms.size() + 1 << " never came";
            FramesUntil([] { return false; }, 2);
            for (const Guest& g : Guests())
                if (g.name == guest.name) guest = g;
            ASSERT_TRUE(TakeToRoom(guest));
            rooms.push_back(sentTo);
            FramesUntil([] { return false; }, Frames(6));
        }
    }
    // A room a guest can be taken to as a person sees it: nobody's hearts
    // shown in it, no laundry at its door, no guest sent there on the way to
    // it, and not refused at the last try. Guests are only picked up while one
    // is: each try at a full hotel costs a few frames of the hand's time.
    bool RoomLooksFree(int room) {
        const auto sent = sentToRoomAt.find(room);
        if (sent != sentToRoomAt.end() && playFrame - sent->second < Frames(20)) return false;
        const auto refused = refusedUntil.find(room);
        if (refused != refusedUntil.end() && playFrame < refused->second) return false;
        return Hearts(room) == 0 && PictureOf(Object(Name("Room%02d.Item", room))).empty();
    }
    bool AnyRoomLooksFree() {
        const std::vector<int> rooms = Rooms();
        return std::any_of(rooms.begin(), rooms.end(), [&](int n) { return RoomLooksFree(n); });
    }
    int guestsWaiting = 0;            // guests standing at the desk at the last look
    int deskHearts = 99;              // the fewest hearts of those
    std::map<int, int> sentToRoomAt;  // room to the frame a guest was last sent to it
    std::map<int, int> refusedUntil;  // room to the frame until which it is not tried again
    // A guest's suitcases show in the store the moment it leaves the desk for
    // its room: a place that fills just after a guest was sent up holds that
    // guest's luggage. A guest without luggage fills none, and a place that
    // fills again later (suitcases put back from the tray) keeps its owner.
    void NoteLuggage() {
        const ClipPtr store = Object("LuggageStore");
        if (!store) return;
        for (const ClipPtr& place : store->GetChildren()) {
            const bool full = place->GetChildCount() > 0;
            if (full && !wasFull.count(place->GetName()) && sentTo && playFrame - sentAt <= Frames(1))
                luggageOf[place->GetName()] = sentTo;
            if (full) wasFull.insert(place->GetName());
            else wasFull.erase(place->GetName());
        }
    }
    int sentTo = 0, sentAt = 0;      // the room the last guest was sent to, and the frame
    std::set<std::string> wasFull;  // the store places that showed luggage at the last look
    // Where the first picture shown at or below the clip is drawn: centred on its clip.
    static bool PictureArea(const ClipPtr& clip, Area& area) {
        if (!OnScreen(clip)) return false;
        const boost::shared_ptr<Kelm::TImageExRenderable> image = PictureAt(clip);
        if (image && image->GetWidth() > 0) {
            const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
            area.w = static_cast<float>(image->GetWidth());
            area.h = static_cast<float>(image->GetHeight());
            area.x = at.x - area.w / 2;
            area.y = at.y - area.h / 2;
            return true;
        }
        for (const ClipPtr& child : clip->GetChildren())
            if (PictureArea(child, area)) return true;
        return false;
    }
    bool LuggageArea(int room, Area& area) {
        for (const auto& entry : luggageOf) {
            if (entry.second != room) continue;
            // The suitcases stand on the place side by side; the first one shown is clicked.
            if (PictureArea(Object("LuggageStore." + entry.first), area)) return true;
        }
        // Lost track of whose it is: a suitcase of the colour the bubble shows
        // (any, when the bubble shows none) that no other bubble asks for.
        const auto colour = luggageColour.find(room);
        const std::string wanted = colour != luggageColour.end() ? "_LUGGAGE_ICON_" + colour->second : "_LUGGAGE_ICON";
        const ClipPtr store = Object("LuggageStore");
        if (!store) return false;
        const std::map<int, std::string> wishes = Wishes();
        for (const ClipPtr& place : store->GetChildren()) {
            const auto owner = luggageOf.find(place->GetName());
            if (owner != luggageOf.end() && owner->second != room) {
                const auto other = wishes.find(owner->second);
                if (other != wishes.end() && other->second == "Luggage") continue;
            }
            if (PictureOf(place).find(wanted) != std::string::npos && PictureArea(place, area)) {
                luggageOf[place->GetName()] = room;
                return true;
            }
        }
        return false;
    }
    std::map<int, std::string> luggageColour;  // room to the colour of the suitcase its bubble asks for
    // The other suitcases drawn on the luggage place whose first suitcase is at the area.
    std::vector<Area> SuitcasesBeside(const Area& first) {
        std::vector<Area> others;
        const ClipPtr store = Object("LuggageStore");
        if (!store) return others;
        for (const ClipPtr& place : store->GetChildren()) {
            Area a;
            if (!PictureArea(place, a) || a.x != first.x || a.y != first.y) continue;
            std::function<void(const ClipPtr&)> look = [&](const ClipPtr& clip) {
                // The room's number plate on a bag is no piece of luggage.
                if (!OnScreen(clip) || clip->GetName() == "RoomPlate") return;
                Area s;
                if (PictureAt(clip) && PictureArea(clip, s) && (s.x != first.x || s.y != first.y)) others.push_back(s);
                for (const ClipPtr& child : clip->GetChildren()) look(child);
            };
            look(place);
        }
        return others;
    }
    // The traps the huckster laid ("FloorNNTrap" layers): a drawn one is
    // clicked, which sends the servant to take it away. A trap shows while the
    // huckster still lays it and takes no click then, so one still drawn a few
    // seconds after its click is clicked again (a click on a trap the servant
    // is already sent to changes nothing). A trap stands on its place: its
    // picture rises from the clip's point, centred.
    void ClickTraps() {
        const boost::shared_ptr<Kelm::Scene> scene = HotelScene();
        if (!scene || !scene->GetRoot()) return;
        // Copies: a click steps a frame, which may change the lists.
        const Kelm::Clip::ChildList layers = scene->GetRoot()->GetChildren();
        for (const ClipPtr& layer : layers) {
            const std::string& name = layer->GetName();
            if (name.size() < 9 || name.compare(0, 5, "Floor") != 0 || name.compare(name.size() - 4, 4, "Trap") != 0) continue;
            const Kelm::Clip::ChildList traps = layer->GetChildren();
            for (const ClipPtr& trap : traps) {
                Area picture;
                if (!PictureArea(trap, picture)) {
                    trapsRung.erase(trap.get());
                    continue;
                }
                // A click on a trap queues an errand like any other: a trap clicked
                // before is clicked again only once the queue has run dry (the
                // click was not taken), or the queue would never empty.
                const auto rung = trapsRung.find(trap.get());
                if (rung != trapsRung.end() && (playFrame - rung->second < Frames(5) || ErrandsQueued())) continue;
                const Kelm::KelmVector2 at = trap->GetAbsolutePosition();
                const Area area{at.x - picture.w / 2, at.y - picture.h, picture.w, picture.h};
                ClickInside(area);
                trapsRung[trap.get()] = playFrame;
            }
        }
    }
    std::map<const Kelm::Clip*, int> trapsRung;  // a drawn trap to the frame it was last clicked
    int playFrame = 0;                             // the frame of the play the person is at
    bool leavesChores = false;                     // a person who never rings the servant for a chore
    std::function<void()> afterEveryFrame;         // a test's look at the level after each frame of play
    // The guest's patience as its room shows it: the hearts still drawn.
    int Hearts(int room) { return HeartsIn(Object(Name("Room%02d.Health", room))); }
    // A guest at the desk shows its hearts over its head.
    int HeartsIn(const ClipPtr& row) {
        int hearts = 0;
        std::function<void(const ClipPtr&)> count = [&](const ClipPtr& clip) {
            if (!OnScreen(clip)) return;
            if (clip->GetName() == "Icon" && !PictureOf(clip).empty()) ++hearts;
            for (const ClipPtr& child : clip->GetChildren()) count(child);
        };
        count(row);
        return hearts;
    }
    // The floor a room lies on, counted from the ground up: its place's height on the screen.
    int FloorOf(int room) {
        Area area;
        return PlaceArea(Name("Room%02dDef", room), area) ? -static_cast<int>(std::lround(area.y / 40.0f)) : 0;
    }
    // One round of errands for the wishes shown, planned when the last one is
    // done: whatever the tray holds that no bubble asks for goes to the trash
    // on the way, the free places on the tray go to the least patient guests
    // first (laundry last: no guest waits on it), then the rooms are visited
    // floor by floor from the ground up, the same kind in a row on a floor
    // (the combo grows while the same kind is served in a row).
    void RunErrands() {
        ClickTraps();
        // The tray is read while it is drawn (it is hidden now and then on the walk).
        if (!OnScreen(Object("Characters.Player.Inventory"))) return;
        std::multiset<std::string> hand = Hand();
        std::vector<std::pair<int, std::string> > wishes;
        for (const auto& wish : Wishes()) {
            // A trap is rung for at the trap itself (ClickTraps); a visit to the room is
            // refused. A desk bell in a room's bubble has nothing to fetch and a visit
            // does not serve it; nor does a neighbour's complaint of a song (the
            // singer's room ends it).
            if (wish.second != "Trap" && wish.second != "Reception" && wish.second != "Vantroannoy")
                wishes.emplace_back(wish.first, wish.second);
        }
        // Suitcases taken for a room go there on the next walk, whatever its
        // bubble shows now (its guest takes them at any visit). Once the tray
        // holds none, or the room's guest has gone, or two visits did not
        // take them (not its guest's after all), the room is struck off.
        for (auto room = heldFor.begin(); room != heldFor.end();) {
            const bool guest = Hearts(room->first) > 0 ||
                               std::any_of(wishes.begin(), wishes.end(), [&](const std::pair<int, std::string>& w) { return w.first == room->first; });
            if (hand.count("Luggage") > 0 && guest && room->second < 2)
                ++room;
            else
                room = heldFor.erase(room);
        }
        std::map<int, int> hearts;
        // Laundry at a door keeps the room from the next guest: last, unless
        // guests wait at the desk and no room is free for them; then it is as
        // urgent as the least patient of them.
        const int laundryHearts = guestsWaiting > 0 && !AnyRoomLooksFree() ? deskHearts : 99;
        for (const auto& wish : wishes) hearts[wish.first] = wish.second == "Laundry" ? laundryHearts : Hearts(wish.first);
        std::stable_sort(wishes.begin(), wishes.end(), [&](const std::pair<int, std::string>& a, const std::pair<int, std::string>& b) {
            return hearts[a.first] < hearts[b.first];
        });
        // Something held that no bubble asks for (a second book, a drink whose
        // guest has left, suitcases nobody waits for) only takes room on the tray.
        std::multiset<std::string> spare = hand;
        for (const auto& wish : wishes) {
            const auto held = spare.find(wish.second);
            // The suitcases held are those of the rooms they were taken for; whose
            // they are is not known otherwise, and back in the store they are found again.
            if (wish.second != "Luggage" && held != spare.end()) spare.erase(held);
        }
        if (!heldFor.empty()) spare.erase("Luggage");
        const bool unwanted = !spare.empty() && hand.count("Laundry") == 0;
        if (unwanted) {
            Area trash;
            if (!PlaceArea("TrashDef", trash)) return;
            ClickInside(trash);
            hand.clear();
            heldFor.clear();  // suitcases go back to their places in the store
        }
        int free = 3 - static_cast<int>(hand.size());
        bool laundry = hand.count("Laundry") > 0;
        struct Visit {
            std::string kind;  // " " rings for the servant, "~" brings nothing
            int room;
        };
        std::vector<Visit> visits;
        // The suitcases on one store place, taken for the room they go to: the
        // guest's other suitcases there come along on the same walk, a click on
        // each one shown beside the first (a click on the same spot would land
        // on the first one's errand icon and cancel it).
        const auto takeSuitcases = [&](const Area& area, int room) {
            ClickInside(area);
            --free;
            for (const Area& other : SuitcasesBeside(area)) {
                if (free <= 0) break;
                ClickInside(other);
                --free;
            }
            heldFor[room] = 1;
            visits.push_back(Visit{"Luggage", room});
        };
        for (auto& room : heldFor) {
            ++room.second;
            visits.push_back(Visit{"Luggage", room.first});
        }
        for (const auto& wish : wishes) {
            const std::string& kind = wish.second;
            const int room = wish.first;
            if (kind.empty()) {
                visits.push_back(Visit{"~", room});
            } else if (kind == "Granny" || kind == "Vantro") {
                // The granny bothers the guest: the visit rings for the servant, first of
                // all. The singer's note bothers her floor: the visit hushes her, as early.
                visits.push_back(Visit{" ", room});
            } else if (kind == "Laundry") {
                if (free <= 0) continue;
                --free;
                laundry = true;
                visits.push_back(Visit{kind, room});
            } else if (kind == "Luggage" && heldFor.count(room)) {
                continue;  // on its way with the suitcases held (below)
            } else if (kind == "Luggage") {
                Area area;
                if (free <= 0 || !LuggageArea(room, area)) continue;
                takeSuitcases(area, room);
            } else {
                const auto held = hand.find(kind);
                Area shelf;
                if (held != hand.end()) {
                    hand.erase(held);
                } else if (!PlaceArea(kind + "Def", shelf)) {
                    // Nothing to fetch for it (a wake-up call, a comb, a tip, a
                    // complaint): the player goes to the room.
                    visits.push_back(Visit{"~", room});
                    continue;
                } else {
                    if (free <= 0) continue;
                    ClickInside(shelf);
                    --free;
                }
                visits.push_back(Visit{kind, room});
            }
        }
        // Places left on the tray take up the suitcases of guests already sent
        // up before their bubbles ask: a guest given all its luggage never asks.
        for (const auto& owner : luggageOf) {
            Area area;
            if (free <= 0) break;
            if (heldFor.count(owner.second) || !PictureArea(Object("LuggageStore." + owner.first), area)) continue;
            takeSuitcases(area, owner.second);
        }
        if (visits.empty() && !laundry && !unwanted && free <= 0) {
            // A full tray that no bubble asks for goes to the trash.
            Area trash;
            if (PlaceArea("TrashDef", trash)) ClickInside(trash);
            heldFor.clear();
            return;
        }
        std::map<int, int> floor;
        for (const Visit& v : visits) floor[v.room] = FloorOf(v.room);
        std::stable_sort(visits.begin(), visits.end(), [&](const Visit& a, const Visit& b) {
            if ((a.kind == " ") != (b.kind == " ")) return a.kind == " ";
            if (floor[a.room] != floor[b.room]) return floor[a.room] < floor[b.room];
            return a.kind < b.kind;
        });
        // A visit the room refuses (its wish gone by the time the player is
        // there) drops every errand queued behind it: the visits that bring
        // nothing go after the laundry.
        const auto visit = [&](bool bringing) {
            for (const Visit& v : visits) {
                Area room;
                if ((v.kind != "~") == bringing && PlaceArea(Name("Room%02dDef", v.room), room)) ClickInside(room);
            }
        };
        visit(true);
        Area shelf;
        if (laundry && PlaceArea("LaundryDef", shelf)) ClickInside(shelf);
        visit(false);
    }
    std::map<int, int> heldFor;  // room whose guest's suitcases were taken to the visits planned with them
    // Guests out of their rooms on an upper floor, as a person notices them
    // (the ground floor is where new guests walk in): one who wanders about
    // for longer than any walk to a room takes is sleepwalking, and a click on
    // it sends the player to wake it; one who stands in its special pose (a
    // howl) shows no bubble and waits for the player at its room, the nearest
    // on its floor. Until then neither's day, nor the stage, ends.
    bool AttendStrayGuest(int frame) {
        float ground = 0.0f;
        const boost::shared_ptr<Kelm::Scene> scene = HotelScene();
        if (scene)
            for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs())
                for (const boost::shared_ptr<Kelm::TGraphNode>& node : graph->GetNodes())
                    if (node->id == "Reception") ground = node->y;
        for (const Guest& guest : Guests()) {
            const bool posing = PictureOf(Object("Characters." + guest.name)).find("_SPECIAL_") != std::string::npos;
            const bool stray = guest.at.y < ground - 1.0f && (moved.count(guest.name) || posing);
            if (!stray) {
                straySince.erase(guest.name);
                continue;
            }
            const int since = straySince.emplace(guest.name, frame).first->second;
            if (frame - since < Frames(moved.count(guest.name) ? 15 : 5)) continue;
            straySince.erase(guest.name);
            if (moved.count(guest.name)) {
                GlideTo(guest.at.x, guest.at.y - 30.0f, 0);
                ClickAt(guest.at.x, guest.at.y - 30.0f);
                return true;
            }
            int nearest = 0;
            float distance = 1e9f;
            for (int n : Rooms()) {
                Area room;
                if (!PlaceArea(Name("Room%02dDef", n), room) || guest.at.y < room.y || guest.at.y > room.y + room.h + 10.0f) continue;
                const float d = std::fabs(room.x + room.w / 2 - guest.at.x);
                if (d < distance) distance = d, nearest = n;
            }
            Area room;
            if (nearest && PlaceArea(Name("Room%02dDef", nearest), room)) {
                ClickInside(room);
                return true;
            }
        }
        return false;
    }
    // The granny knitting in a corridor bothers the guests of her floor: a
    // person shoos her off with a click on her once she stands still there
    // (a moving granny takes no click), once for each place she stops at.
    void ShooGranny() {
        const ClipPtr characters = Object("Characters");
        if (!characters) return;
        // A copy: the click's frame may change the list of figures.
        const Kelm::Clip::ChildList figures = characters->GetChildren();
        for (const ClipPtr& clip : figures) {
            if (clip->GetName().compare(0, 6, "Granny") != 0 || !OnScreen(clip) || PictureOf(clip).empty()) continue;
            const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
            const auto seen = lastSeen.find(clip->GetName());
            const bool still = seen != lastSeen.end() && seen->second.x == at.x && seen->second.y == at.y;
            lastSeen[clip->GetName()] = at;
            const auto shooed = shooedAt.find(clip->GetName());
            if (!still || at.x < 0.0f || at.x > 1024.0f ||
                (shooed != shooedAt.end() && shooed->second.x == at.x && shooed->second.y == at.y))
                continue;
            GlideTo(at.x, at.y - 30.0f, 0);
            ClickAt(at.x, at.y - 30.0f);
            shooedAt[clip->GetName()] = at;
            return;
        }
    }
    std::map<std::string, Kelm::KelmVector2> shooedAt;  // granny to where she was last clicked
    std::map<std::string, int> straySince;  // guest to the frame it was first seen out of its room
    std::set<std::string> moved;                // guests whose place changed since the last look

    // Plays like a person until the granny stands knocking at a door; empty
    // (and a failure noted) when the day ended first or she never knocked.
    boost::shared_ptr<THotelGrannyIntruder> PlayUntilTheGrannyKnocks() {
        boost::shared_ptr<THotelGrannyIntruder> granny;
        afterEveryFrame = [&] {
            const boost::shared_ptr<THotelImpl> hotel = Hotel();
            if (!hotel || granny) return;
            for (const auto& intruder : hotel->GetIntruders()) {
                const auto g = boost::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
                if (g && g->GetAction() == 5 && !g->IsMoving() && g->GetTarget()) granny = g;
            }
        };
        for (int round = 0; round < 400 && !granny; ++round)
            if (PlayLikeAPerson(2)) {
                ADD_FAILURE() << "the day ended first";
                break;
            }
        afterEveryFrame = nullptr;
        if (!granny) ADD_FAILURE() << "she never knocked";
        return granny;
    }

    // Plays until the level-end panel shows; false when it does not within the frames.
    bool PlayLikeAPerson(int frames) {
        std::map<std::string, int> tried;
        for (int frame = 0; frame < frames; ++frame) {
            if (Panel(EMenuId::ID_SUMMARY)) return true;
            if (!Step()) return false;
            playFrame = frame;
            if (afterEveryFrame) afterEveryFrame();
            if (Top() != EMenuId::ID_HOTEL_GAME || frame % 2 != 0) continue;
            NoteLuggage();
            // The guests waiting at the desk go up the least patient first, then
            // in the order they stand in line (the figures' drawing order says nothing).
            std::vector<std::pair<int, Guest> > waiting;
            for (const Guest& guest : Guests()) {
                const auto seen = lastSeen.find(guest.name);
                const bool still = seen != lastSeen.end() && seen->second.x == guest.at.x && seen->second.y == guest.at.y;
                lastSeen[guest.name] = guest.at;
                if (still) moved.erase(guest.name);
                else moved.insert(guest.name);
                if (still && AtDesk(guest.at) && frame >= tried[guest.name])
                    waiting.emplace_back(HeartsIn(Object("Characters." + guest.name + ".Health")), guest);
            }
            std::stable_sort(waiting.begin(), waiting.end(), [](const std::pair<int, Guest>& a, const std::pair<int, Guest>& b) {
                return a.first != b.first ? a.first < b.first : a.second.at.x < b.second.at.x;
            });
            bool dragged = false;
            guestsWaiting = static_cast<int>(waiting.size());
            deskHearts = waiting.empty() ? 99 : waiting.front().first;
            if (!AnyRoomLooksFree()) waiting.clear();
            for (const auto& guest : waiting) {
                if (dragged) break;
                tried[guest.second.name] = frame + 8;
                dragged = TakeToRoom(guest.second);
            }
            if (dragged) continue;
            ShooGranny();
            ClickTraps();
            if (!ErrandsQueued() && !AttendStrayGuest(frame)) RunErrands();
        }
        return Panel(EMenuId::ID_SUMMARY) != nullptr;
    }
    std::map<std::string, int> luggageOf;  // store place to the room of the luggage's owner
    std::map<std::string, Kelm::KelmVector2> lastSeen;

    static std::wstring PanelText(const boost::shared_ptr<TMenuBase>& panel, const std::string& path) {
        const ClipPtr clip = panel ? panel->GetLayoutScene()->GetObject("_root." + path) : ClipPtr();
        const boost::shared_ptr<Kelm::TRenderableString> text =
            clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())
                 : boost::shared_ptr<Kelm::TRenderableString>();
        return text ? text->GetWideText() : std::wstring();
    }
    static std::wstring Stored(const std::string& key) {
        std::wstring value;
        const boost::shared_ptr<Kelm::PlayerProfile> p = Kelm::GetCurrentPlayerProfile();
        if (p) p->GetValue("1." + key, value, L"<absent>");
        return value;
    }
};

}  // namespace gamerun
