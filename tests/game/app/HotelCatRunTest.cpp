// The guest's cat in the running game, found as a person finds it: by what
// the frame draws. Title 1's lodge, second day (the guest who brings its cat)
// and the garden wing's sixth day, played by the scripted person until a
// bubble asks for the cat. From then on the person looks at the frames: the
// bubble shows one cat, in its owner's colour, every frame; the cat's picture
// must be drawn inside the building, standing on a floor; while it stands,
// a press on any part of its body (head, tail, legs, back) is the cat's and
// not the room's behind it, and a press let go off the cat leaves it free to
// be caught. The person clicks its head, then the room whose bubble asks for
// it: from the pick-up on, the only cat drawn is the one on the tray, in its
// owner's colour, and once delivered no cat is left on the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageLib.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/widgets/WidgetManager.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelIntruder.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/GameplayLog.h"
#include "game/model/Request.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

// A picture as the frame drew it: which image, and the rectangle it covered.
struct DrawnPicture {
    const Kelm::Image* image = nullptr;
    gamerun::ScreenArea area;
    uint32_t color = 0xFFFFFFFFu;  // ARGB; white when the draw gives none
};

// Draws nothing, as the null renderer, but notes every picture of the frame
// drawn into the back target, in drawing order.
class NotingRenderer : public Kelm::NullRenderer {
public:
    bool BeginFrame() override {
        frame.swap(building);
        building.clear();
        return true;
    }
    void DrawImageTransformed(Kelm::Image* image, const Kelm::Matrix3x3* m, const Kelm::DrawParams* params) override {
        if (!image || !m) return;
        float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
        if (params && (params->mFlags & Kelm::DrawParams::kWidthGiven)) w = params->mWidth;
        if (params && (params->mFlags & Kelm::DrawParams::kHeightGiven)) h = params->mHeight;
        // The quad is centred on the matrix's origin.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float cx : {-w / 2, w / 2})
            for (float cy : {-h / 2, h / 2}) {
                const Kelm::KelmVector2 p = m->TransformPoint(Kelm::KelmVector2(cx, cy));
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        DrawnPicture drawn;
        drawn.image = image;
        drawn.area = gamerun::ScreenArea{x0, y0, x1 - x0, y1 - y0};
        if (params && (params->mFlags & Kelm::DrawParams::kColorGiven)) drawn.color = params->mColor;
        building.push_back(drawn);
    }
    std::vector<DrawnPicture> frame;  // the last whole frame's pictures

private:
    std::vector<DrawnPicture> building;
};

class HotelCatRun : public gamerun::HotelPlayer {
protected:
    HotelCatRun() : noting(new NotingRenderer) {
        headless = true;
        makeRenderer = [this] { return noting; };
    }
    boost::shared_ptr<NotingRenderer> noting;

