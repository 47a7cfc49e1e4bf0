// The player's action queue: anchor names become queued actions with numbered
// icons; the playing update starts the head action once the player stands
// idle; arrival retires it and runs its hand action. The servant's queue works
// the same way without icons.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <boost/bind/bind.hpp>

#include "engine/core/Services.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/widgets/ButtonHitMask.h"
#include "engine/widgets/InputManager.h"
#include "game/framework/Button.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelIconPlacement.h"
#include "game/hotel/HotelIntruder.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/GameBase.h"
#include "game/model/GameTitle.h"
#include "game/model/SceneText.h"
#include "game/model/Tutorial.h"

namespace {

const size_t kQueueLimit = 20;
const int kIconsShown = 4;
const char kClearSound[] = "SOUND_QX_EVENT_CLEAR_ACTIONS";
// How long a dropped errand's icon stays crossed out, and the refused errand's
// own icon, blinking, a while longer: long enough to be read, not merely glimpsed.
const float kDroppedIconSeconds = 1.5f;
const float kRefusedIconSeconds = 2.0f;
// The refused errand's icon is tinted apart from the plain crossed-out ones
// dropped with it (the cross stays readable on it).
const Kelm::Color kRefusedTint(255, 140, 110, 255);
const char kIconTemplate[] = "_library.RequestQueueTemplate";

typedef boost::shared_ptr<Kelm::Clip> TClipPtr;

// The mouse in scene units, truncated toward zero.
void MousePoint(int& x, int& y) {
    const boost::shared_ptr<Kelm::InputManager> input = Kelm::GetInputManager();
    const Kelm::KelmVector2 mouse = input ? input->GetMousePosition() : Kelm::KelmVector2(0.0f, 0.0f);
    x = static_cast<int>(mouse.x);
    y = static_cast<int>(mouse.y);
}

boost::shared_ptr<Kelm::TImageExRenderable> ImageOf(const TClipPtr& clip) {
    return clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                : boost::shared_ptr<Kelm::TImageExRenderable>();
}

// The size of the image of the icon's child "Background"; 0 x 0 without one.
void BackgroundSize(const TClipPtr& icon, float& w, float& h) {
    w = h = 0.0f;
    const boost::shared_ptr<Kelm::TImageExRenderable> image = ImageOf(icon ? icon->FindChild("Background") : TClipPtr());
    if (!image) return;
    w = static_cast<float>(image->GetWidth());
    h = static_cast<float>(image->GetHeight());
}

void SetImageShown(const TClipPtr& clip, bool shown) {
    if (const boost::shared_ptr<Kelm::TImageExRenderable> image = ImageOf(clip)) image->mSetVisible(shown);
}

typedef std::array<float, 4> TBox;  // left, top, width, height

bool Drawn(TClipPtr clip) {
    for (; clip; clip = clip->GetParent())
        if (!clip->IsVisible()) return false;
    return true;
}

// The boxes of the shown pictures and texts at and below a drawn clip: both
// are drawn centred on their clips (the labels' texts are centred).
void AddShownBoxes(const TClipPtr& clip, std::vector<TBox>& boxes) {
    if (!clip || !clip->IsVisible()) return;
    const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
    float w = 0.0f, h = 0.0f;
    if (const boost::shared_ptr<Kelm::TImageExRenderable> image = ImageOf(clip)) {
        if (image->IsVisible()) {
            w = static_cast<float>(image->GetWidth());
            h = static_cast<float>(image->GetHeight());
        }
    } else if (const boost::shared_ptr<Kelm::TRenderableString> text =
                   boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())) {
        if (text->GetFont()) MeasureText(text->GetFont(), text->GetWideText(), w, h);
    }
    if (w > 0.0f && h > 0.0f) boxes.push_back(TBox{{at.x - w / 2.0f, at.y - h / 2.0f, w, h}});
    for (const TClipPtr& child : clip->GetChildren()) AddShownBoxes(child, boxes);
}

// A figure as drawn: each of its shown pictures (its parts may stand far
// apart, and the hit areas' pictures may be whole animation strips).
void AddFigureBoxes(const TCharacter& figure, std::vector<TBox>& boxes) {
    if (const TClipPtr clip = figure.GetClip()) AddShownBoxes(clip, boxes);
}

// A place of the rack with its pile and the labels over it (the room plate,
// the count); a free place as large as a pile with its labels.
bool RackPlaceArea(const TLuggageSlot& place, TBox& area) {
    if (!place.clip) return false;
    std::vector<TBox> parts;
    if (place.luggage) {
        if (Drawn(place.luggage->GetIcon())) AddShownBoxes(place.luggage->GetIcon(), parts);
        for (const TClipPtr& label : place.luggage->GetLabels())
            if (Drawn(label)) AddShownBoxes(label, parts);
    }
    const Kelm::KelmVector2 at = place.clip->GetAbsolutePosition();
    parts.push_back(TBox{{at.x - 20.0f, at.y - 70.0f, 40.0f, 70.0f}});
    float left = parts.back()[0], top = parts.back()[1], right = left + parts.back()[2], bottom = top + parts.back()[3];
    for (const TBox& b : parts) {
        // Only what stands at the place: pieces carried off or shown at
        // the room are not the rack's.
        const float cx = b[0] + b[2] / 2.0f, cy = b[1] + b[3] / 2.0f;
        if (std::fabs(cx - at.x) > 60.0f || cy > at.y + 10.0f || cy < at.y - 120.0f) continue;
        left = std::min(left, b[0]);
        top = std::min(top, b[1]);
        right = std::max(right, b[0] + b[2]);
        bottom = std::max(bottom, b[1] + b[3]);
    }
    area = TBox{{left, top, right - left, bottom - top}};
    return true;
}

