/*
 * Builds a hotel scene from strings of markup and drives it frame by frame. The text builders make
 * the pieces, Root and Variables join them, and LoadScene writes the result to a file and loads it
 * through the engine's own loader. Level then runs a whole THotelImpl on that scene, while Guest
 * makes a single customer over a fake game. Both paint the library pictures before creating game
 * objects from it. The simulation moves on through explicit Update calls, so a test decides how
 * much time passes.
 */
#pragma once
// A small hotel level for the guest tests: a desk of two places, a luggage
// store, two rooms on floor 1 joined to the desk without a lift, and guest
// templates whose luggage icons carry a 40 x 30 picture (transparent but for
// one texel), so that their hit maps can be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelLuggage.h"
#include "game/model/Character.h"
#include "game/model/Config.h"
#include "tests/support/FakeGame.h"
#include "tests/support/GraphText.h"
#include "tests/support/PixelImage.h"
#include "tests/support/TestFiles.h"

namespace guest_level {

inline std::string Node(const std::string& name, const std::string& id, int x, int y, const std::string& links) {
    return Kelm::test::WalkNodeText(name, id, x, y, links);
}

// A figure with mood children under Idle, a five-slot patience row and the
// given pieces of luggage, each with its "Plate" (luggage false leaves
// "Luggage" out).
inline std::string Template(const std::string& name, int pieces, bool luggage = true) {
    // Names go into single-quoted attributes unescaped, so they must not contain a single quote or
    // markup characters.
    std::string t = "<clip name='" + name + "'>"
                    "<clip name='AnimIdle'><clip name='Normal'/><clip name='Irritated'/><clip name='Angry'/></clip>"
                    "<clip name='AnimWalk'/><clip name='AnimPick'/><clip name='AnimJoy'/><clip name='AnimSorrow'/>"
                    "<clip name='AnimSpecial'/><clip name='Particle'/><clip name='Health'>";
    for (int i = 0; i < 5; ++i) t += "<clip name='S" + std::to_string(i) + "'><clip name='Icon'/></clip>";
    t += "</clip>";
    if (luggage) {
        std::string normal, lit, items;
        for (int i = 0; i < pieces; ++i) {
            // Pads the index to two digits, so piece 3 becomes Icon03 and Item03, and piece 10
            // becomes Icon10 and Item10. The same index ties together the normal icon, the
            // highlighted icon and the item.
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            normal += "<clip name='Icon" + n + "'/>";
            lit += "<clip name='Icon" + n + "'/>";
            items += "<clip name='Item" + n + "'><clip name='Plate'/></clip>";
        }
        // The nesting gives the path Luggage.Icon.Picture, which Pictures::Paint looks up. With
        // pieces 0 the Luggage clip and its Picture still exist, with empty Normal, Highlight and
        // Items groups.
        t += "<clip name='Luggage'><clip name='Icon'><clip name='Picture'/><clip name='Normal'>" + normal +
             "</clip><clip name='Highlight'>" + lit + "</clip></clip><clip name='Items'>" + items + "</clip></clip>";
    }
    return t + "</clip>";
}

// The item pictures of the kinds the tests ask for.
inline std::string Items() {
    std::string items = "<clip name='Items'>";
    // The Luggage kind here has Item and Request children but no Icon, so Pictures::Paint finds no
    // picture path in this clip and passes over it.
    for (const char* kind : {"Luggage", "Reception", "Drink", "Food", "Laundry", "Trap", "IgorMess", "IgorPool"})
        items += std::string("<clip name='") + kind + "'><clip name='Item'/><clip name='Request'/></clip>";
    return items + "</clip>";
}

inline std::string Room(const std::string& name) {
    return "<clip name='" + name +
           "'><clip name='Image'/><clip name='Request'><clip name='Background'/><clip name='Slot0'/></clip><clip name='Health'/>"
           "<clip name='ZzzParticle'/><clip name='Star00'/><clip name='Star01'/><clip name='Star02'/>"
           "<clip name='Plates'><clip name='Icon'/><clip name='Item'/></clip></clip>";
}

inline std::string Graph(const std::string& extraNodes = std::string()) {
    // Extra nodes are put in before the closing tag, so they must be complete node texts, as Node
    // makes them. They can link to the nodes here by name. Room 1 has a further node behind it
    // with the id Room01Customer; room 2 ends at its own node.
    return "<graph name='Hotel'>" + Node("Floor00Start", "StartDef", 0, 690, "Reception00Desk01") +
           Node("Reception00Desk01", "Reception", 100, 690, "Floor00Start,Reception00Desk02,Floor01Hall") +
           Node("Reception00Desk02", "Reception", 150, 690, "Reception00Desk01") +
           Node("Floor00Luggage01", "LuggageSlot01", 200, 690, "Floor00Start") +
           Node("Floor00Luggage02", "LuggageSlot02", 230, 690, "Floor00Start") +
           Node("Floor00Luggage03", "LuggageSlot03", 260, 690, "Floor00Start") +
           Node("Floor01Hall", "Hall", 100, 470, "Reception00Desk01,Floor01Room01,Floor01Room02") +
           Node("Floor01Room01", "Room01Def", 300, 470, "Floor01Hall,Floor01Room01Door") +
           Node("Floor01Room01Door", "Room01Customer", 320, 470, "Floor01Room01") +
           Node("Floor01Room02", "Room02Def", 500, 470, "Floor01Hall") + extraNodes + "</graph>";
}

inline std::string Root(const std::string& extra = std::string(), const std::string& graph = Graph()) {
    // The extra markup lands at root level, after the rooms and before the graph. A test that
    // passes its own graph replaces the default one whole.
    return "<clip name='Characters'><clip name='Player'/></clip>"
           "<clip name='LuggageStore'><clip name='Slot01' transx='200' transy='600'/><clip name='Slot02'/>"
           "<clip name='Slot03'/></clip>" +
           Room("Room01") + Room("Room02") + extra + graph;
}

inline std::string Variables(const std::string& customers, const std::string& clients) {
    // The two arguments are used differently: customers is the text inside one attribute, while
    // clients is inserted as it stands and so must be complete struct elements.
    return "<struct name='Level00Cfg' Time='180' GoalPoints='5000' ExpertPoints='9000' Customers='" + customers + "'/>" +
           clients +
           "<struct name='Room01Def' w='1'/><struct name='Room02Def' w='1'/>"
           "<struct name='HotelRoom01Cfg' Color='1' Capacity='1'/><struct name='HotelRoom02Cfg' Color='2' Capacity='1'/>";
}

inline boost::shared_ptr<Kelm::Scene> LoadScene(const std::string& root, const std::string& library,
                                                const std::string& variables) {
    const Kelm::testfiles::fs::path file = Kelm::testfiles::FreshFolder("guestlevel") / "Level.xml";
    Kelm::testfiles::WriteBytes(file, "<scene><root>" + root + "</root><library>" + library + "</library><variables>" +
                                    variables + "</variables></scene>");
    const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    // An EXPECT is used because ASSERT macros need a function returning void. After a failed load
    // the test is marked as failed, but the scene is still returned and the caller goes on with
    // it.
    EXPECT_TRUE(scene->Load(file.string()));
    scene->SetActiveGroups(1);
    return scene;
}

// Gives every "Luggage.Icon.Picture" of the library a picture; the images are
// held here (the contents hold them weakly).
struct Pictures {
    std::vector<boost::shared_ptr<Kelm::test::PixelImage> > images;

