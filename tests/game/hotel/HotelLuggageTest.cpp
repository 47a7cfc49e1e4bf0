// A guest's luggage (pieces taken, delivered, returned; its icon's hit test)
// and the luggage store's places.
#include "game/hotel/HotelLuggage.h"

#include <gtest/gtest.h>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/model/Config.h"
#include "game/model/Item.h"
#include "tests/game/hotel/GuestLevel.h"
#include "tests/support/FakeFont.h"

namespace {

using guest_level::Guest;
using guest_level::LoadScene;
using guest_level::Node;
using guest_level::Pictures;
using guest_level::Template;
using Kelm::testing_support::FakeGame;

TEST(Luggage, PiecesComeFromConsecutiveItemClipsAndNeedTheirIcons) {
    // Items 00, 01 and 03: the gap ends the list.
    const std::string gap =
        "<clip name='GuestA'><clip name='Luggage'><clip name='Icon'><clip name='Picture'/>"
        "<clip name='Normal'><clip name='Icon00'/><clip name='Icon01'/><clip name='Icon03'/></clip>"
        "<clip name='Highlight'><clip name='Icon00'/><clip name='Icon01'/><clip name='Icon03'/></clip></clip>"
        "<clip name='Items'><clip name='Item00'/><clip name='Item01'/><clip name='Item03'/></clip></clip></clip>";
    // Item00 has its icon under Normal, but there is no Highlight group. A piece short of one
    // variant costs the guest the whole luggage, not just that piece.
    const std::string noHighlight =
        "<clip name='GuestA'><clip name='Luggage'><clip name='Icon'><clip name='Picture'/>"
        "<clip name='Normal'><clip name='Icon00'/></clip></clip><clip name='Items'><clip name='Item00'/></clip>"
        "</clip></clip>";
    // There are no items here, so no piece can be short of an icon; the parts of Icon itself
    // decide.
    const std::string noPicture =
        "<clip name='GuestA'><clip name='Luggage'><clip name='Icon'><clip name='Normal'/></clip></clip></clip>";
    struct Case {
        std::string library;
        // Zero and -1 are different results: a template without items still gives a luggage
        // object, with no pieces in it, while a faulty template gives a null one.
        int pieces;  // -1: no luggage
    } const cases[] = {{Template("GuestA", 0), 0},    {Template("GuestA", 1), 1},
                       {Template("GuestA", 3), 3},    {gap, 2},
                       {noHighlight, -1},             {noPicture, -1},
                       {Template("GuestA", 2, false), -1}};
    for (const Case& c : cases) {
        // The guest is made inside the constructor of Guest, so the capture has to be open before
        // it.
        testing::internal::CaptureStderr();
        Guest g(c.library);
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(g.guest) << c.library;
        ASSERT_EQ(static_cast<bool>(g.Luggage()), c.pieces >= 0) << c.library;
        if (c.pieces < 0) {
            // The guest comes without luggage: no Luggage request, one line naming the template.
            EXPECT_NE(err.find("\"GuestA\""), std::string::npos) << err;
            // Calling front on an empty list is undefined, hence the check first. Kind 0 is
            // Luggage, so a first request of another kind shows that the luggage request was left
            // out.
            ASSERT_FALSE(g.guest->GetPendingRequests().empty());
            EXPECT_NE(g.guest->GetPendingRequests().front().kind, 0);
            continue;
        }
        EXPECT_EQ(g.Luggage()->GetPieceCount(), c.pieces) << c.library;
        EXPECT_EQ(g.Luggage()->CountOpen(), c.pieces);
        for (int i = 0; i < c.pieces; ++i) {
            ASSERT_TRUE(g.Luggage()->GetPieceItem(i));
            EXPECT_EQ(g.Luggage()->GetPieceItem(i)->GetKind(), 0);
            // Each piece's item names the luggage as its source, which is the way back from a
            // carried item to the guest's set.
            EXPECT_EQ(g.Luggage()->GetPieceItem(i)->GetSource(), g.Luggage());
        }
    }
}

TEST(Luggage, PiecesMoveFromAvailableToCarriedToDelivered) {
    Guest g(Template("GuestA", 3));
    const boost::shared_ptr<TLuggage> luggage = g.Luggage();
    ASSERT_TRUE(luggage);
    // A piece goes from available to carried to delivered, and a return takes it from carried back
    // to available. Open counts whatever is not delivered, so it is the sum of available and
    // carried.
    const auto a = luggage->GetPieceItem(0), b = luggage->GetPieceItem(1), c = luggage->GetPieceItem(2);

    luggage->DeliverItem(a);  // not taken: stays available
    EXPECT_EQ(luggage->CountAvailable(), 3);
    EXPECT_EQ(luggage->FirstAvailable(), a);

    // With three pieces the valid indices are 0 to 2. The two values just outside give null and
    // change no piece.
    EXPECT_FALSE(luggage->TakePiece(-1));
    EXPECT_FALSE(luggage->TakePiece(3));
    luggage->TakeItem(a);
    // Both variants are hidden for a carried piece, so it shows in neither the normal nor the
    // highlighted icon.
    EXPECT_FALSE(luggage->GetPieces()[0]->normalIcon->IsVisible());
    EXPECT_FALSE(luggage->GetPieces()[0]->highlightIcon->IsVisible());
    // Taking by index has the same effect as taking by item, and hands back the item taken.
    EXPECT_EQ(luggage->TakePiece(1), b);
    EXPECT_EQ(luggage->CountCarried(), 2);
    // The First methods go by the order of the pieces: a and b are carried, so a is the first
    // carried one and c the first available one.
    EXPECT_EQ(luggage->FirstCarried(), a);
    EXPECT_EQ(luggage->FirstAvailable(), c);

    luggage->DeliverItem(a);
    luggage->ReturnItem(a);  // delivered is final
    luggage->ReturnItem(b);
    EXPECT_TRUE(luggage->GetPieces()[1]->normalIcon->IsVisible());
    // b and c are open. If the return of a had undone its delivery, this would be 3.
    EXPECT_EQ(luggage->CountOpen(), 2);
    EXPECT_EQ(luggage->CountCarried(), 0);
    // A returned piece goes back to its own position in the order, so b comes before c again.
    EXPECT_EQ(luggage->FirstOpen(), b);
    EXPECT_FALSE(luggage->TakePiece(0));  // delivered

    for (const auto& item : {b, c}) {
        luggage->TakeItem(item);
        luggage->DeliverItem(item);
    }
    EXPECT_EQ(luggage->CountOpen(), 0);
    // With nothing open the result is null, so callers have to check it.
    EXPECT_FALSE(luggage->FirstOpen());
    luggage->TakeItem(boost::shared_ptr<TItem>(new TItem));  // held by no piece
    EXPECT_EQ(luggage->CountCarried(), 0);
}

TEST(Luggage, HighlightSwapsTheIconsVariants) {
    Guest g(Template("GuestA", 1));
    const boost::shared_ptr<TLuggage> luggage = g.Luggage();
    ASSERT_TRUE(luggage);
    // Looked up after each change, as the icon is drawn then.
    const auto part = [&](const char* name) {
        const boost::shared_ptr<Kelm::Clip> icon = luggage->GetIcon();
        const boost::shared_ptr<Kelm::Clip> clip = icon ? icon->FindChild(name) : boost::shared_ptr<Kelm::Clip>();
        // A missing part is reported here because the false returned for it would satisfy the
        // EXPECT_FALSE checks below unnoticed.
        if (!clip) ADD_FAILURE() << "no icon part " << name;
        return clip && clip->IsVisible();
    };
    luggage->SetHighlight(true);
    EXPECT_FALSE(part("Normal"));
    EXPECT_TRUE(part("Highlight"));
    luggage->SetHighlight(false);
    EXPECT_TRUE(part("Normal"));
    EXPECT_FALSE(part("Highlight"));
}

// A store over the level's scene graph with extra luggage nodes.
boost::shared_ptr<TLuggageStore> MakeStore(const std::string& nodes, const std::string& slots,
                                           boost::shared_ptr<FakeGame>& game, const std::string& extraRoot = "") {
    // A place needs two halves, a numbered clip under LuggageStore and a node of the same number
    // in the graph, so the caller passes both lists.
    const boost::shared_ptr<Kelm::Scene> scene = LoadScene(
        "<clip name='LuggageStore'>" + slots + "</clip><graph name='Hotel'>" + nodes + "</graph>" + extraRoot, "", "");
    // The game goes out through the reference, so the caller holds it for as long as the store is
    // in use.
    game.reset(new FakeGame(scene));
    return TLuggageStore::Create(game);
}

std::string Slots(int n) {
    std::string s;
    // Numbers start at 1, and the name carries a fixed leading zero, so the two-digit form holds
    // for up to nine slots; a tenth would be called Slot010.
    for (int i = 1; i <= n; ++i) s += "<clip name='Slot0" + std::to_string(i) + "'/>";
    return s;
}

TEST(LuggageStore, PlacesComeFromThirteenCharacterNodesWithTheirClipsInNumberOrder) {
    boost::shared_ptr<FakeGame> game;
    testing::internal::CaptureStderr();
    // "LuggageSlot" has 11 characters, so only a two-digit number makes 13: "LuggageSlot7" has 12
    // and "LuggageSlot007" has 14. The nodes stand out of number order on purpose, with F (01)
    // after C (02), so that sorting shows.
    const boost::shared_ptr<TLuggageStore> store =
        MakeStore(Node("A", "LuggageSlot7", 0, 0, "") + Node("B", "LuggageSlot007", 0, 0, "") +
                      Node("C", "LuggageSlot02", 0, 0, "") + Node("D", "LuggageSlotAB", 0, 0, "") +
                      Node("E", "LuggageSlot03", 0, 0, "") + Node("F", "LuggageSlot01", 0, 0, "") +
                      Node("G", "LuggageSlot02", 0, 0, ""),
                  Slots(2), game);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(store);
    std::string order;
    for (const auto& place : store->GetPlaces()) order += place->node->name;
    // 7, 007 and 03 (no Slot03 clip) make none; AB is no number; the two 02 keep the graph's order.
    EXPECT_EQ(order, "FCG");
    // Two nodes with the same number give two places on one clip, so a clip alone does not
    // identify a place.
    EXPECT_EQ(store->GetPlaces()[1]->clip, store->GetPlaces()[2]->clip);
    EXPECT_NE(err.find("LuggageSlotAB"), std::string::npos) << err;
}

TEST(LuggageStore, WithoutItsClipOrPlacesThereIsNoStore) {
    // Each scene has just one half of a place: the first a node without the LuggageStore clip, the
    // second the clip without a graph.
    for (const std::string& root : {std::string("<graph name='H'>") + Node("A", "LuggageSlot01", 0, 0, "") + "</graph>",
                                   std::string("<clip name='LuggageStore'><clip name='Slot01'/></clip>")}) {
        const boost::shared_ptr<Kelm::Scene> scene = LoadScene(root, "", "");
        const boost::shared_ptr<FakeGame> game(new FakeGame(scene));
        EXPECT_FALSE(TLuggageStore::Create(game));
    }
}

TEST(LuggageStore, FullPlacesReleaseOnceAndAreReused) {
    Guest g1(Template("GuestA", 1)), g2(Template("GuestA", 1)), g3(Template("GuestA", 1)), g4(Template("GuestA", 1));
    boost::shared_ptr<FakeGame> game;
    const boost::shared_ptr<TLuggageStore> store =
        MakeStore(Node("A", "LuggageSlot01", 0, 0, "") + Node("B", "LuggageSlot02", 0, 0, "") +
                      Node("C", "LuggageSlot03", 0, 0, ""),
                  Slots(3), game);
    ASSERT_TRUE(store);
    // Null is refused while places are still free, and it uses none up, since three pieces of
    // luggage fit below.
    EXPECT_FALSE(store->StoreLuggage(boost::shared_ptr<TLuggage>()));
    std::vector<TLuggageStore::TSlotPtr> places;
    for (Guest* g : {&g1, &g2, &g3}) places.push_back(store->StoreLuggage(g->Luggage()));
    EXPECT_FALSE(store->HasFreePlace());
    // A full store answers with null and leaves the three stored ones as they are.
    EXPECT_FALSE(store->StoreLuggage(g4.Luggage()));

    // The middle place is released, so its reuse shows that the store looks for a free place and
    // not just at one end of its list.
    const TLuggageStore::TSlotPtr second = places[1];
    second->HideLuggage();  // not shown: nothing
    second->ShowLuggage();
    second->ShowLuggage();  // shown once only
    // Showing adds the icon as a child of the slot's clip. A second call must not add it again.
    EXPECT_EQ(second->clip->GetChildCount(), 1);
    // Released while still shown: the place has to take the icon down as well as forget the
    // luggage, or it would stay behind on the clip for the next guest.
    second->Release();
    EXPECT_TRUE(second->IsFree());
    EXPECT_EQ(second->clip->GetChildCount(), 0);
    second->Release();  // a second release changes nothing
    EXPECT_TRUE(store->HasFreePlace());
    EXPECT_EQ(store->StoreLuggage(g4.Luggage()), second);
    EXPECT_FALSE(store->HasFreePlace());
}

TEST(Luggage, HitTestCoversTheIconAsDrawnWhileItIsInTheStore) {
    Guest g(Template("GuestA", 1));
    boost::shared_ptr<FakeGame> game;
    const boost::shared_ptr<TLuggageStore> store =
        MakeStore(Node("A", "LuggageSlot01", 0, 0, ""), "<clip name='Slot01' transx='200' transy='600'/>", game);
    ASSERT_TRUE(store && g.Luggage());
    const TLuggageStore::TSlotPtr place = store->StoreLuggage(g.Luggage());
    // Storing the luggage and telling the guest its place are separate steps, and the caller does
    // both.
    g.guest->SetLuggageStore(place);
    EXPECT_FALSE(g.Luggage()->HitTest(200, 600));  // the icon is not shown yet
    place->ShowLuggage();
    // The 40 x 30 picture is drawn centred on the place: 180..219 x 585..614;
    // the rectangle below and right of the place is no luggage.
    struct Case {
        int x, y;
        bool hit;
    } const cases[] = {{200, 600, true},  {180, 585, true},  {219, 614, true},  {220, 600, false},
                       {179, 600, false}, {200, 584, false}, {200, 615, false}, {230, 620, false}};
    // The cases take the outermost pixels and their neighbours. Half of 40 is 20, so 200 - 20 =
    // 180 is the first column and 200 + 20 = 220 is already outside.
    for (const Case& c : cases) EXPECT_EQ(g.Luggage()->HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
    const boost::shared_ptr<Kelm::Clip> picture = g.Luggage()->GetIcon()->FindChild("Picture");
    ASSERT_TRUE(picture) << "no Picture";
    picture->SetVisible(false);
    EXPECT_FALSE(g.Luggage()->HitTest(200, 600));  // a hidden picture is not hit
    // Made visible again before the place hides the icon, so the last miss comes from the hiding
    // and not from the picture.
    picture->SetVisible(true);
    place->HideLuggage();
    EXPECT_FALSE(g.Luggage()->HitTest(200, 600));
}

// The room plate and the count of the pieces still in the store are drawn in
// the labels layer, after the figures (a guest walking past the store hid
// them), and the count says how many trips are left: the pieces' pictures
// overlap, and the case left after the first trip looked like the one taken.
TEST(Luggage, TheStoreDrawsTheRoomNumberAndThePiecesLeftOverTheWalkingFigures) {
    const auto withLabels = [](int pieces) {
        std::string t = Template("GuestA", pieces);
        const std::string picture = "<clip name='Picture'/>";
        // The labels are written in beside the template's first Picture. If that exact text were
        // not in the template, find would return npos and replace would throw.
        t.replace(t.find(picture), picture.size(),
                  picture + "<clip name='RoomPlate' transy='-30'><clip name='Plate'/></clip><clip name='Count' transy='-50'/>");
        return t;
    };
    const auto text = [](const boost::shared_ptr<Kelm::Clip>& clip) {
        if (!clip) return std::wstring(L"(none)");
        const auto content = boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent());
        return content ? content->GetWideText() : std::wstring(L"?");
    };
    // The strings below are given the address of this font, so it is declared outside the loop to
    // outlive them.
    Kelm::test::FakeFont font;
    const std::string labelsLayer = "<clip name='LuggageLabels'><clip name='Slot01' transx='200' transy='600'/></clip>";
    // Without the layer the labels stay in the icon, and everything but their parent has to come
    // out the same.
    for (const bool layer : {true, false}) {
        SCOPED_TRACE(layer ? "with the labels layer" : "without it");
        Guest g(withLabels(2));
        boost::shared_ptr<FakeGame> game;
        const boost::shared_ptr<TLuggageStore> store = MakeStore(
            Node("A", "LuggageSlot01", 0, 0, ""), "<clip name='Slot01' transx='200' transy='600'/>", game, layer ? labelsLayer : "");
        const boost::shared_ptr<TLuggage> luggage = g.Luggage();
        ASSERT_TRUE(store && luggage);
        const TLuggageStore::TSlotPtr place = store->StoreLuggage(luggage);
        g.guest->SetLuggageStore(place);
        place->ShowLuggage();
        ASSERT_EQ(luggage->GetLabels().size(), 2u);
        // The order of the labels is fixed: the room plate first, then the count.
        const boost::shared_ptr<Kelm::Clip> plate = luggage->GetLabels()[0], count = luggage->GetLabels()[1];
        ASSERT_TRUE(plate->FindChild("Plate")) << "no Plate";
        // The label clips of this template are empty, so the texts are put in by hand under the
        // name "Number". That has to happen before ShowRoomNumber, which fills them.
        plate->FindChild("Plate")->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TRenderableString("", &font)), "Number");
        count->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TRenderableString("", &font)), "Number");
        luggage->ShowRoomNumber(3);
        ASSERT_EQ(count->GetName(), "Count");
        const boost::shared_ptr<Kelm::Clip> drawnIn =
            layer ? game->screen->GetLayoutScene()->GetObject("_root.LuggageLabels.Slot01") : luggage->GetIcon();
        EXPECT_EQ(plate->GetParent(), drawnIn);
        EXPECT_EQ(count->GetParent(), drawnIn);
        // Where the icon would draw them.
        EXPECT_EQ(plate->GetAbsolutePosition(), Kelm::KelmVector2(200, 570));
        EXPECT_EQ(count->GetAbsolutePosition(), Kelm::KelmVector2(200, 550));
        EXPECT_EQ(text(plate->FindChild("Plate.Number")), L"3");
        EXPECT_TRUE(count->IsVisible());
        const auto first = luggage->GetPieceItem(0), second = luggage->GetPieceItem(1);
        // The count follows the pieces still in the store: one of two taken leaves x1, its return
        // gives x2, and with both taken the label is hidden instead of reading x0.
        luggage->TakeItem(first);
        EXPECT_EQ(text(count->FindChild("Number")), L"x1");
        EXPECT_TRUE(count->IsVisible());
        luggage->ReturnItem(first);
        EXPECT_EQ(text(count->FindChild("Number")), L"x2");
        luggage->TakeItem(first);
        luggage->TakeItem(second);
        EXPECT_FALSE(count->IsVisible());  // none left in the store
        luggage->ReturnItem(second);
        EXPECT_TRUE(count->IsVisible());
        EXPECT_EQ(text(count->FindChild("Number")), L"x1");

        place->HideLuggage();
        // In the layer the labels are no longer children of the icon, so removing the icon does
        // not remove them; they must be taken out on their own. Without the layer they go with the
        // icon.
        if (layer) {
            EXPECT_EQ(drawnIn->GetChildCount(), 0);
        }
        place->ShowLuggage();
        EXPECT_EQ(count->GetParent(), drawnIn);
        // Released while shown, without a HideLuggage first. The layer must be empty afterwards,
        // or the next guest's labels would be drawn over these.
        place->Release();
        if (layer) {
            EXPECT_EQ(drawnIn->GetChildCount(), 0);
        }
    }
    // A single piece needs one trip: no count.
    Guest single(withLabels(1));
    ASSERT_TRUE(single.Luggage());
    // The label exists but is hidden. Using at makes a missing one throw instead of reading past
    // the end.
    EXPECT_FALSE(single.Luggage()->GetLabels().at(1)->IsVisible());
}