// What an errand icon must leave readable: the luggage store's labels (whose
// room, how many pieces left) and each room's bubbles, number plate and the
// suitcases on its plates.
std::vector<TBox> IconKeepClear(const THotelImpl& hotel) {
    std::vector<TBox> boxes;
    if (const boost::shared_ptr<TLuggageStore> store = hotel.GetLuggageStore())
        for (const TLuggageStore::TSlotPtr& place : store->GetPlaces())
            if (place && place->luggage)
                for (const TClipPtr& label : place->luggage->GetLabels())
                    if (Drawn(label)) AddShownBoxes(label, boxes);
    for (const auto& entry : hotel.GetRooms()) {
        const boost::shared_ptr<THotelRoom>& room = entry.second;
        const TClipPtr clip = room ? room->GetClip() : TClipPtr();
        if (!Drawn(clip)) continue;
        for (const TClipPtr& part : {room->GetRequestClip(), clip->FindChild("SecondRequest"), clip->FindChild("Plate"),
                                     room->GetPlatesIconClip(), room->GetPlatesItemClip()})
            if (part && Drawn(part)) AddShownBoxes(part, boxes);
        // The room's own icons stand on its front: off its signs, its
        // progress, its badge and the guest's hearts over it, which come and
        // go (its door and stars, which stay, are kept clear by the layout).
        for (const char* name : {"DND", "SignDnd", "ProgressBar", "Multipliers", "Health"})
            if (const TClipPtr part = clip->FindChild(name))
                if (part->IsVisible()) AddShownBoxes(part, boxes);
    }
    return boxes;
}

// Where no errand icon may stand: every place a click means something else,
// as drawn now. The anchor places (the rooms' doors, the shelves, the trash,
// the laundry), the rack's places with their piles and labels, the guests
// without a room (at the desk, on their way to it) and the desk's places, the
// traps, the intruders and the bar along the bottom. An icon over one took the
// click meant for it and cancelled its errand instead.
std::vector<TBox> ClickTargets(const THotelImpl& hotel, const boost::shared_ptr<Kelm::Scene>& scene) {
    std::vector<TBox> boxes;
    for (const auto& entry : hotel.GetAnchorButtons()) {
        const boost::shared_ptr<TButtonEx> widget = entry.second ? entry.second->mWidget : boost::shared_ptr<TButtonEx>();
        if (!widget || !widget->IsVisible() || widget->GetWidth() <= 0 || widget->GetHeight() <= 0) continue;
        boxes.push_back(TBox{{widget->GetX(), widget->GetY(), static_cast<float>(widget->GetWidth()),
                              static_cast<float>(widget->GetHeight())}});
    }
    if (const boost::shared_ptr<TLuggageStore> store = hotel.GetLuggageStore())
        for (const TLuggageStore::TSlotPtr& place : store->GetPlaces())
            if (place && place->luggage && Drawn(place->luggage->GetIcon())) AddShownBoxes(place->luggage->GetIcon(), boxes);
    // The size of the largest figure about, for the desk's places.
    float guestW = 0.0f, guestH = 0.0f;
    const auto measure = [&guestW, &guestH, &boxes](const TCharacter& figure) {
        const size_t before = boxes.size();
        AddFigureBoxes(figure, boxes);
        for (size_t i = before; i < boxes.size(); ++i) {
            guestW = std::max(guestW, boxes[i][2]);
            guestH = std::max(guestH, boxes[i][3]);
        }
    };
    for (const boost::shared_ptr<THotelCustomer>& guest : hotel.GetCustomers())
        if (guest && !guest->GetRoom() && Drawn(guest->GetClip())) measure(*guest);
    if (guestW <= 0.0f)
        if (const boost::shared_ptr<THotelPlayer> player = hotel.GetHotelPlayer()) {
            std::vector<TBox> porter;
            AddFigureBoxes(*player, porter);
            for (const TBox& part : porter) {
                guestW = std::max(guestW, std::min(part[2], 60.0f));
                guestH = std::max(guestH, part[3]);
            }
        }
    // The desk's places, taken or not: the icons stay put while a guest
    // comes to stand there (a figure the size of the largest one about).
    if (scene && guestW > 0.0f && guestH > 0.0f)
        for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs()) {
            if (!graph) continue;
            for (const boost::shared_ptr<Kelm::TGraphNode>& node : graph->GetNodes())
                if (node && node->id == "Reception")
                    boxes.push_back(TBox{{node->x - guestW / 2.0f, node->y - guestH, guestW, guestH}});
        }
    for (const boost::shared_ptr<THotelTrap>& trap : hotel.GetTraps())
        if (trap && trap->GetHitMap() && Drawn(trap->GetClip())) AddShownBoxes(trap->GetClip(), boxes);
    // The intruders take a click on their figures while they stand (a walking
    // one takes none): an icon steps aside for one that stops under it, not
    // for every one that walks past while the player aims at the icon.
    for (const boost::shared_ptr<THotelIntruder>& intruder : hotel.GetIntruders())
        if (intruder && !intruder->IsMoving() && Drawn(intruder->GetClip())) AddFigureBoxes(*intruder, boxes);
    // The rack's places, free or not: a pile coming there later, with its
    // room plate and count, is what a person reads and clicks.
    if (const boost::shared_ptr<TLuggageStore> store = hotel.GetLuggageStore())
        for (const TLuggageStore::TSlotPtr& place : store->GetPlaces()) {
            TBox box;
            if (place && RackPlaceArea(*place, box)) boxes.push_back(box);
        }
    // The bar along the bottom with its shop and pause buttons: the hall ends at it.
    // The sign of the guests waiting outside, which the bar holds, is written
    // on its board over the desk and takes no click.
    if (const TClipPtr hud = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("HUD") : TClipPtr())
        if (hud->IsVisible())
            for (const TClipPtr& part : hud->GetChildren())
                if (part && part->GetName() != "GuestsWaiting") AddShownBoxes(part, boxes);
    return boxes;
}

// Two decimal digits, read without throwing.
bool ReadRoomNumber(const std::string& name, int& number) {
    if (name.size() < 6 || !std::isdigit(static_cast<unsigned char>(name[4])) ||
        !std::isdigit(static_cast<unsigned char>(name[5])))
        return false;
    number = (name[4] - '0') * 10 + (name[5] - '0');
    return true;
}

bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// "Room" + two digits + "Def".
bool IsRoomName(const std::string& name) {
    int number = 0;
    return name.size() == 9 && BeginsWith(name, "Room") && name.compare(6, 3, "Def") == 0 && ReadRoomNumber(name, number);
}


const float kScreenWidth = 1024.0f;  // the logical screen

std::vector<THotelIconBox> ToIconBoxes(const std::vector<TBox>& boxes) {
    std::vector<THotelIconBox> out;
    out.reserve(boxes.size());
    for (const TBox& b : boxes) out.emplace_back(b[0], b[1], b[2], b[3]);
    return out;
}

