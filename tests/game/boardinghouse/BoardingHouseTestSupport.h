#pragma once
// The boarding house's tests: the game's application of title 1 with a profile,
// a tiny garden written as properties/level/BoardingHouse.xml in the test's own
// folder, the screen made as its row makes it, and the sounds the application
// is asked to play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "engine/scene/Command.h"
#include "game/model/Config.h"
#include "game/model/ProfileInt.h"
#include "tests/game/menus/MenuScreenTestSupport.h"

namespace bhtest {

// Sets a widget's mouse-over flag the way the widget manager does on entry.
struct OverFlag : Kelm::Widget {
    static void Set(Kelm::Widget& widget, bool on) { widget.*(&OverFlag::mIsOver) = on; }
};

class SoundApp : public gametest::TestApplication {
public:
    static boost::shared_ptr<SoundApp> Make(const std::string& gameIni) {
        gametest::WriteGameIni(gameIni);
        boost::shared_ptr<SoundApp> app(new SoundApp);
        if (!app->Init(app)) app.reset();
        return app;
    }
    void PlaySoundById(const std::string& id) override { sounds.push_back(id); }
    std::vector<std::string> sounds;
};

// An item panel of n slots, each with its "Button" and "Check".
inline std::string ItemPanel(int slots, const std::string& more = std::string()) {
    std::string out = "<clip name=\"ItemPanel\">";
    for (int i = 0; i < slots; ++i) {
        char name[16];  // room for any int: GCC checks the format against the range
        std::snprintf(name, sizeof name, "Item%02d", i);
        out += std::string("<clip name=\"") + name + "\" transx=\"" + std::to_string(100 + 80 * i) +
               "\" transy=\"700\"><clip name=\"Button\"/><clip name=\"Check\"/></clip>";
    }
    return out + more + "</clip>";
}

// A buy panel of four slots with icons, check marks and their two looks.
inline std::string BuyPanel() {
    std::string out = "<clip name=\"BuyPanel\">";
    for (int i = 0; i < 4; ++i)
        out += "<clip name=\"Item0" + std::to_string(i) + "\" transx=\"" + std::to_string(70 * i) +
               "\"><clip name=\"Icon\"><clip name=\"Button\"/><clip name=\"Check\"/></clip>"
               "<clip name=\"Enabled\"/><clip name=\"Disabled\"/></clip>";
    return out + "</clip>";
}

// The hint panel whole: titles, hint, three prices with stars, three arrows.
inline std::string HintPanel() {
    std::string out = "<clip name=\"ItemHintPanel\">"
                      "<clip name=\"Title\"><text name=\"Text\" sText=\"\"/></clip>"
                      "<clip name=\"TitleHigh\"><text name=\"Text\" sText=\"\"/></clip>"
                      "<clip name=\"Hint\"><text name=\"Text\" sText=\"\"/></clip>";
    for (const char* price : {"Price", "PriceMedium", "PriceHigh"})
        out += std::string("<clip name=\"") + price +
               "\"><text name=\"Text\" sText=\"\" transx=\"20\"/><clip name=\"Star\"/></clip>";
    for (const char* arrow : {"BottomArrow", "LeftArrow", "RightArrow"})
        out += std::string("<clip name=\"") + arrow + "\"/>";
    return out + "</clip>";
}

// An item record of the level file.
inline std::string ItemVar(const std::string& name, const std::string& steps, const std::string& extra = "") {
    return "<struct name=\"Item" + name + "Cfg\" GlobalUpgrades=\"" + steps + "\" Title=\"T_" + name +
           "\" Hint=\"H_" + name + "\" " + extra + "/>";
}

class BoardingHouseTest : public frontdoortest::MenuScreenTest {
protected:
    BoardingHouseTest() {
        sound = SoundApp::Make("Quister Lodes");
        app = sound;
        std::filesystem::current_path(folder);
        app->CreateManagers();
        Kelm::SetTextLookup(&frontdoortest::Texts);
        LoadIcons();
    }
    ~BoardingHouseTest() override {
        house.reset();
        screen.reset();
    }