    void Paint(const boost::shared_ptr<Kelm::Scene>& scene) {
        // Paint changes the library templates themselves. Copies taken earlier are not touched, so
        // it has to run before figures are copied. Without a library it does nothing, and figures
        // built without luggage are skipped.
        const boost::shared_ptr<Kelm::Clip> library = scene->GetObject("_library");
        if (!library) return;
        for (const boost::shared_ptr<Kelm::Clip>& figure : library->GetChildren()) {
            const boost::shared_ptr<Kelm::Clip> picture = figure->FindChild("Luggage.Icon.Picture");
            if (!picture) continue;
            boost::shared_ptr<Kelm::test::PixelImage> image(new Kelm::test::PixelImage(40, 30, 0x00FFFFFFu));
            image->At(5, 5) = 0xFFFFFFFFu;
            // This list keeps the image alive after the loop step ends, so the Pictures object
            // must outlive any use of the painted clips.
            images.push_back(image);
            boost::shared_ptr<Kelm::TImageExRenderable> content(new Kelm::TImageExRenderable(image));
            picture->AddChild(boost::shared_ptr<Kelm::TClipContent>(content), "Image");
        }
    }
};

// The level over that scene, started into play.
struct Level {
    // Declared first so that it is destroyed last: members go in reverse order, and the images
    // stay alive until the hotel, screen and scene members have been released.
    Pictures pictures;
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<TGameBase> screen;
    boost::shared_ptr<THotelImpl> hotel;