// The lines the floors stand on: the lowest node of each floor ("FloorNN...").
std::vector<float> FloorLines(const boost::shared_ptr<Kelm::Scene>& scene) {
    std::map<int, float> lines;
    if (scene)
        for (const boost::shared_ptr<Kelm::NavigationGraph>& graph : scene->GetGraphs()) {
            if (!graph) continue;
            for (const boost::shared_ptr<Kelm::TGraphNode>& node : graph->GetNodes()) {
                const std::string& n = node ? node->name : std::string();
                if (n.size() < 7 || !BeginsWith(n, "Floor") || !std::isdigit(static_cast<unsigned char>(n[5])) ||
                    !std::isdigit(static_cast<unsigned char>(n[6])))
                    continue;
                const int floor = (n[5] - '0') * 10 + (n[6] - '0');
                const auto at = lines.find(floor);
                if (at == lines.end() || at->second < node->y) lines[floor] = node->y;
            }
        }
    std::vector<float> out;
    for (const auto& entry : lines) out.push_back(entry.second);
    std::sort(out.begin(), out.end());
    return out;
}

// The band of the floor a thing standing at foot belongs to: the wall from
// under the slab of the floor above (its line and the slab's thickness below
// it) down to its own line; the top floor's as high as the floor under it.
// None without floors below it.
const float kSlab = 14.0f;
void FloorBand(const std::vector<float>& lines, float foot, float& top, float& bottom) {
    top = bottom = 0.0f;
    const auto own = std::lower_bound(lines.begin(), lines.end(), foot - 12.0f);
    if (own == lines.end()) return;
    bottom = *own;
    if (own != lines.begin())
        top = *(own - 1) + kSlab;
    else if (own + 1 != lines.end())
        top = std::max(0.0f, *own - (*(own + 1) - *own) + kSlab);
}

// The box around a thing's drawn parts (at least one).
THotelIconBox Bounds(const std::vector<TBox>& parts) {
    float left = parts[0][0], top = parts[0][1], right = left + parts[0][2], bottom = top + parts[0][3];
    for (const TBox& b : parts) {
        left = std::min(left, b[0]);
        top = std::min(top, b[1]);
        right = std::max(right, b[0] + b[2]);
        bottom = std::max(bottom, b[1] + b[3]);
    }
    return THotelIconBox(left, top, right - left, bottom - top);
}

// The lift shafts from the top of the screen down to the ground floor's line,
// and the building's sides: no icon stands over them, where it read as an
// errand at the lift.
void AddWalls(const boost::shared_ptr<Kelm::Scene>& scene, const std::vector<float>& lines,
              std::vector<THotelIconBox>& walls) {
    const float ground = lines.empty() ? 768.0f : lines.back();
    const TClipPtr root = scene ? scene->GetRoot() : TClipPtr();
    if (root)
        for (const TClipPtr& child : root->GetChildren()) {
            if (!child || !BeginsWith(child->GetName(), "ElevatorShaft")) continue;
            std::vector<TBox> parts;
            AddShownBoxes(child, parts);
            if (parts.empty()) continue;
            const THotelIconBox shaft = Bounds(parts);
            // The shaft's frame reaches past its doors.
            walls.emplace_back(shaft.x - 10.0f, 0.0f, shaft.w + 20.0f, ground + kSlab);
        }
    // The building's sides, where it has floors.
    if (lines.empty()) return;
    walls.emplace_back(0.0f, 0.0f, 10.0f, ground + kSlab);
    walls.emplace_back(kScreenWidth - 10.0f, 0.0f, 10.0f, ground + kSlab);
}

// Every target an errand goes to, by the errand's name: the anchor places
// (doors, shelves, the basket, the trash), the rack's places and the traps.
std::vector<std::pair<std::string, THotelIconBox> > NamedTargets(const THotelImpl& hotel) {
    std::vector<std::pair<std::string, THotelIconBox> > named;
    for (const auto& entry : hotel.GetAnchorButtons()) {
        const std::string name(entry.first.begin(), entry.first.end());
        const boost::shared_ptr<TButtonEx> widget = entry.second ? entry.second->mWidget : boost::shared_ptr<TButtonEx>();
        if (!widget || !widget->IsVisible() || widget->GetWidth() <= 0 || widget->GetHeight() <= 0) continue;
        named.emplace_back(name, THotelIconBox(widget->GetX(), widget->GetY(), static_cast<float>(widget->GetWidth()),
                                               static_cast<float>(widget->GetHeight())));
    }
    if (const boost::shared_ptr<TLuggageStore> store = hotel.GetLuggageStore())
        for (const TLuggageStore::TSlotPtr& place : store->GetPlaces()) {
            TBox area;
            if (place && place->node && RackPlaceArea(*place, area))
                named.emplace_back("LuggageAt" + place->node->name, THotelIconBox(area[0], area[1], area[2], area[3]));
        }
    for (const boost::shared_ptr<THotelTrap>& trap : hotel.GetTraps()) {
        if (!trap || !trap->GetNode() || !Drawn(trap->GetClip())) continue;
        std::vector<TBox> parts;
        AddShownBoxes(trap->GetClip(), parts);
        if (parts.empty()) continue;
        named.emplace_back("TrapAt" + trap->GetNode()->name, Bounds(parts));
    }
    return named;
}

// The pictures drawn on the anchor places other than the rooms' (the shelves'
// wish pictures, the gift shelf): what a person reads to tell them apart.
// The anchor's clip is the one its record names ("clip", below the root).
void AddAnchorPictures(const THotelImpl& hotel, const boost::shared_ptr<Kelm::Scene>& scene,
                       std::vector<TBox>& boxes) {
    if (!scene) return;
    for (const auto& entry : hotel.GetAnchorButtons()) {
        const std::string name(entry.first.begin(), entry.first.end());
        if (BeginsWith(name, "Room")) continue;
        const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable(name);
        std::string path;
        if (record) record->GetString("clip", path, "");
        const TClipPtr clip = path.empty() ? TClipPtr() : scene->GetObject("_root." + path);
        if (Drawn(clip)) AddShownBoxes(clip, boxes);
    }
}