    // IMAGE_A .. IMAGE_D with their "_DISABLED" copies, so that buttons check.
    void LoadIcons() {
        loads.sizes["icon"] = {48, 40};
        std::string manifest = "<ResourceManifest><Resources id=\"BoardingHouse\">";
        for (const char* id : {"IMAGE_A", "IMAGE_B", "IMAGE_C", "IMAGE_D"}) {
            manifest += std::string("<Image path=\"icon\" id=\"") + id + "\"/>";
            manifest += std::string("<Image path=\"icon\" id=\"") + id + "_DISABLED\"/>";
        }
        Write("manifest.xml", manifest + "</Resources></ResourceManifest>");
        ASSERT_TRUE(resources->LoadManifest("manifest.xml")) << resources->GetErrorText();
    }
    void MakeProfile(int points) {
        ASSERT_TRUE(Profiles()->CreateProfile(L"Ann"));
        app->GetCurrentGameProfile()->SetSpecialPointCount(points);
    }
    int Points() const { return app->GetCurrentGameProfile()->GetSpecialPointCount(); }
    void WriteGarden(const std::string& root, const std::string& variables, const std::string& library = "") {
        Write("properties/level/BoardingHouse.xml",
              "<scene>" + (library.empty() ? "" : "<library>" + library + "</library>") + "<root>" + root +
                  "</root><variables>" + variables + "</variables></scene>");
    }
    // Ends the visit: the logic saves its levels into the current profile.
    void Close() {
        house.reset();
        screen.reset();
    }
    // The row's factory, then the layout as entering the widget tree loads it.
    void Open() {
        Close();  // the last visit ends first, as the screen manager would end it
        screen = boost::dynamic_pointer_cast<TBoardingHouseGame>(TBoardingHouseGame::Create(app, ""));
        ASSERT_TRUE(screen);
        screen->LoadLayout();
        house = screen->GetBoardingHouse();
    }
    // A press of a screen button as the widget tree reports it.
    void Press(const std::string& name) {
        const TButtonPtr button = screen->FindButton(name);
        ASSERT_TRUE(button) << name;
        screen->ButtonDepress(button->mId, 0);
    }
    void Hover(const TButtonPtr& button, bool on = true) {
        ASSERT_TRUE(button && button->mWidget);
        OverFlag::Set(*button->mWidget, on);
    }
    Kelm::Clip::Ptr Object(const std::string& path) const { return screen->GetScene()->GetRoot()->FindChild(path); }
    std::wstring TextOf(const std::string& path) const {
        const Kelm::Clip::Ptr clip = Object(path);
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())
                               : boost::shared_ptr<Kelm::TRenderableString>();
        return text ? text->GetWideText() : L"<none>";
    }
    std::string TextIdOf(const std::string& path) const {
        const Kelm::Clip::Ptr clip = Object(path);
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())
                               : boost::shared_ptr<Kelm::TRenderableString>();
        return text ? text->GetText() : "<none>";
    }
    bool Shown(const std::string& path) const {
        const Kelm::Clip::Ptr clip = Object(path);
        return clip && clip->IsVisible();
    }
    boost::shared_ptr<TUpgradeConfig> Record(const std::string& name) const {
        const auto found = house->GetConfig()->upgradeConfigs.find(name);
        return found != house->GetConfig()->upgradeConfigs.end() ? found->second : boost::shared_ptr<TUpgradeConfig>();
    }
    std::vector<std::string> TakeSounds() {
        std::vector<std::string> out;
        for (const std::string& id : sound->sounds)
            if (id != "SND_COMMON_CLICK") out.push_back(id);
        sound->sounds.clear();
        return out;
    }

    boost::shared_ptr<SoundApp> sound;
    boost::shared_ptr<TBoardingHouseGame> screen;
    boost::shared_ptr<TBoardingHouseImpl> house;
};

}  // namespace bhtest
