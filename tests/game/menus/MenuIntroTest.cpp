// The intro: which layout variables become slides and in what order, the
// fades of a slide over time, skipping, and the main menu after the last slide.
#include "game/menus/MenuIntro.h"

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "game/model/SceneText.h"
#include "tests/game/menus/MenuScreenTestSupport.h"

namespace {

using Kelm::Clip;

class MenuIntroTest : public frontdoortest::MenuScreenTest {
protected:
    void SetUp() override {
        LoadImages();
        loads.missingFiles.insert("no_such_picture");
        StartApp();
    }
    // An intro on a layout with these variables, its layout loaded.
    boost::shared_ptr<TMenuIntro> Intro(const std::string& variables) {
        WriteLayout(EMenuId::ID_INTRO,
                    "<scene><root><Image name=\"Background\" Path=\"IMAGE_ONE\"/><clip name=\"Slides\"/>"
                    "<Image name=\"Fader\" Path=\"IMAGE_ONE\"/></root><variables>" +
                        variables + frontdoortest::ButtonVar("SkipButton") + "</variables></scene>");
        const boost::shared_ptr<TMenuIntro> intro =
            boost::dynamic_pointer_cast<TMenuIntro>(TMenuIntro::Create(app, FindScreenDescriptor(EMenuId::ID_INTRO)->layout));
        intro->LoadLayout();
        return intro;
    }
    static Kelm::Color TintOf(const TMenuIntro& intro, const char* name) {
        const boost::shared_ptr<Clip> object = intro.GetLayoutScene()->GetRoot()->FindChild(name);
        return boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(object->GetContent())->GetTint();
    }
};

TEST_F(MenuIntroTest, SlideVariablesInNameOrderWithTheirValues) {
    const boost::shared_ptr<TMenuIntro> intro =
        Intro("<struct name=\"Slide03\" image=\"IMAGE_ONE\" in=\"0.5\" hold=\"2\" out=\"0.25\" skippable=\"false\"/>"
              "<struct name=\"Slide01\" image=\"one\" background=\"WHITE\"/>"
              "<struct name=\"Slide7\" image=\"IMAGE_ONE\"/><struct name=\"SlideAB\" image=\"IMAGE_ONE\"/>"
              "<struct name=\"Slide001\" image=\"IMAGE_ONE\"/>"
              "<struct name=\"Slide02\" image=\"no_such_picture\"/>"
              "<struct name=\"Slide04\" image=\"no_such_picture\" silent=\"true\" background=\"red\"/>"
              "<struct name=\"Slide05\" silent=\"true\"/>");
    const std::vector<TMenuIntro::TSlidePtr>& slides = intro->GetSlides();
    ASSERT_EQ(slides.size(), 3u);  // Slide01, Slide03, the silent Slide04
    EXPECT_EQ(slides[0]->clip->GetName(), "Slide00");
    EXPECT_EQ(slides[1]->clip->GetName(), "Slide01");
    EXPECT_EQ(slides[2]->clip->GetName(), "Slide02");
    EXPECT_TRUE(slides[0]->clip->IsVisible());
    EXPECT_FALSE(slides[1]->clip->IsVisible());
    EXPECT_EQ(slides[0]->background.mRed, 255);  // WHITE in upper case
    EXPECT_EQ(slides[2]->background.mRed, 0);    // red is not a colour here
    EXPECT_EQ(slides[2]->background.mAlpha, 255);
    EXPECT_FLOAT_EQ(slides[0]->hold, 1.0f);
    EXPECT_FLOAT_EQ(slides[1]->in, 0.5f);
    EXPECT_FLOAT_EQ(slides[1]->hold, 2.0f);
    EXPECT_FLOAT_EQ(slides[1]->out, 0.25f);
    EXPECT_FALSE(slides[1]->skippable);
    EXPECT_TRUE(slides[0]->image && slides[1]->image);
    EXPECT_FALSE(slides[2]->image);
    // The picture is centred on the screen; the clips hang below "Slides".
    const boost::shared_ptr<Clip> picture = slides[0]->clip->FindChild("Image");
    ASSERT_TRUE(picture);
    EXPECT_FLOAT_EQ(picture->GetWorldPosition().x, 512.0f);
    EXPECT_FLOAT_EQ(picture->GetWorldPosition().y, 384.0f);
    EXPECT_EQ(slides[1]->clip->GetParent()->GetName(), "Slides");

    for (const char* name : {"Slide03", "Slide01", "Slide99", "Slide-1"}) EXPECT_TRUE(TMenuIntro::IsSlideVariable(name));
    for (const char* name : {"Slide7", "SlideAB", "Slide001", "slide01", "Slides"})
        EXPECT_FALSE(TMenuIntro::IsSlideVariable(name)) << name;
}

// The files listed for decoding ahead of the intro are those its slides load
// by path, in show order, each with its alpha file: a resource id is left to
// the groups, the first variable of a name counts, "L#" is dropped as the
// scene drops it, and variables that are no slides are skipped.
TEST_F(MenuIntroTest, SlidePicturesListedAheadAreThoseLoadedByPath) {
    Intro("<struct name=\"Slide03\" image=\"IMAGE_ONE\"/>"
          "<struct name=\"Slide02\" image=\"L#pics/two.png\"/>"
          "<struct name=\"Slide02\" image=\"pics/second\"/>"
          "<struct name=\"Slide01\" image=\"pics/one\"/>"
          "<struct name=\"Slide7\" image=\"pics/seven\"/><struct name=\"Slide04\" silent=\"true\"/>"
          "<var name=\"Slide05\" value=\"pics/five\"/>");
    std::vector<std::string> files;
    TMenuIntro::ListSlidePictureFiles(FindScreenDescriptor(EMenuId::ID_INTRO)->layout, *resources, files);
    EXPECT_EQ(files, (std::vector<std::string>{"pics/one", "pics/one_", "pics/two.png", "pics/two_.png"}));

    files.clear();
    TMenuIntro::ListSlidePictureFiles("properties/menu/NoSuchLayout.xml", *resources, files);
    EXPECT_TRUE(files.empty());
}

TEST_F(MenuIntroTest, FadesFollowTheSlideTime) {
    struct Row {
        float in, hold, out;
        bool skippable;
        float time;
        int faderAlpha;  // -1: the slide has ended
    } rows[] = {
        {0, 2, 0, true, 0.1f, 0},       // fully shown at once
        {0, 2, 0, true, 1.9f, 0},
        {0, 2, 0, true, 2.1f, -1},      // ends after its hold
        {1, 1, 1, true, 0.25f, 192},    // a quarter into the fade-in
        {1, 1, 1, true, 1.5f, 0},       // holding
        {1, 1, 1, true, 2.5f, 128},     // half-way out (255 - 127)
        {0, 0, 0, true, 0.01f, -1},     // nothing to show: ends at once
        {0, 0, 0, false, 0.01f, -1},    // unskippable, but its time is over
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.in << "/" << r.hold << "/" << r.out << " at " << r.time);
        char slide[160];
        std::snprintf(slide, sizeof slide,
                      "<struct name=\"Slide01\" image=\"IMAGE_ONE\" in=\"%g\" hold=\"%g\" out=\"%g\" skippable=\"%s\"/>",
                      r.in, r.hold, r.out, r.skippable ? "true" : "false");
        const boost::shared_ptr<TMenuIntro> intro = Intro(std::string(slide) + "<struct name=\"Slide02\" image=\"IMAGE_ONE\"/>");
        intro->Update(r.time);
        if (r.faderAlpha < 0) {
            EXPECT_EQ(intro->GetCurrentIndex(), 1);
            EXPECT_FLOAT_EQ(intro->GetSlideTime(), 0.0f);
            EXPECT_FALSE(intro->GetSlides()[0]->clip->IsVisible());
            EXPECT_TRUE(intro->GetSlides()[1]->clip->IsVisible());
        } else {
            EXPECT_EQ(intro->GetCurrentIndex(), 0);
            EXPECT_EQ(TintOf(*intro, "Fader").mAlpha, r.faderAlpha);
            EXPECT_EQ(TintOf(*intro, "Fader").mRed, 0);
        }
    }
}