// The piece of furniture an anchor (not a room) stands for, as drawn: the
// level's "<anchor>Drawn" record, which the pieces painted into the
// background come with, else the anchor clip's own pictures but its wish
// picture "Sign" (the gift shelf is a picture of its own). False without either.
bool PieceBox(const boost::shared_ptr<Kelm::Scene>& scene, const std::string& name, THotelIconBox& box) {
    if (!scene || BeginsWith(name, "Room") || BeginsWith(name, "LuggageAt")) return false;
    if (const boost::shared_ptr<Kelm::sVar> drawn = scene->GetVariable(name + "Drawn")) {
        int x = 0, y = 0, w = 0, h = 0;
        drawn->GetInt("x", x, 0);
        drawn->GetInt("y", y, 0);
        drawn->GetInt("width", w, 0);
        drawn->GetInt("height", h, 0);
        if (w <= 0 || h <= 0) return false;
        box = THotelIconBox(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        return true;
    }
    const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable(name);
    std::string path;
    if (record) record->GetString("clip", path, "");
    const TClipPtr clip = path.empty() ? TClipPtr() : scene->GetObject("_root." + path);
    if (!clip || !Drawn(clip)) return false;
    std::vector<TBox> parts;
    for (const TClipPtr& child : clip->GetChildren())
        if (child && child->GetName() != "Sign") AddShownBoxes(child, parts);
    if (parts.empty()) return false;
    box = Bounds(parts);
    return true;
}

// An icon's drawn box: its pictures and its number, which reaches past them.
THotelIconBox IconFootprint(const TClipPtr& icon) {
    std::vector<TBox> parts;
    if (icon && icon->IsVisible()) {
        for (const TClipPtr& child : icon->GetChildren()) AddShownBoxes(child, parts);
        if (const TClipPtr background = icon->FindChild("Background")) {
            float w = 0.0f, h = 0.0f;
            BackgroundSize(icon, w, h);
            const Kelm::KelmVector2 at = background->GetAbsolutePosition();
            parts.push_back(TBox{{at.x - w / 2.0f, at.y - h / 2.0f, w, h}});
        }
    }
    if (parts.empty()) {
        const Kelm::KelmVector2 at = icon ? icon->GetAbsolutePosition() : Kelm::KelmVector2(0.0f, 0.0f);
        return THotelIconBox(at.x, at.y, 0.0f, 0.0f);
    }
    return Bounds(parts);
}

// The errand icons the porter's tray meets while he walks, drawn just before
// the tray (the tray's render modifier) and left out of the icons' own layer
// (its modifier): the tray passes over them and what it holds reads, and every
// layer drawn after the porter (a dragged guest, the labels, the key, the
// effects, the bar, the tutorial's arrows) stays over the tray. While he
// stands the icons stay over the tray, their numbers readable.
struct TIconsUnderTray {
    std::vector<TClipPtr> early;   // drawn with the tray this frame
    std::vector<TClipPtr> hidden;  // left out of the icons' layer while it draws
};

bool BoxesMeet(const std::vector<TBox>& a, const std::vector<TBox>& b) {
    for (const TBox& x : a)
        for (const TBox& y : b)
            if (x[0] < y[0] + y[2] && y[0] < x[0] + x[2] && x[1] < y[1] + y[3] && y[1] < x[1] + x[3]) return true;
    return false;
}

class TTrayOverIcons : public Kelm::TRenderModifer {
public:
    TTrayOverIcons(const TClipPtr& tray, const TClipPtr& icons, const boost::shared_ptr<TCharacter>& porter,
                   const boost::shared_ptr<TIconsUnderTray>& shared)
        : mTray(tray), mIcons(icons), mPorter(porter), mShared(shared) {}
    void BeginDraw(Kelm::Clip*, Kelm::Graphics* g) override {
        mShared->early.clear();
        const TClipPtr tray = mTray.lock(), icons = mIcons.lock();
        const boost::shared_ptr<TCharacter> porter = mPorter.lock();
        if (!tray || !icons || !porter || !porter->IsMoving() || !Drawn(icons)) return;
        std::vector<TBox> held;
        AddShownBoxes(tray, held);
        if (held.empty()) return;
        for (const TClipPtr& icon : icons->GetChildren()) {
            if (!icon || !icon->IsVisible()) continue;
            std::vector<TBox> shown;
            AddShownBoxes(icon, shown);
            if (!BoxesMeet(held, shown)) continue;
            // The scene draws from its root at (0, 0): the icon where it stands.
            icon->DrawAt(g);
            mShared->early.push_back(icon);
        }
    }
    void EndDraw(Kelm::Clip*, Kelm::Graphics*) override {}
    Kelm::TRenderModifer* Clone() override { return new TTrayOverIcons(*this); }

private:
    boost::weak_ptr<Kelm::Clip> mTray, mIcons;
    boost::weak_ptr<TCharacter> mPorter;
    boost::shared_ptr<TIconsUnderTray> mShared;
};

class TIconsDrawnWithTray : public Kelm::TRenderModifer {
public:
    explicit TIconsDrawnWithTray(const boost::shared_ptr<TIconsUnderTray>& shared) : mShared(shared) {}
    void BeginDraw(Kelm::Clip*, Kelm::Graphics*) override {
        mShared->hidden.clear();
        for (const TClipPtr& icon : mShared->early)
            if (icon->IsVisible()) {
                icon->SetVisible(false);
                mShared->hidden.push_back(icon);
            }
        mShared->early.clear();
    }
    void EndDraw(Kelm::Clip*, Kelm::Graphics*) override {
        for (const TClipPtr& icon : mShared->hidden) icon->SetVisible(true);
        mShared->hidden.clear();
    }
    Kelm::TRenderModifer* Clone() override { return new TIconsDrawnWithTray(*this); }

private:
    boost::shared_ptr<TIconsUnderTray> mShared;
};

// The box of the rack's place at the node of that name.
bool RackPlaceBox(const THotelImpl& hotel, const std::string& nodeName, THotelIconBox& box) {
    const boost::shared_ptr<TLuggageStore> store = hotel.GetLuggageStore();
    if (!store) return false;
    for (const TLuggageStore::TSlotPtr& place : store->GetPlaces()) {
        TBox area;
        if (place && place->node && place->node->name == nodeName && RackPlaceArea(*place, area)) {
            box = THotelIconBox(area[0], area[1], area[2], area[3]);
            return true;
        }
    }
    return false;
}
}  // namespace

// ---- Small helpers ----

bool THotelImpl::IsTutorialStepShown() const {
    return mTutorial && mTutorial->GetStepIndex() >= 0 && mTutorial->GetStepIndex() < mTutorial->GetStepCount() &&
           !mTutorial->IsCurrentStepHidden();
}

void THotelImpl::AdvanceTutorial() {
    if (!IsTutorialStepShown()) return;
    mTutorial->HideSteps();
    mTutorial->NextStep(TTutorial::TCompletion());
}

void THotelImpl::PlayScreenSound(const std::string& id) const {
    if (const boost::shared_ptr<TGameBase> screen = mScreen.lock()) screen->PlaySound(id);
}