    // The room whose bubble shows the cat; 0 when none does.
    int RoomAskingForTheCat() {
        for (const auto& wish : Wishes())
            if (wish.second == "Cat") return wish.first;
        return 0;
    }
    // The cat's picture in the last frame, when it was drawn: the picture of
    // the cat's clip now on show, looked up among the frame's draws.
    bool CatDrawn(const boost::shared_ptr<THotelCatIntruder>& cat, Area& area, size_t& order) {
        const ClipPtr clip = cat ? cat->GetClip() : ClipPtr();
        if (!OnScreen(clip)) return false;
        std::vector<const Kelm::Image*> pictures;
        for (const ClipPtr& child : clip->GetChildren())
            if (const auto picture = PictureAt(child))
                if (child->IsVisible() && picture->IsVisible() && picture->GetImage())
                    pictures.push_back(picture->GetImage().get());
        const std::vector<DrawnPicture>& frame = noting->frame;
        for (size_t i = 0; i < frame.size(); ++i)
            if (std::find(pictures.begin(), pictures.end(), frame[i].image) != pictures.end()) {
                area = frame[i].area;
                order = i;
                return true;
            }
        return false;
    }
    // Whether a picture drawn after the given one covers the point (the whole
    // screen's drawn-back picture aside).
    bool CoveredAfter(size_t order, float x, float y) {
        const std::vector<DrawnPicture>& frame = noting->frame;
        for (size_t i = order + 1; i < frame.size(); ++i)
            if (frame[i].area.Holds(x, y) && frame[i].area.w < 1000.0f) return true;
        return false;
    }
    // The shape the first cel of the cat's picture shows, read from its file
    // (the manifest's record of the id, a sheet of four 48 x 72 cels): the
    // width and height of its opaque pixels.
    static bool CelShape(const std::string& id, int& width, int& height) {
        std::ifstream in(std::string(KELM_SOURCE_DIR) + "/dataQX/properties/ResourceManifest.xml");
        std::stringstream text;
        text << in.rdbuf();
        const std::string manifest = text.str();
        const size_t at = manifest.find("id=\"" + id + "\"");
        const size_t open = at == std::string::npos ? at : manifest.rfind("path=\"", at);
        if (open == std::string::npos) return false;
        const std::string path = manifest.substr(open + 6, manifest.find('"', open + 6) - open - 6);
        Kelm::PixelBuffer pixels;
        int w = 0, h = 0;
        if (!Kelm::LoadImageFile(std::string(KELM_SOURCE_DIR) + "/dataQX/images/hotel/" + path + ".png", pixels, w, h, true))
            return false;
        int x0 = 48, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < std::min(48, w); ++x)
                if ((pixels[static_cast<size_t>(y) * w + x] >> 24) != 0)
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        width = x1 - x0 + 1;
        height = y1 - y0 + 1;
        return x1 >= 0;
    }
    int PointsShown() {
        const std::wstring text = PanelText(Screen(EMenuId::ID_HOTEL_GAME), "HUD.PointCount");
        return text.empty() ? 0 : std::stoi(text);
    }
    boost::shared_ptr<TMenuBase> Screen(EMenuId::TYPE id) {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (entry.index == id) return entry.screen;
        return boost::shared_ptr<TMenuBase>();
    }

    // The pictures shown at or below the clip whose image id holds the word
    // (and not the word left out).
    static void PicturesBelow(const ClipPtr& clip, const std::string& word, std::set<const Kelm::Image*>& images,
                              const std::string& without = std::string()) {
        if (!clip || !clip->IsVisible()) return;
        if (const auto picture = PictureAt(clip))
            if (picture->GetImage() && picture->GetImageId().find(word) != std::string::npos &&
                (without.empty() || picture->GetImageId().find(without) == std::string::npos))
                images.insert(picture->GetImage().get());
        for (const ClipPtr& child : clip->GetChildren()) PicturesBelow(child, word, images, without);
    }
    // The colours (RGB) the last frame drew the pictures in.
    std::set<uint32_t> ColoursDrawn(const std::set<const Kelm::Image*>& images) {
        std::set<uint32_t> colours;
        for (const DrawnPicture& drawn : noting->frame)
            if (images.count(drawn.image)) colours.insert(drawn.color & 0xFFFFFFu);
        return colours;
    }
    // The colour most of the picture's opaque pixels show before any tint:
    // what the eye takes for its colour.
    static bool MainColour(const Kelm::Image* image, uint32_t& rgb) {
        Kelm::Image* readable = const_cast<Kelm::Image*>(image);
        int w = 0, h = 0;
        if (!readable || !readable->GetLoadedSize(w, h)) return false;
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        if (!readable->GetPixels(pixels.data(), pixels.size() * 4)) return false;
        std::map<uint32_t, int> counts;
        for (uint32_t p : pixels)
            if ((p >> 24) >= 128) ++counts[p & 0xFFFFFFu];
        if (counts.empty()) return false;
        rgb = std::max_element(counts.begin(), counts.end(), [](const std::pair<const uint32_t, int>& a,
                                                                 const std::pair<const uint32_t, int>& b) {
                  return a.second < b.second;
              })->first;
        return true;
    }
    static uint32_t Rgb(const Kelm::Color& c) {
        return (static_cast<uint32_t>(c.mRed) << 16) | (static_cast<uint32_t>(c.mGreen) << 8) | c.mBlue;
    }
    static std::string Hex(const std::set<uint32_t>& colours) {
        std::string text;
        char one[16];
        for (uint32_t c : colours) {
            std::snprintf(one, sizeof one, " %06X", c);
            text += one;
        }
        return text.empty() ? " none" : text;
    }
    size_t ErrandsAtTheCat() {
        if (!Hotel()) {
            ADD_FAILURE() << "no hotel level";
            return 0;
        }
        const auto& queue = *Hotel()->GetActions();
        return static_cast<size_t>(std::count_if(queue.begin(), queue.end(), [](const THotelImpl::TActionPtr& action) {
            return action->mName.compare(0, 10, "IntruderAt") == 0;
        }));
    }
    // A place of the screen where a release lets go of whatever was pressed:
    // the level's own picture, no button over it.
    bool PlaceOfNothing(Kelm::KelmVector2& place) {
        const boost::shared_ptr<TMenuBase> screen = Screen(EMenuId::ID_HOTEL_GAME);
        for (float y : {10.0f, 100.0f, 200.0f, 300.0f, 400.0f, 500.0f, 600.0f})
            for (float x : {10.0f, 1014.0f, 100.0f, 900.0f, 300.0f, 700.0f, 512.0f}) {
                if (app->GetWidgetManager()->GetWidgetAt(static_cast<int>(x), static_cast<int>(y)) != screen.get())
                    continue;
                place = Kelm::KelmVector2(x, y);
                return true;
            }
        return false;
    }
    // A point of the cat's body as it stands facing right, as fractions of its
    // drawn picture (mirrored when it faces left): what a person aims at.
    struct BodyPart {
        const char* name;
        float fx, fy;
    };

