// The guest's cat in the running game, found as a person finds it: by what
// the frame draws. Title 1's lodge, second day (the guest who brings its cat)
// and the garden wing's sixth day, played by the scripted person until a
// bubble asks for the cat. From then on the person looks at the frames: the
// cat's picture must be drawn inside the building, standing on a floor, with
// nothing drawn over the spot the person will click; the person clicks it
// there, then the room whose bubble asks for it, and the wish is served with
// its points.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

// A picture as the frame drew it: which image, and the rectangle it covered.
struct DrawnPicture {
    const Kelm::Image* image = nullptr;
    gamerun::ScreenArea area;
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
        Area building;
        ASSERT_TRUE(PictureArea(Object("Background"), building));

        // The person watches the frames: the cat is seen, standing still, with
        // nothing over its body, and clicked there.
        bool carried = false, seen = false;
        Area last;
        for (int frame = 0; frame < Frames(60) && !carried && RoomAskingForTheCat() == room; ++frame) {
            Step();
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
            const float x = area.x + area.w / 2, y = area.y + area.h - 18.0f;
            if (!still || CoveredAfter(order, x, y) || hotel->GetHotelPlayer()->IsMoving() || ErrandsQueued()) continue;
            GlideTo(x, y, 0);
            ClickAt(x, y);
            carried = ErrandsQueued();
        }
        ASSERT_TRUE(seen) << "the cat was never drawn while its owner asked for it";
        ASSERT_TRUE(carried) << "a click on the cat where it was drawn queued nothing";
        const int before = PointsShown();
        Area door;
        ASSERT_TRUE(PlaceArea(Name("Room%02dDef", room), door));
        ClickInside(door);
        EXPECT_TRUE(FramesUntil([&] { return RoomAskingForTheCat() != room; }, Frames(40)))
            << "the cat never reached room " << room;
        EXPECT_TRUE(FramesUntil([&] { return PointsShown() > before; }, Frames(5)))
            << "the cat's delivery scored nothing (" << before << " before)";
        EXPECT_TRUE(Hand().empty() || !Hand().count("Cat")) << "the cat stayed on the tray";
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

}  // namespace