// ---- Anchor buttons ----

void THotelImpl::OnButton(const std::string& name, const boost::weak_ptr<TButton>& button, Kelm::KelmVector2* point) {
    int x = 0, y = 0;
    MousePoint(x, y);
    if (!OnClick(x, y)) AddAction(name, point, button);
}

void THotelImpl::OnButtonUp() {
    int x = 0, y = 0;
    MousePoint(x, y);
    OnMouseUp(x, y, 0);
}

// ---- Making an action ----

TClipPtr THotelImpl::MakeActionIcon() {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr source = scene ? scene->GetObject(kIconTemplate) : TClipPtr();
    const TClipPtr container = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("RequestQueue") : TClipPtr();
    const char* missing = !source ? kIconTemplate : !container ? "RequestQueue" : nullptr;
    if (!missing && !source->FindChild("Background")) missing = "RequestQueueTemplate.Background";
    if (missing) {
        // Said once per level: the actions still queue, without icons.
        if (!mIconWarned) {
            std::fprintf(stderr, "Hotel: properties/level/%s.xml: no object \"%s\"; actions show no icons\n",
                         FormatLevelName(mLevel).c_str(), missing);
            mIconWarned = true;
        }
        return TClipPtr();
    }
    const TClipPtr icon = container->AddChildCopy(source);
    if (icon) icon->SetName(icon->GetName() + "_" + std::to_string(++mIconCounter));
    return icon;
}

boost::function<void()> THotelImpl::ChooseHandler(const std::string& name,
                                                  boost::shared_ptr<Kelm::TGraphNode>& node) {
    typedef boost::function<void()> F;
    if (name.size() == 9 && BeginsWith(name, "Room") && name.compare(6, 3, "Def") == 0) {
        int number = 0;
        const auto room = ReadRoomNumber(name, number) ? mRooms.find(number) : mRooms.end();
        if (room == mRooms.end() || !room->second) {
            node.reset();  // no room to serve: no action
            return F();
        }
        // Whether the bubble shows the granny's knock now: a visit then rings for
        // the servant; one given for the wish before she knocked is refused.
        return boost::bind(&THotelImpl::ServeRoom, this, room->second, IsGrannyAskedAt(room->second));
    }
    static const struct {
        const char* name;
        int kind;
    } shelves[] = {{"PotionDef", 1}, {"DrinkDef", 2}, {"BookDef", 4}, {"FoodDef", 3},
                   {"GiftDef", 6},   {"PerfumeDef", 7}, {"CharmDef", 8}};
    if (name == "LaundryDef") return boost::bind(&THotelImpl::Laundry, this, false);
    if (name == "TrashDef") return boost::bind(&THotelImpl::Trash, this, false);
    for (const auto& shelf : shelves)
        if (name == shelf.name) return boost::bind(&THotelImpl::PickItem, this, shelf.kind);
    return ChooseTargetHandler(name, node);
}

// The pressed object is still in its target member; the handler keeps its own
// copy. Without one no action is made.
boost::function<void()> THotelImpl::ChooseTargetHandler(const std::string& name,
                                                        boost::shared_ptr<Kelm::TGraphNode>& node) {
    typedef boost::function<void()> F;
    if (BeginsWith(name, "LuggageAt")) {
        node = mTargetLuggage ? FindNodeByName(name.substr(9)) : boost::shared_ptr<Kelm::TGraphNode>();
        return mTargetLuggage ? F(boost::bind(&THotelImpl::TakeLuggage, this, mTargetLuggage)) : F();
    }
    if (BeginsWith(name, "CustomerAt")) {
        node = mTargetCustomer ? mTargetCustomer->GetNextNode() : boost::shared_ptr<Kelm::TGraphNode>();
        return mTargetCustomer ? F(boost::bind(&THotelImpl::WakeSleepwalker, this, mTargetCustomer)) : F();
    }
    return ChooseIntruderHandler(name, node, mTargetIntruder, mTargetTrap);
}


void THotelImpl::AddAction(const std::string& name, Kelm::KelmVector2* point, const boost::weak_ptr<TButton>& button) {
    if (ToggleActionAt(mActions)) return;
    // A quick second click: the step's own target is queued already and this is
    // the one the following step asks for ("the shelf, then room 3"); it waits
    // behind the first instead of being lost.
    bool clickAhead = false;
    if (IsTutorialStepShown() && name != mTutorial->GetCurrentAction()) {
        clickAhead = mActions->size() == 1 && !mActions->front()->mCancelled &&
                     mActions->front()->mName == mTutorial->GetCurrentAction() && name == mTutorial->GetNextAction();
        if (!clickAhead) return;
    }
    boost::shared_ptr<Kelm::TGraphNode> node = FindNode(name);
    const bool tutorialRunning =
        mTutorial && mTutorial->GetStepIndex() >= 0 && mTutorial->GetStepIndex() < mTutorial->GetStepCount();
    if (mActions->size() >= (clickAhead ? 2u : tutorialRunning ? 1u : kQueueLimit)) return;
    const boost::function<void()> handler = ChooseHandler(name, node);
    if (!handler || !node || !mPlayer) return;

    // A new errand: the crossed-out icons still showing what a refusal or a
    // stop took away go, so that no two icons show the same number.
    DropLingeringIcons();
    const TActionPtr action(new TAction);
    action->mName = name;
    action->mIcon = MakeActionIcon();
    action->mButton = button;
    action->mPoint = point ? *point : Kelm::KelmVector2(0.0f, 0.0f);
    // The queue holds its actions: the completion holds the queue weakly.
    const boost::weak_ptr<std::deque<TActionPtr> > queue = mActions;
    const boost::function<void()> completion = [this, queue, handler]() {
        if (const TActionQueue q = queue.lock()) FinishAction(q, handler);
    };
    const boost::weak_ptr<TCharacter> player = mPlayer;
    action->mStart = [player, node, completion]() {
        if (const boost::shared_ptr<TCharacter> p = player.lock()) p->WalkToNode(node, completion);
    };
    mActions->push_back(action);
    LayoutActionIcons(mActions);
    if (BeginsWith(name, "TrapAt")) UpdateTrapClaims();
}

// ---- Serving, finishing, retiring ----