    // Plays the day until a bubble asks for the cat, then finds the cat on
    // the screen, carries it to that room and sees the wish served.
    void FindAndDeliverTheCat() {
        int room = 0;
        for (int round = 0; round < 1000 && !room; ++round) {
            ASSERT_FALSE(PlayLikeAPerson(2)) << "the day ended before any bubble asked for the cat";
            room = RoomAskingForTheCat();
        }
        ASSERT_NE(room, 0) << "no bubble asked for the cat";
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        boost::shared_ptr<THotelCustomer> owner;
        for (const auto& guest : hotel->GetCustomers())
            if (guest->GetRoom() && guest->GetRoom()->GetNumber() == room) owner = guest;
        ASSERT_TRUE(owner && owner->GetCat());
        const boost::shared_ptr<THotelCatIntruder> cat = owner->GetCat();
        const uint32_t ownersColour = Rgb(ColorIdToColor(cat->GetColorId()));
        Area building;
        ASSERT_TRUE(PictureArea(Object("Background"), building));

        // The person watches the frames: the bubble shows one cat in its
        // owner's colour; the cat is seen, standing still, and pressed on
        // each part of its body in turn (let go off it), then clicked on its head.
        const BodyPart parts[] = {{"head", 0.80f, 0.55f}, {"tail", 0.08f, 0.55f}, {"hind leg", 0.30f, 0.95f},
                                  {"front leg", 0.72f, 0.95f}, {"back", 0.45f, 0.68f}, {"ear", 0.80f, 0.42f}};
        const size_t partCount = sizeof parts / sizeof parts[0];
        size_t pressed = 0;
        bool carried = false, seen = false;
        std::set<uint32_t> bubbleColours, groundColours;
        Area last;
        for (int frame = 0; frame < Frames(90) && !carried && RoomAskingForTheCat() == room; ++frame) {
            Step();
            std::set<const Kelm::Image*> bubble;
            PicturesBelow(Object(Name("Room%02d.Request", room)), "CAT", bubble, "GROUND");
            const std::set<uint32_t> shown = ColoursDrawn(bubble);
            bubbleColours.insert(shown.begin(), shown.end());
            std::set<const Kelm::Image*> ground;
            PicturesBelow(Object(Name("Room%02d.Request", room)), "CAT_LIGHT_GROUND", ground);
            const std::set<uint32_t> groundShown = ColoursDrawn(ground);
            groundColours.insert(groundShown.begin(), groundShown.end());
            Area area;
            size_t order = 0;
            if (!CatDrawn(cat, area, order)) continue;
            if (!seen) {
                // A cat, not one more guest: an animal on all fours (or sitting up), wider than tall.
                int w = 0, h = 0;
                ASSERT_TRUE(CelShape(PictureOf(cat->GetClip()), w, h)) << PictureOf(cat->GetClip());
                EXPECT_GT(w, h) << "the cat's picture " << PictureOf(cat->GetClip()) << " shows a standing figure, "
                                << w << " x " << h;
            }
            seen = true;
            // Inside the building, its feet on one of the floors' walk lines.
            EXPECT_TRUE(building.Holds(area.x, area.y) && building.Holds(area.x + area.w, area.y + area.h))
                << "the cat is drawn off the building at " << area.x << "," << area.y;
            const bool still = area.x == last.x && area.y == last.y;
            last = area;
            if (!still || !cat->IsNotHeld()) continue;
            const bool left = PictureOf(cat->GetClip()).find("LEFT") != std::string::npos;
            const BodyPart& part = parts[std::min(pressed, partCount - 1)];
            const float x = area.x + area.w * (left ? 1.0f - part.fx : part.fx), y = area.y + area.h * part.fy;
            Kelm::KelmVector2 away;
            if (pressed < partCount && PlaceOfNothing(away)) {
                // Pressed there: the cat is what the press took (it is held
                // for the errand); let go where nothing lies, nothing is queued
                // and the cat is free again.
                GlideTo(x, y, 0);
                if (cat->IsMoving()) continue;
                const size_t errands = ErrandsAtTheCat();
                MouseDown(x, y);
                EXPECT_FALSE(cat->IsNotHeld()) << "a press on the cat's " << part.name << " at " << x << "," << y
                                               << " did not reach it";
                MouseMove(away.x, away.y);
                MouseUp(away.x, away.y);
                std::string queued;
                for (const auto& action : *hotel->GetActions()) queued += " " + action->mName;
                EXPECT_EQ(ErrandsAtTheCat(), errands) << "a press let go off the cat queued an errand at it:" << queued;
                EXPECT_TRUE(cat->IsNotHeld()) << "a press let go off the cat left it held: it cannot be caught";
                ++pressed;
                continue;
            }
            if (hotel->GetHotelPlayer()->IsMoving() || ErrandsQueued()) continue;
            GlideTo(x, y, 0);
            ClickAt(x, y);
            carried = ErrandsQueued();
        }
        ASSERT_TRUE(seen) << "the cat was never drawn while its owner asked for it";
        EXPECT_EQ(pressed, partCount) << "the cat stood still too rarely to be pressed on every part";
        ASSERT_TRUE(carried) << "a click on the cat where it was drawn queued nothing";
        EXPECT_EQ(bubbleColours, std::set<uint32_t>{ownersColour})
            << "the bubble's cat was drawn in" << Hex(bubbleColours) << ", not only in its owner's colour "
            << Hex({ownersColour});
        // A dark owner's colour (this guest's blue) puts the cat on the light
        // ground, untinted: on the dark one it was a dark blob.
        const bool light = CatBubbleWantsLightGround(ColorIdToColor(cat->GetColorId()));
        EXPECT_EQ(groundColours, light ? std::set<uint32_t>{0xFFFFFFu} : std::set<uint32_t>())
            << "the bubble's light ground was drawn in" << Hex(groundColours);

        // From the pick-up on, the cat is the one on the tray, in its owner's colour.
        std::set<uint32_t> trayColours, trayShown;
        int cats = 0;
        const auto watch = [&] {
            Area area;
            size_t order = 0;
            if (CatDrawn(cat, area, order)) ++cats;
            std::set<const Kelm::Image*> tray;
            PicturesBelow(Object("Characters.Player.Inventory"), "CAT", tray);
            const std::set<uint32_t> shown = ColoursDrawn(tray);
            trayColours.insert(shown.begin(), shown.end());
            for (const Kelm::Image* image : tray) {
                uint32_t main = 0;
                if (!MainColour(image, main)) continue;
                // The tint times the picture's own colour: what shows.
                for (uint32_t tint : shown) {
                    uint32_t seen = 0;
                    for (int shift : {16, 8, 0})
                        seen |= (((tint >> shift) & 255u) * ((main >> shift) & 255u) / 255u) << shift;
                    trayShown.insert(seen);
                }
            }
        };
        ASSERT_TRUE(FramesUntil([&] { return Hand().count("Cat") > 0; }, Frames(40))) << "the cat never reached the tray";
        const int before = PointsShown();
        Area door;
        ASSERT_TRUE(PlaceArea(Name("Room%02dDef", room), door));
        ClickInside(door);
        // A wish that takes the cat's place a while (the granny knocking at
        // the door) has the bellhop come back with the cat: the person clicks
        // the door again once the bubble asks for the cat and the errands have run.
        EXPECT_TRUE(FramesUntil(
            [&] {
                watch();
                if (PointsShown() > before) return true;
                if (RoomAskingForTheCat() == room && Hand().count("Cat") && !ErrandsQueued() &&
                    !hotel->GetHotelPlayer()->IsMoving())
                    ClickInside(door);
                return false;
            },
            Frames(60)))
            << "the cat's delivery to room " << room << " scored nothing (" << before << " before)";
        EXPECT_NE(RoomAskingForTheCat(), room) << "the bubble still asks for the cat";
        EXPECT_TRUE(Hand().empty() || !Hand().count("Cat")) << "the cat stayed on the tray";
        EXPECT_EQ(trayColours, std::set<uint32_t>{ownersColour})
            << "the cat on the tray was drawn in" << Hex(trayColours) << ", not in its owner's colour "
            << Hex({ownersColour});
        // Its fur shows the owner's colour: each part of it at least 60 of a hundred.
        EXPECT_FALSE(trayShown.empty()) << "the cat's picture on the tray has no readable pixels";
        for (uint32_t seen : trayShown)
            for (int shift : {16, 8, 0})
                EXPECT_GE((seen >> shift) & 255u, ((ownersColour >> shift) & 255u) * 6 / 10)
                    << "the cat on the tray shows" << Hex({seen}) << " for its owner's" << Hex({ownersColour});
        // Delivered, it is with its owner: no cat left on the floor.
        for (int frame = 0; frame < Frames(10); ++frame) {
            Step();
            watch();
        }
        EXPECT_EQ(cats, 0) << "a cat was still drawn on the floor while on the tray or after its delivery";
    }
};