TEST_F(MenuIntroTest, SpaceAndTheSkipButtonEndOnlySkippableSlidesEarly) {
    const boost::shared_ptr<TMenuIntro> intro =
        Intro("<struct name=\"Slide01\" image=\"IMAGE_ONE\" in=\"1\" hold=\"1\" out=\"1\"/>"
              "<struct name=\"Slide02\" image=\"IMAGE_ONE\" hold=\"1\" skippable=\"false\" background=\"white\"/>"
              "<struct name=\"Slide03\" image=\"IMAGE_ONE\" hold=\"5\"/>");
    intro->Update(0.1f);  // fading in
    intro->OnKey('A');
    EXPECT_EQ(intro->GetCurrentIndex(), 0);
    intro->OnKey(32);
    EXPECT_EQ(intro->GetCurrentIndex(), 1);
    intro->Update(0.5f);
    EXPECT_EQ(TintOf(*intro, "Background").mGreen, 255);  // the slide's white
    intro->OnKey(32);
    Click(*intro, "SkipButton");
    EXPECT_EQ(intro->GetCurrentIndex(), 1);  // not skippable while its time runs
    intro->Update(0.6f);                     // past its time: the update moves on
    EXPECT_EQ(intro->GetCurrentIndex(), 2);
    Click(*intro, "SkipButton");
    EXPECT_EQ(intro->GetCurrentIndex(), 3);
    EXPECT_FALSE(intro->GetCurrentSlide());
    intro->OnKey(32);  // nothing left to skip
    EXPECT_EQ(intro->GetCurrentIndex(), 3);
}

TEST_F(MenuIntroTest, AfterTheLastSlideTheMainMenuIsShownOnce) {
    WriteLayout(EMenuId::ID_INTRO,
                "<scene><root><Image name=\"Background\" Path=\"IMAGE_ONE\"/></root><variables>"
                "<struct name=\"Slide01\" image=\"IMAGE_ONE\" hold=\"0.05\"/></variables></scene>");
    WriteLayout(EMenuId::ID_MAIN, "<scene><root/></scene>");
    ASSERT_TRUE(Profiles()->CreateProfile(L"Ann"));
    app->GetCurrentGameProfile()->SetDifficultySelected(true);
    app->ShowFirstScreen();
    Frame();  // the intro enters the tree and loads
    const boost::shared_ptr<TMenuIntro> intro = Top<TMenuIntro>();
    ASSERT_TRUE(intro);
    EXPECT_EQ(Stack(), std::vector<int>{EMenuId::ID_INTRO});
    Frames(4);
    EXPECT_EQ(Stack(), std::vector<int>{EMenuId::ID_MAIN});
    // Further updates of the leaving intro ask again; nothing changes.
    const boost::shared_ptr<TMenuBase> main = Menus()->GetTopScreen();
    intro->Update(0.1f);
    intro->Update(0.1f);
    EXPECT_EQ(Menus()->GetTopScreen(), main);
    EXPECT_EQ(TintOf(*intro, "Background").mRed, 0);
}

}  // namespace