void THotelImpl::ServeQueue(const TActionQueue& queue, const boost::shared_ptr<TCharacter>& performer, bool player) {
    if (!performer || !queue || queue->empty() || performer->IsMoving() || performer->GetAction() != kActionIdle)
        return;
    if (player && mActionsHeld) return;
    const TActionPtr head = queue->front();
    if (head->mCancelled) {
        FinishAction(queue, boost::function<void()>());
        return;
    }
    if (head->mStarted) return;
    head->mStarted = true;
    if (head->mStart) head->mStart();
}

void THotelImpl::ServeActions() {
    ServeQueue(mActions, mPlayer, true);
    ServeQueue(mServantActions, GetServant(), false);
}

void THotelImpl::FinishAction(const TActionQueue& queue, const boost::function<void()>& handler) {
    if (!queue || queue->empty()) return;
    const TActionPtr head = queue->front();
    // The arrived errand's icon stays up while its hand action runs, so that
    // a refusal can show which errand was refused.
    TClipPtr arrivedIcon;
    if (queue == mActions && !head->mCancelled && handler) arrivedIcon.swap(head->mIcon);
    const bool cancelled = RetireAction(head);
    queue->pop_front();
    const TClipPtr outer = mArrivedIcon;
    if (arrivedIcon) mArrivedIcon = arrivedIcon;
    LayoutActionIcons(queue);
    if (cancelled || !handler) {
        mArrivedIcon = outer;
        return;
    }
    if (!arrivedIcon) {
        handler();
        return;
    }
    handler();
    const bool done = mArrivedIcon == arrivedIcon;
    if (done)
        if (const TClipPtr parent = mArrivedIcon->GetParent()) parent->RemoveChildClip(mArrivedIcon);
    mArrivedIcon = outer;
    // Done, its icon gone: the errands behind it count from 1 again.
    if (done) LayoutActionIcons(queue);
}

bool THotelImpl::RetireAction(const TActionPtr& action) {
    if (action->mIcon)
        if (const TClipPtr parent = action->mIcon->GetParent()) parent->RemoveChildClip(action->mIcon);
    ReleaseActionTarget(action);
    return action->mCancelled;
}

// ---- Icons ----

bool THotelImpl::ToggleActionAt(const TActionQueue& queue) {
    if (!queue) return false;
    int x = 0, y = 0;
    MousePoint(x, y);
    const auto hit = [x, y](const TClipPtr& icon) {
        const TClipPtr background = icon ? icon->FindChild("Background") : TClipPtr();
        if (!background || !icon->IsVisible()) return false;
        float w = 0.0f, h = 0.0f;
        BackgroundSize(icon, w, h);
        // The picture is drawn centred on its clip: the click is taken where it
        // shows, not half an icon to the right and below, where it lay over the
        // next suitcase stack in the store and a click there cancelled this errand.
        const Kelm::KelmVector2 at = background->GetWorldPosition();
        const int left = static_cast<int>(at.x) - static_cast<int>(w / 2.0f);
        const int top = static_cast<int>(at.y) - static_cast<int>(h / 2.0f);
        return x >= left && x <= left + static_cast<int>(w) && y >= top && y <= top + static_cast<int>(h);
    };
    for (const TActionPtr& action : *queue) {
        if (!hit(action->mIcon)) continue;
        action->mCancelled = !action->mCancelled;
        LayoutActionIcons(queue);
        // A trap whose errand is cancelled lights up for a click again.
        if (BeginsWith(action->mName, "TrapAt")) UpdateTrapClaims();
        return true;
    }
    // An icon still showing its cross has left the queue: a click on it does
    // nothing, where it went through to the room behind and queued an errand there.
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr container = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("RequestQueue") : TClipPtr();
    if (container && queue == mActions)
        for (const TClipPtr& icon : container->GetChildren())
            if (icon != mArrivedIcon && hit(icon)) return true;
    return false;
}