TEST_F(HotelCatRun, OnTheLodgesSecondDayTheCatIsSeenCarriedHomeAndScores) {
    StartHotelStage(0, 1, 35);
    FindAndDeliverTheCat();
}

TEST_F(HotelCatRun, OnTheGardenWingsSixthDayTheCatIsSeenCarriedHomeAndScores) {
    StartHotelStage(2, 5, 11);
    FindAndDeliverTheCat();
}

// The lodge's second day: the cat is out and stands at a room whose guest
// shows a wish, where the granny comes knocking. The person clicks her, then
// the cat: two errands at the same door. The cat's is crossed out at once
// (its icon clicked): once the porter has been to her, nothing queued holds
// the cat any more, it is let go and walks off. The person clicks its icon
// again at that moment, while the porter still rings for the servant at that
// very door: he takes the cat as it walks. It goes into his hands, on the
// tray, and no cat walks on below. A cat already on its way was left on the
// floor while its picture went onto the tray: two cats.
TEST_F(HotelCatRun, ACatLetGoByItsErrandThatSetOffWalkingIsPickedUpOffTheFloor) {
    StartHotelStage(0, 1, 35);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    int ownerRoom = 0;
    for (int round = 0; round < 1000 && !ownerRoom; ++round) {
        ASSERT_FALSE(PlayLikeAPerson(2)) << "the day ended before any bubble asked for the cat";
        ownerRoom = RoomAskingForTheCat();
    }
    ASSERT_NE(ownerRoom, 0) << "no bubble asked for the cat";
    boost::shared_ptr<THotelCatIntruder> cat;
    for (const auto& guest : hotel->GetCustomers())
        if (guest->GetRoom() && guest->GetRoom()->GetNumber() == ownerRoom) cat = guest->GetCat();
    ASSERT_TRUE(cat);
    boost::shared_ptr<THotelGrannyIntruder> granny;
    for (const auto& intruder : hotel->GetIntruders())
        if (const auto g = boost::dynamic_pointer_cast<THotelGrannyIntruder>(intruder)) granny = g;
    ASSERT_TRUE(granny) << "the day has no granny";

    // The person waits, idle, for the cat to stand at a room whose guest shows
    // a wish while the granny is away; she comes and knocks there, as her walk
    // does at a door whose guest shows a wish.
    const auto wishingRoomOfTheCat = [&]() -> boost::shared_ptr<THotelRoom> {
        if (cat->IsMoving() || !cat->IsNotHeld() || !cat->GetTarget() || !OnScreen(cat->GetClip())) return nullptr;
        if (ErrandsQueued() || hotel->GetHotelPlayer()->IsMoving() || !hotel->GetHotelPlayer()->HasFreeSlot())
            return nullptr;
        if (granny->GetTarget() || granny->IsMoving()) return nullptr;
        const boost::shared_ptr<THotelRoom> room = HotelRoomAtNode(*hotel, cat->GetTarget());
        const boost::shared_ptr<TCustomer> guest = room ? room->GetCustomer() : boost::shared_ptr<TCustomer>();
        const auto victim = boost::dynamic_pointer_cast<THotelCustomer>(guest);
        if (!victim || victim->GetState() != EGuestState::REQUEST) return nullptr;
        // The porter stands well away from that door: he is still on his way there while the person clicks on.
        const Kelm::KelmVector2 porter = hotel->GetHotelPlayer()->GetClip()->GetAbsolutePosition();
        const bool away = std::abs(porter.x - room->GetNode()->x) + std::abs(porter.y - room->GetNode()->y) > 150.0f;
        return away ? room : nullptr;
    };
    boost::shared_ptr<THotelRoom> room;
    for (int frame = 0; frame < Frames(120) && !room; ++frame) {
        Step();
        room = wishingRoomOfTheCat();
    }
    ASSERT_TRUE(room) << "the cat never stood at a room whose guest showed a wish";
    ASSERT_TRUE(granny->ChooseWalk());
    granny->PutAtNode(room->GetNode());
    ASSERT_FALSE(granny->KnockCheck(room->GetNode())) << "she did not knock at room " << room->GetNumber();
    const std::string errand = "IntruderAt" + room->GetNode()->name;
    const auto errandsThere = [&] {
        std::vector<THotelImpl::TActionPtr> found;
        for (const auto& action : *hotel->GetActions())
            if (action->mName == errand) found.push_back(action);
        return found;
    };

    // Her body where the cat is not: the cat, drawn over her, takes a press first.
    const Kelm::KelmVector2 feet = granny->GetClip()->GetAbsolutePosition();
    bool clicked = false;
    for (float dy = 20.0f; dy <= 120.0f && !clicked; dy += 5.0f)
        for (float dx : {0.0f, -8.0f, 8.0f}) {
            const float x = feet.x + dx, y = feet.y - dy;
            const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
            if (clicked || !granny->IsUnder(ix, iy) || cat->IsUnder(ix, iy)) continue;
            GlideTo(x, y, 0);
            ClickAt(x, y);
            clicked = true;
        }
    ASSERT_TRUE(clicked) << "the cat covers the granny";
    ASSERT_EQ(errandsThere().size(), 1u) << "a click on the knocking granny queued no errand at her door";
    // The cat where it stands: it is held for its errand.
    const Kelm::KelmVector2 paws = cat->GetClip()->GetAbsolutePosition();
    clicked = false;
    for (float dy = 2.0f; dy <= 40.0f && !clicked; dy += 3.0f)
        for (float dx = -24.0f; dx <= 24.0f && !clicked; dx += 4.0f)
            if (cat->IsUnder(static_cast<int32_t>(paws.x + dx), static_cast<int32_t>(paws.y - dy))) {
                GlideTo(paws.x + dx, paws.y - dy, 0);
                ClickAt(paws.x + dx, paws.y - dy);
                clicked = true;
            }
    ASSERT_TRUE(clicked) << "no point of the cat takes a press";
    std::vector<THotelImpl::TActionPtr> both = errandsThere();
    ASSERT_EQ(both.size(), 2u) << "a click on the cat at the granny's door queued no errand there";
    ASSERT_FALSE(cat->IsNotHeld());
    const THotelImpl::TActionPtr catErrand = both.back();

    // The cat's icon, where the granny's does not lie over it, crosses it out.
    const auto iconPoint = [&](const THotelImpl::TActionPtr& action, Kelm::KelmVector2& point) {
        Area icon, other;
        const bool overlap =
            both.front() != action && both.front()->mIcon && PictureArea(both.front()->mIcon->FindChild("Background"), other);
        if (!action->mIcon || !PictureArea(action->mIcon->FindChild("Background"), icon)) return false;
        for (float fy : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f})
            for (float fx : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f}) {
                const float x = icon.x + icon.w * fx, y = icon.y + icon.h * fy;
                if (overlap && other.Holds(x, y)) continue;
                point = Kelm::KelmVector2(x, y);
                return true;
            }
        return false;
    };
    Kelm::KelmVector2 point;
    ASSERT_TRUE(iconPoint(catErrand, point)) << "the cat's errand shows no icon of its own";
    GlideTo(point.x, point.y, 0);
    ClickAt(point.x, point.y);
    ASSERT_TRUE(catErrand->mCancelled) << "a click on the cat's errand's icon did not cross it out";
    ASSERT_FALSE(cat->IsNotHeld()) << "the cat was let go while the granny's errand was still queued";

    // The porter gets to her; nothing queued holds the cat now: it sets off.
    ASSERT_TRUE(FramesUntil([&] { return cat->IsMoving(); }, Frames(60))) << "the cat was never let go";
    ASSERT_EQ(errandsThere().size(), 1u) << "the crossed-out errand left the queue before the cat set off";
    both = errandsThere();
    ASSERT_TRUE(iconPoint(catErrand, point));
    GlideTo(point.x, point.y, 0);
    ClickAt(point.x, point.y);
    ASSERT_FALSE(catErrand->mCancelled) << "a second click on the icon did not take the cross off";
    ASSERT_EQ(errandsThere().size(), 1u) << "the porter was free before the person could take the cross off";
    ASSERT_TRUE(cat->IsMoving()) << "the cat stopped before the porter could take it";

    // The porter is at that door already: the cat, on its way, is taken.
    ASSERT_TRUE(FramesUntil([&] { return errandsThere().empty(); }, Frames(30))) << "the cat's errand never ran";
    ASSERT_TRUE(FramesUntil([&] { return Hand().count("Cat") > 0; }, Frames(5))) << "the cat never reached the tray";
    EXPECT_TRUE(cat->IsPickedUp()) << "the cat on the tray is still on the floor";
    int drawn = 0;
    for (int frame = 0; frame < Frames(5); ++frame) {
        Step();
        Area area;
        size_t order = 0;
        if (CatDrawn(cat, area, order)) ++drawn;
    }
    EXPECT_EQ(drawn, 0) << "a cat still walks on the floor with its picture on the tray";
    EXPECT_FALSE(cat->IsMoving());
}

}  // namespace