TEST(Luggage, EveryPieceShowsInTheStoreThoughTheFigureShowedOnePictureOfTheRow) {
    // Piece icons that are pictures themselves: the figure's set-up takes such
    // a row for a group of variants and shows its first picture only.
    const boost::shared_ptr<Kelm::Scene> scene =
        LoadScene("<clip name='Characters'/><clip name='LuggageStore'><clip name='Slot01' transx='200' transy='600'/></clip>"
                  "<graph name='H'>" + Node("A", "LuggageSlot01", 200, 600, "") + "</graph>",
                  Template("GuestA", 2) + guest_level::Items(), "<struct name='Client01Cfg' Template='GuestA' Requests='1, Drink'/>");
    Pictures pictures;
    pictures.Paint(scene);
    // The renderables hold their images weakly, so this list keeps the pieces' images alive until
    // the end of the test.
    std::vector<boost::shared_ptr<Kelm::test::PixelImage> > images;
    const std::string icon = "_library.GuestA.Luggage.Icon.";
    // With the main picture hidden, a hit can come only from the pieces' icons.
    scene->GetObject(icon + "Picture")->SetVisible(false);
    for (const char* group : {"Normal", "Highlight"})
        for (int n = 0; n < 2; ++n) {
            images.emplace_back(new Kelm::test::PixelImage(10, 10, 0xFFFFFFFFu));
            const boost::shared_ptr<Kelm::Clip> piece = scene->GetObject(icon + group + ".Icon0" + std::to_string(n));
            piece->SetContent(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(images.back())));
            // The pieces stand side by side: Icon00 at 0 and Icon01 at 14, each 10 wide, so they
            // do not overlap.
            piece->SetLocalPosition(14.0f * n, 0.0f);
        }
    const boost::shared_ptr<FakeGame> game(new FakeGame(scene));
    // The config has to be in place before the guest is made, because the guest's record is looked
    // up in it.
    game->config = THotelConfig::Create(game);
    const boost::shared_ptr<THotelCustomer> guest = THotelCustomer::Create(
        game, scene->GetRoot()->AddChildCopy(scene->GetObject("_library.GuestA")),
        boost::dynamic_pointer_cast<THotelCustomerConfig>(game->config->FindCustomerConfig("Client01")));
    ASSERT_TRUE(guest && guest->GetLuggage());
    const boost::shared_ptr<TLuggage> luggage = guest->GetLuggage();
    ASSERT_EQ(luggage->GetPieceCount(), 2);
    // Checked before the luggage goes to the store: the guest's set-up must already have left both
    // pieces visible.
    for (const auto& piece : luggage->GetPieces()) EXPECT_TRUE(piece->normalIcon->IsVisible());

    const boost::shared_ptr<TLuggageStore> store = TLuggageStore::Create(game);
    ASSERT_TRUE(store);
    const TLuggageStore::TSlotPtr place = store->StoreLuggage(luggage);
    guest->SetLuggageStore(place);
    place->ShowLuggage();
    // The place is at 200 and the second piece 14 further on. The first picture reaches no further
    // than 205, so this hit belongs to the second alone.
    EXPECT_TRUE(luggage->HitTest(214, 600));  // the second suitcase, drawn beside the first
    luggage->TakePiece(1);
    EXPECT_FALSE(luggage->HitTest(219, 600));  // taken: its picture is gone
    // Taking one piece hides only its own icon, so the other can still be hit.
    EXPECT_TRUE(luggage->HitTest(200, 600));
}

}  // namespace