void THotelImpl::LayoutActionIcons(const TActionQueue& queue, bool onlyWhenCovered) {
    if (!queue) return;
    struct TActionDesc {
        int mIndex;
        int mSlot;
        TActionPtr mAction;
    };
    std::map<std::string, std::vector<TActionDesc> > groups;
    std::vector<std::pair<std::string, size_t> > order;
    // While the errand just arrived still shows its icon (numbered 1), the
    // ones behind it count on from 2: a refusal crosses them all out at once,
    // and two icons showing "1" said neither which was refused.
    int number = queue == mActions && mArrivedIcon && mArrivedIcon->GetParent() ? 1 : 0;
    for (const TActionPtr& action : *queue) {
        ++number;
        if (!action->mIcon) continue;
        std::vector<TActionDesc>& group = groups[action->mName];
        order.emplace_back(action->mName, group.size());
        group.push_back(TActionDesc{number, static_cast<int>(group.size()), action});
    }
    if (order.empty()) return;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    THotelIconGround ground;
    ground.targets = ToIconBoxes(ClickTargets(*this, scene));
    ground.keepClear = ToIconBoxes(IconKeepClear(*this));
    const std::vector<float> floorLines = FloorLines(scene);
    // The icons still on screen that are not laid out here (a refused errand's,
    // those dropped with it) are not covered either.
    if (const TClipPtr container = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("RequestQueue") : TClipPtr())
        for (const TClipPtr& icon : container->GetChildren()) {
            const bool queued = std::any_of(queue->begin(), queue->end(),
                                            [&icon](const TActionPtr& a) { return a->mIcon == icon; });
            if (!queued && Drawn(icon)) ground.keepClear.push_back(IconFootprint(icon));
        }

    std::vector<THotelIconRequest> requests;
    std::vector<const TActionDesc*> shown;
    std::vector<Kelm::KelmVector2> offsets;  // from the icon's place to its drawn box
    std::map<std::string, int> lastOfGroup;  // the request of each target's last shown icon
    std::vector<bool> wasShown;              // as the last layout left it
    for (const auto& entry : order) {
        const std::vector<TActionDesc>& group = groups[entry.first];
        const TActionDesc& desc = group[entry.second];
        const TAction& action = *desc.mAction;
        const TClipPtr& icon = action.mIcon;
        const bool before = icon->IsVisible();
        icon->SetVisible(desc.mSlot < kIconsShown);
        SetImageShown(icon->FindChild("Checked"), !action.mCancelled);
        SetImageShown(icon->FindChild("Canceled"), action.mCancelled);
        const int shownNumber = desc.mSlot == kIconsShown - 1 ? group.back().mIndex : desc.mIndex;
        if (const TClipPtr text = icon->FindChild("Number")) SetObjectText(std::to_string(shownNumber), text);
        if (!icon->IsVisible()) continue;
        float bw = 0.0f, bh = 0.0f;
        BackgroundSize(icon, bw, bh);

        Kelm::KelmVector2 anchor = action.mPoint;
        float w = 0.0f, h = 0.0f;
        THotelIconRequest request;
        if (const boost::shared_ptr<TButton> button = action.mButton.lock()) {
            const TClipPtr clip = button->GetClip();
            const Kelm::KelmVector2 at = clip ? clip->GetWorldPosition() : Kelm::KelmVector2(0.0f, 0.0f);
            anchor = Kelm::KelmVector2(at.x + button->mAnchorX, at.y + button->mAnchorY);
            if (button->mWidget) {
                w = static_cast<float>(button->mWidget->GetWidth());
                h = static_cast<float>(button->mWidget->GetHeight());
                request.target = THotelIconBox(button->mWidget->GetX(), button->mWidget->GetY(), w, h);
            }
        } else {
            request.target = THotelIconBox(anchor.x, anchor.y, 0.0f, 0.0f);
        }
        float x = anchor.x + w / 2.0f;
        if (3.0f * bw < w) x -= bw / 2.0f;
        float y = anchor.y - h / 2.0f;
        if (3.0f * bh < h) y -= bh / 2.0f;
        // A pick at the rack stacks above its place's suitcases and labels,
        // which it would otherwise cover.
        THotelIconBox rack;
        const bool atRack = BeginsWith(action.mName, "LuggageAt") && RackPlaceBox(*this, action.mName.substr(9), rack);
        if (atRack) {
            request.target = rack;
            x = rack.x + rack.w / 2.0f - bw / 2.0f;
        }
        if (x + bw > kScreenWidth) x = kScreenWidth - bw - 5.0f;
        const bool downward = y - 3.0f * bh < 0.0f;
        const THotelIconBox footprint = IconFootprint(icon);
        const Kelm::KelmVector2 offset(footprint.x - icon->GetAbsolutePosition().x,
                                       footprint.y - icon->GetAbsolutePosition().y);
        if (atRack) y = rack.y - footprint.h - offset.y;
        const float slot = static_cast<float>(desc.mSlot);
        y = downward ? y + slot * footprint.h : y - slot * footprint.h;
        request.want = THotelIconBox(x + offset.x, y + offset.y, footprint.w, footprint.h);
        // A pile of the rack: its icons stand over it (a piece of furniture's
        // are found with the layout, below).
        if (atRack) {
            request.onPiece = true;
            request.piece = rack;
            request.want = THotelIconBox(rack.x + rack.w / 2.0f - footprint.w / 2.0f,
                                         rack.y - (slot + 1.0f) * footprint.h, footprint.w, footprint.h);
        }
        const auto last = lastOfGroup.find(action.mName);
        if (last != lastOfGroup.end()) {
            request.stackOn = last->second;
            request.stackDy = downward ? footprint.h : -footprint.h;
        }
        lastOfGroup[action.mName] = static_cast<int>(requests.size());
        request.targetName = action.mName;
        request.placed = onlyWhenCovered;
        // One left out of a crowded stack stands nowhere.
        request.at = onlyWhenCovered && !before ? THotelIconBox(footprint.x, footprint.y, 0.0f, 0.0f) : footprint;
        wasShown.push_back(before);
        requests.push_back(request);
        shown.push_back(&desc);
        offsets.push_back(offset);
    }
    // A crowded target shows a smaller stack: its last shown icon carries the
    // number of its last errand, as the fourth of a full stack does.
    const auto showLastNumbers = [&groups, &shown]() {
        std::map<std::string, const TActionDesc*> lastShown;
        for (const TActionDesc* desc : shown)
            if (desc->mAction->mIcon->IsVisible()) lastShown[desc->mAction->mName] = desc;
        for (const auto& entry : lastShown) {
            const std::vector<TActionDesc>& group = groups[entry.first];
            const TActionDesc& desc = *entry.second;
            if (desc.mSlot == static_cast<int>(group.size()) - 1 || desc.mSlot == kIconsShown - 1) continue;
            if (const TClipPtr text = desc.mAction->mIcon->FindChild("Number"))
                SetObjectText(std::to_string(group.back().mIndex), text);
        }
    };
    // What lies under an icon where it stands.
    const auto coverOf = [&ground](const THotelIconBox& b, std::vector<THotelIconBox>& cover) {
        if (b.w <= 0.0f || b.h <= 0.0f) return;
        for (const std::vector<THotelIconBox>* boxes : {&ground.targets, &ground.keepClear})
            for (const THotelIconBox& o : *boxes)
                if (b.Overlaps(o)) cover.push_back(o);
    };
    if (onlyWhenCovered) {
        // Laid out already: again only when something new has come under an
        // icon. What an icon was left over, finding no free place, does not
        // lay them out again on every frame; a thing that moves under one (a
        // guest walking to the desk) is the same thing while it still overlaps
        // where it was.
        bool fresh = mIconCover.size() != requests.size();
        std::vector<std::vector<THotelIconBox> > cover(requests.size());
        for (size_t i = 0; i < requests.size() && !fresh; ++i) {
            coverOf(requests[i].at, cover[i]);
            for (const THotelIconBox& o : cover[i]) {
                const std::vector<THotelIconBox>& before = mIconCover[i];
                // The same thing, moved on: of its size, where it overlaps where it was.
                if (std::none_of(before.begin(), before.end(), [&o](const THotelIconBox& k) {
                        return k.Overlaps(o) && std::fabs(k.w - o.w) < 1.0f && std::fabs(k.h - o.h) < 1.0f;
                    }))
                    fresh = true;
            }
        }
        if (!fresh) {
            // Things moving on under an icon are remembered where they are now.
            mIconCover.swap(cover);
            for (size_t i = 0; i < shown.size(); ++i) shown[i]->mAction->mIcon->SetVisible(wasShown[i]);
            showLastNumbers();
            return;
        }
    }
    // Only for a layout: the targets by name, the walls, the wish pictures,
    // and each icon's own target and floor (a trap's errand carries a point
    // beside it: its own target is the trap as drawn).
    ground.named = NamedTargets(*this);
    AddWalls(scene, floorLines, ground.keepClear);
    // The shelves' wish pictures and the rooms' doors and stars stand still:
    // nothing new comes under an icon there between layouts, so the frame's
    // check leaves them out.
    std::vector<TBox> pictures;
    AddAnchorPictures(*this, scene, pictures);
    // The rooms' doors and stars, which the rooms' own icons keep off.
    for (const auto& entry : GetRooms()) {
        const TClipPtr clip = entry.second ? entry.second->GetClip() : TClipPtr();
        if (!Drawn(clip)) continue;
        for (const char* name : {"Image", "Frame", "Star00", "Star01", "Star02"})
            if (const TClipPtr part = clip->FindChild(name))
                if (part->IsVisible()) AddShownBoxes(part, pictures);
    }
    for (const THotelIconBox& picture : ToIconBoxes(pictures)) ground.keepClear.push_back(picture);
    for (size_t i = 0; i < requests.size(); ++i) {
        THotelIconRequest& request = requests[i];
        // A piece of furniture: its icons stand on it as drawn, stacked from its top.
        THotelIconBox piece;
        if (!request.onPiece && PieceBox(scene, request.targetName, piece)) {
            request.onPiece = true;
            request.piece = piece;
            request.want = THotelIconBox(piece.x + piece.w / 2.0f - request.want.w / 2.0f,
                                         piece.y - (shown[i]->mSlot + 1.0f) * request.want.h, request.want.w,
                                         request.want.h);
        }
        if (!BeginsWith(request.targetName, "LuggageAt"))
            for (const auto& named : ground.named)
                if (named.first == request.targetName) request.target = named.second;
        // A room: its icons stand on its front (its button's rectangle).
        if (!request.onPiece && IsRoomName(request.targetName) && request.target.w > 0.0f && request.target.h > 0.0f) {
            request.onFront = true;
            request.front = request.target;
        }
        FloorBand(floorLines, request.target.y + request.target.h, request.floorTop, request.floorBottom);
    }
    const std::vector<THotelIconPlace> places = PlaceHotelIcons(requests, ground);
    mIconCover.assign(places.size(), std::vector<THotelIconBox>());
    for (size_t i = 0; i < places.size(); ++i) {
        const TClipPtr& icon = shown[i]->mAction->mIcon;
        icon->SetVisible(places[i].shown);
        if (!places[i].shown) continue;
        icon->SetAbsolutePosition(places[i].box.x - offsets[i].x, places[i].box.y - offsets[i].y);
        coverOf(places[i].box, mIconCover[i]);
    }
    showLastNumbers();
}