    Level(const std::string& root, const std::string& library, const std::string& variables) {
        // The item pictures are appended here, so callers pass just the guest templates as the
        // library.
        scene = LoadScene(root, library + Items(), variables);
        pictures.Paint(scene);
        screen.reset(new Kelm::testing_support::FakeScreen(scene));
        hotel = THotelImpl::Create(screen);
    }
    void StartPlay() {
        // Updates of zero length let the hotel step through its states up to PLAYING without
        // spending level time. Eight tries bound the loop if it gets stuck.
        for (int i = 0; i < 8 && hotel->GetState() != EHotelState::PLAYING; ++i) hotel->Update(0.0f);
        // A failed ASSERT returns from this method alone; a caller such as PlayUntilFirstGuest
        // carries on afterwards.
        ASSERT_EQ(hotel->GetState(), EHotelState::PLAYING);
    }
    // Plays with each guest dropped into a free room by itself (after 2 s at the
    // desk) until the first guest has come: that guest, or none.
    boost::shared_ptr<THotelCustomer> PlayUntilFirstGuest() {
        hotel->SetAutoPlace(true);
        StartPlay();
        if (!RunUntil([&] { return !hotel->GetCustomers().empty(); }, 3.0f)) return boost::shared_ptr<THotelCustomer>();
        return hotel->GetCustomers()[0];
    }
    // Frames of dt until the time has passed.
    void Run(float seconds, float dt = 0.05f) {
        // The small margin absorbs rounding in the summed time: for 1 s at 0.05 s, a sum just
        // under 1 after 20 frames must not cause a 21st. A time that is no multiple of dt is
        // rounded up, so 0.12 s runs three frames. dt must be above zero, or the loop would not
        // end.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) hotel->Update(dt);
    }
    // Frames of 0.05 s until the condition holds, at most the seconds.
    template <class Condition>
    bool RunUntil(Condition condition, float seconds) {
        // The condition is tested before each frame, so if it already holds no time passes. It is
        // evaluated again for the result, which catches a change made by the last frame, so it
        // should have no side effects.
        for (float t = 0.0f; t < seconds && !condition(); t += 0.05f) hotel->Update(0.05f);
        return condition();
    }
    std::vector<std::string> GuestNames() const {
        std::vector<std::string> names;
        for (const auto& guest : hotel->GetCustomers()) names.push_back(guest->GetClip()->GetName());
        return names;
    }
    // The number goes to at() unchanged; it is not matched against the digits in a name such as
    // Room01.
    boost::shared_ptr<THotelRoom> RoomNumber(int n) const { return hotel->GetRooms().at(n); }
};

// A guest made on a copy of the template over a fake game.
struct Guest {
    Pictures pictures;
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<Kelm::testing_support::FakeGame> game;
    boost::shared_ptr<THotelCustomer> guest;

    // The client text is the attribute list of the Client01Cfg struct, with values in single
    // quotes. The library must hold a template named GuestA, since that name is fixed below
    // whatever Template the client text gives.
    explicit Guest(const std::string& library, const std::string& client = "Template='GuestA' Requests='1, Drink'") {
        scene = LoadScene("<clip name='Characters'/>", library + Items(), "<struct name='Client01Cfg' " + client + "/>");
        pictures.Paint(scene);
        game.reset(new Kelm::testing_support::FakeGame(scene));
        // The config is built from the game, which must therefore exist already, and it must be in
        // place before the customer config is looked up below.
        game->config = THotelConfig::Create(game);
        const boost::shared_ptr<Kelm::Clip> clip =
            scene->GetRoot()->AddChildCopy(scene->GetObject("_library.GuestA"));
        // The cast yields null if the config found is not a THotelCustomerConfig, and that null
        // would be handed on to Create.
        guest = THotelCustomer::Create(game, clip,
                                       boost::dynamic_pointer_cast<THotelCustomerConfig>(
                                           game->config->FindCustomerConfig("Client01")));
    }
    boost::shared_ptr<TLuggage> Luggage() const { return guest ? guest->GetLuggage() : boost::shared_ptr<TLuggage>(); }
};

// Collects the character debug lines while it lives.
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        // The sink captures this object's address, so a LogLines must stay where it was made: a
        // copy would not receive the lines, and its destructor would clear the sink.
        SetCharacterLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Installs an empty function so that no later line reaches the destroyed object. An earlier
    // sink is not put back, so two of these should not overlap.
    ~LogLines() { SetCharacterLogSink(boost::function<void(const std::string&)>()); }
    // Matches any part of a single line; text spread over two lines is not found.
    bool Has(const std::string& text) const {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace guest_level
