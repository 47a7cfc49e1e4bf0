// Hotel items and requests: points from the level's "RequestPoints", the kinds
// table's names and groups, the pictures each item owns, and the reaction when
// an item is used.
#include "game/hotel/HotelItem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/scene/SceneVar.h"
#include "game/model/Character.h"
#include "game/hotel/HotelRequest.h"
#include "tests/game/hotel/HotelTestSupport.h"

namespace {

using hoteltest::RecordingGame;

TEST(HotelItem, PointsComeFromRequestPointsAndAreOneHundredOtherwise) {
    struct Case {
        const char* potion;  // null: no sub-value "Potion"; "-": no variable at all
        int points;
        bool complaint;
    } const cases[] = {{"250", 250, false}, {"-", 100, false}, {nullptr, 100, false},
                       {"lots", 100, true}, {"2x5", 100, true}, {"", 100, true}};
    for (const Case& c : cases) {
        RecordingGame g;
        // The null test must come first, because building a std::string from a null pointer is
        // undefined. A null potion still enters the block, so RequestPoints exists with only Drink
        // at 150, and the expected 100 shows that a neighbour's points are not borrowed.
        if (!c.potion || std::string(c.potion) != "-") {
            const boost::shared_ptr<Kelm::sVar> points(new Kelm::sVar(""));
            points->SetSubValue("Drink", "150");
            if (c.potion) points->SetSubValue("Potion", c.potion);
            g.scene->AddVariable("RequestPoints", points);
        }
        // The capture covers the creation alone, so whatever is printed belongs to it. Only one
        // capture of stderr can be open at a time, so it is closed before the second one starts
        // below.
        testing::internal::CaptureStderr();
        const boost::shared_ptr<THotelItem> item = THotelItem::Create(1, g.game, boost::shared_ptr<TItemSource>());
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string label = c.potion ? c.potion : "(none)";
        ASSERT_TRUE(item) << label;
        EXPECT_EQ(item->GetName(), "Potion");
        EXPECT_EQ(item->GetPoints(), c.points) << label;
        if (c.complaint) {
            EXPECT_NE(err.find("RequestPoints.Potion"), std::string::npos) << err;
            // One line break means exactly one line of complaint. A value such as "2x5" has to be
            // refused as a whole, giving 100 and not the leading 2.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "") << label;
        }
        // Further items of the level say nothing more.
        testing::internal::CaptureStderr();
        // The fallback stays in force while the complaint does not repeat: with "lots" the second
        // item also has 100 points, but prints nothing.
        EXPECT_EQ(THotelItem::Create(1, g.game, nullptr)->GetPoints(), c.points);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << label;
    }
}

TEST(HotelItem, OnlyKindsOfTheTableMakeItems) {
    RecordingGame g;
    // 25 lies just past 24, the highest kind used in the rows below, and -1 checks the lower side.
    // Such a kind gives a null pointer, so callers must test the result before using it.
    for (int kind : {30, 25, -1}) EXPECT_FALSE(THotelItem::Create(kind, g.game, nullptr)) << kind;
    // Kinds 9 and 10 share group 1, and Sleepwalk has group 0, so a group of zero does not stop an
    // item from being made.
    struct Row {
        int kind;
        const char* name;
        int group;
    } const rows[] = {{0, "Luggage", 2}, {9, "Laundry", 1}, {10, "LaundrySpecial", 1}, {5, "Cash", 4},
                      {24, "Sleepwalk", 0}};
    for (const Row& r : rows) {
        const boost::shared_ptr<THotelItem> item = THotelItem::Create(r.kind, g.game, nullptr);
        ASSERT_TRUE(item) << r.kind;
        EXPECT_EQ(item->GetName(), r.name);
        EXPECT_EQ(item->GetKind(), r.kind);
        EXPECT_EQ(item->GetGroups(), r.group);
        // No library pictures for the kind: none, and nothing fails.
        EXPECT_FALSE(item->GetItemClip());
        EXPECT_FALSE(item->GetSecondRequestClip());
    }
}

TEST(HotelItem, EachItemOwnsItsOwnPictureCopies) {
    RecordingGame g;
    g.AddItemKind("Drink", true);
    // One source serves both items, so a picture that differs between them cannot be put down to
    // different owners.
    const boost::shared_ptr<TItemSource> owner(new TItemSource);
    const boost::shared_ptr<THotelItem> a = THotelItem::Create(2, g.game, owner);
    const boost::shared_ptr<THotelItem> b = THotelItem::Create(2, g.game, owner);
    ASSERT_TRUE(a && b);
    const hoteltest::ClipPtr library = g.scene->GetObject("_library.Items.Drink");
    for (const boost::shared_ptr<THotelItem>& item : {a, b}) {
        ASSERT_TRUE(item->GetItemClip() && item->GetRequestClip() && item->GetSecondRequestClip());
        // Pointers are compared, not contents. A copy keeps the name of its original, as the check
        // on "Request" shows, but it must be another object, or moving or hiding an item's picture
        // would change the library's.
        EXPECT_NE(item->GetItemClip(), library->FindChild("Item"));
        EXPECT_NE(item->GetRequestClip(), library->FindChild("Request"));
        EXPECT_NE(item->GetSecondRequestClip(), library->FindChild("SecondRequest"));
        EXPECT_EQ(item->GetRequestClip()->GetName(), "Request");
        EXPECT_EQ(item->GetSource(), owner);
    }
    // The loop above would also pass if both items shared one copy, so the two are compared with
    // each other as well.
    EXPECT_NE(a->GetItemClip(), b->GetItemClip());
    EXPECT_NE(a->GetRequestClip(), b->GetRequestClip());
    EXPECT_NE(a->GetSecondRequestClip(), b->GetSecondRequestClip());
    // Pictures handed in are used as they are.
    ASSERT_TRUE(library->FindChild("Item")) << "no Item in the library";
    // This clone is neither the library's clip nor one that Create could have made, so finding the
    // same pointer in the item proves that it was taken without a further copy.
    const hoteltest::ClipPtr own = library->FindChild("Item")->CloneClip();
    EXPECT_EQ(THotelItem::Create(2, g.game, owner, own)->GetItemClip(), own);
}

TEST(HotelItem, UseSoundsLaundryOrRequestDone) {
    struct Case {
        int kind;
        std::vector<std::string> sounds;
        std::vector<std::string> particles;
    } const cases[] = {
        {9, {"SOUND_QX_ACTION_LAUNDRY"}, {"_root.Laundry_Particle"}},
        {10, {"SOUND_QX_ACTION_LAUNDRY"}, {"_root.Laundry_Particle"}},
        {2, {"SOUND_QX_REQUEST_DONE"}, {}},
        {0, {"SOUND_QX_REQUEST_DONE"}, {}},
    };
    // Both laundry kinds, 9 and 10, give the laundry sound and its particle; kinds 2 and 0 give
    // the request sound and no particle. The whole lists are compared, so an extra or repeated
    // sound fails too.
    for (const Case& c : cases) {
        RecordingGame g;
        THotelItem::Create(c.kind, g.game, nullptr)->Use();
        EXPECT_EQ(g.screen->sounds, c.sounds) << c.kind;
        EXPECT_EQ(g.screen->particles, c.particles) << c.kind;
    }
    // Once the level is gone, using an item does nothing.
    RecordingGame g;
    // Kind 9 is used because it would leave both a sound and a particle if Use still reached the
    // screen.
    const boost::shared_ptr<THotelItem> item = THotelItem::Create(9, g.game, nullptr);
    const boost::shared_ptr<hoteltest::RecordingScreen> screen = g.screen;
    // The item outlives the game here, so it must not keep the game alive itself and Use has to
    // cope with finding it gone.
    g.game.reset();
    item->Use();
    EXPECT_TRUE(screen->sounds.empty());
}

TEST(HotelRequest, CreateMakesTheKindsItemOwnedByTheRequest) {
    RecordingGame g;
    g.AddItemKind("Book");
    const boost::shared_ptr<TRequestSource> guest(new TRequestSource);
    const boost::shared_ptr<THotelRequest> request = THotelRequest::Create(4, 2.0f, g.game, guest);
    ASSERT_TRUE(request);
    const boost::shared_ptr<THotelItem> item = request->GetHotelItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetName(), "Book");
    // Ownership goes in two steps: the item names the request as its source, and the request names
    // the guest.
    EXPECT_EQ(item->GetSource(), request);
    EXPECT_TRUE(item->GetRequestClip());
    EXPECT_EQ(request->GetSource(), guest);
    // The duration is the request's delay: pending, then active once it has run.
    EXPECT_EQ(request->GetState(), TRequest::kPending);
    request->Update(1.5f);
    EXPECT_EQ(request->GetState(), TRequest::kPending);
    // 1.5 and 0.5 add up to exactly 2.0 in binary floating point, so this checks that reaching the
    // delay is enough, without having to pass it.
    request->Update(0.5f);
    EXPECT_EQ(request->GetState(), TRequest::kActive);
    // Becoming active through time alone does not show the request.
    EXPECT_FALSE(request->IsShown());
    // With no delay the request is active from the start, before any Update.
    EXPECT_EQ(THotelRequest::Create(2, 0.0f, g.game, guest)->GetState(), TRequest::kActive);

    // A kind outside the table still makes the request, without an item.
    const boost::shared_ptr<THotelRequest> odd = THotelRequest::Create(30, 0.0f, g.game, guest);
    ASSERT_TRUE(odd);
    // Code that takes a request's item must therefore be ready for null.
    EXPECT_FALSE(odd->GetItem());
}

TEST(HotelRequest, CreateWithItemKeepsTheItemAndItsOwner) {
    RecordingGame g;
    const boost::shared_ptr<TItemSource> luggage(new TItemSource);
    const boost::shared_ptr<THotelItem> piece = THotelItem::Create(0, g.game, luggage);
    const boost::shared_ptr<THotelRequest> request =
        THotelRequest::CreateWithItem(0.1f, g.game, piece, boost::shared_ptr<TRequestSource>());
    ASSERT_TRUE(request);
    EXPECT_EQ(request->GetItem(), piece);
    // Unlike Create, which makes the request the item's source, this way leaves the source the
    // item already had. The request itself accepts an empty source.
    EXPECT_EQ(piece->GetSource(), luggage);
    EXPECT_FLOAT_EQ(request->GetDelay(), 0.1f);
}

}  // namespace