void THotelImpl::KeepActionIconsClear() { LayoutActionIcons(mActions, true); }

void THotelImpl::KeepTrayOverIcons() {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr icons = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("RequestQueue") : TClipPtr();
    const TClipPtr tray = TrayClip();
    if (!icons || !tray || !mPlayer) return;
    const boost::shared_ptr<TIconsUnderTray> shared(new TIconsUnderTray);
    tray->SetRenderModifier(boost::shared_ptr<Kelm::TRenderModifer>(new TTrayOverIcons(tray, icons, mPlayer, shared)));
    icons->SetRenderModifier(boost::shared_ptr<Kelm::TRenderModifer>(new TIconsDrawnWithTray(shared)));
}

void THotelImpl::DropLingeringIcons() {
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr container = scene && scene->GetRoot() ? scene->GetRoot()->FindChild("RequestQueue") : TClipPtr();
    if (!container || !mActions) return;
    std::vector<TClipPtr> lingering;
    for (const TClipPtr& icon : container->GetChildren())
        if (icon != mArrivedIcon && std::none_of(mActions->begin(), mActions->end(),
                                                 [&icon](const TActionPtr& a) { return a->mIcon == icon; }))
            lingering.push_back(icon);
    for (const TClipPtr& icon : lingering) container->RemoveChildClip(icon);
}

// ---- Clearing and stopping ----

void THotelImpl::DropCancelled(const TActionQueue& queue) {
    std::vector<TActionPtr> dropped;
    for (auto it = queue->begin(); it != queue->end();) {
        if ((*it)->mCancelled) {
            dropped.push_back(*it);
            it = queue->erase(it);
        } else {
            ++it;
        }
    }
    for (const TActionPtr& action : dropped) RetireAction(action);
    LayoutActionIcons(queue);
}

void THotelImpl::ClearActions(const TActionQueue& queue, const std::vector<TClipPtr>& reasons) {
    SignalRefusal(reasons, true);
    // The refused errand and those dropped with it stay in sight a moment,
    // crossed out: the player sees what the refusal took away.
    if (mArrivedIcon) {
        ShowRefusedIcon(mArrivedIcon, true);
        mArrivedIcon.reset();
    }
    if (!queue) return;
    const bool playerQueue = queue == mActions;
    const bool moving = mPlayer && mPlayer->IsMoving();
    for (const TActionPtr& action : *queue)
        if (!action->mStarted || (playerQueue && moving)) action->mCancelled = true;
    if (playerQueue && moving) mActionsHeld = true;
    if (playerQueue)
        for (const TActionPtr& action : *queue)
            if (action->mCancelled && action->mIcon) {
                ShowRefusedIcon(action->mIcon, false);
                action->mIcon.reset();
            }
    DropCancelled(queue);
}

void THotelImpl::ShowRefusedIcon(const TClipPtr& icon, bool refused) {
    if (!icon || !icon->GetParent()) return;
    SetImageShown(icon->FindChild("Checked"), false);
    SetImageShown(icon->FindChild("Canceled"), true);
    // The errand refused is told apart from those dropped with it: tinted,
    // blinking and up a while longer.
    if (refused) {
        icon->SetVisible(true);
        icon->SetColor(kRefusedTint);
        FlashClip(icon);
    }
    if (!mCommands) {
        icon->GetParent()->RemoveChildClip(icon);
        return;
    }
    mCommands->AddCommand(
        [icon]() {
            if (const TClipPtr parent = icon->GetParent()) parent->RemoveChildClip(icon);
        },
        0.0f, refused ? kRefusedIconSeconds : kDroppedIconSeconds);
}

void THotelImpl::StopActions(bool silent) {
    if (!mActions) return;
    const bool moving = mPlayer && mPlayer->IsMoving();
    for (const TActionPtr& action : *mActions)
        if (!action->mStarted || moving) action->mCancelled = true;
    if (!silent) PlayScreenSound(kClearSound);
    mActionsHeld = true;
    // Stopped by the player's right button: the dropped errands show crossed
    // out a moment, as a refusal's do, and are not merely gone.
    if (!silent)
        for (const TActionPtr& action : *mActions)
            if (action->mCancelled && action->mIcon) {
                ShowRefusedIcon(action->mIcon, false);
                action->mIcon.reset();
            }
    DropCancelled(mActions);
}
