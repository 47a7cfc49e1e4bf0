// The small dialogs' answers: what each button and Escape leave in the game
// profile, which callbacks run, the report's slots, and the exit dialog's quit.
#include "game/menus/MenuDialogs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/resources/ProfileManager.h"
#include "engine/scene/Clip.h"
#include "engine/scene/TextRenderable.h"
#include "game/model/Tutorial.h"
#include "tests/game/menus/MenuScreenTestSupport.h"

namespace {

using frontdoortest::ButtonVar;

// A tutorial standing on a step, or not yet begun.
class StepTutorial : public TTutorial {
public:
    StepTutorial(const std::string& id, int index) {
        mId = id;
        mStepIndex = index;
        for (int i = 0; i < 3; ++i) {
            const TStepPtr step(new TStep);
            step->clip = Kelm::Clip::Create("Step");
            mSteps.push_back(step);
        }
    }
    int Index() const { return mStepIndex; }
};

class SmallDialogsTest : public frontdoortest::MenuScreenTest {
protected:
    void SetUp() override {
        const std::string buttons = ButtonVar("YesButton") + ButtonVar("NoButton") + ButtonVar("NormalButton") +
                                    ButtonVar("ExpertButton") + ButtonVar("OKButton");
        for (int row : {EMenuId::ID_CONFIRM_DIALOG, EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, EMenuId::ID_EXIT_DIALOG,
                        EMenuId::ID_SKIP_TUTORIAL_DIALOG, EMenuId::ID_TRY_EXPERT_MODE_DIALOG})
            WriteLayout(row, "<scene><root/><variables>" + buttons + "</variables></scene>");
    }
    // Title 1 (its screen manager takes Escape), a fresh profile current, the
    // dialog open over the main menu.
    template <class T>
    boost::shared_ptr<T> Open(int row) {
        WriteLayout(EMenuId::ID_MAIN, "<scene><root/></scene>");
        if (!app) StartApp("Quister Lodes");
        EXPECT_TRUE(Profiles()->CreateProfile(L"P" + std::to_wstring(++mProfiles)));
        app->GetCurrentGameProfile()->SetDifficultySelected(true);
        Menus()->ShowScreen(EMenuId::ID_MAIN);
        Frame();  // the main menu loads first, as in a run
        Menus()->OpenScreenOnTop(row);
        Frame();
        return Top<T>();
    }
    // Presses the answer ("Escape" for the key) and lets the close happen.
    void Answer(TMenuBase& dialog, const std::string& answer) {
        if (answer == "Escape")
            dialog.OnKey(27);
        else
            Click(dialog, answer);
        Frames(2);
    }
    std::wstring Stored(const std::string& key) const { return gametest::Stored(key); }
    // The report over one good player and that many damaged ones, in two columns
    // of five as the shipped layouts have them: where the names of its first
    // five slots stand.
    std::vector<float> FirstColumnWith(size_t damaged) {
        std::string slots;
        for (int i = 0; i < 10; ++i) {
            char slot[96];
            std::snprintf(slot, sizeof slot, "<clip name=\"Slot%02d\" transx=\"%d\" transy=\"%d\">", i,
                          i < 5 ? 402 : 622, 300 + (i % 5) * 26);
            slots += std::string(slot) + "<text name=\"Text\" sText=\"\"/></clip>";
        }
        WriteLayout(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG,
                    "<scene><root><clip name=\"Dialog\">" + slots + "</clip></root><variables>" +
                        ButtonVar("OKButton") + "</variables></scene>");
        const std::wstring names[] = {L"Ann", L"Bert", L"Cleo", L"Dora", L"Emil", L"Fay"};
        EXPECT_TRUE(env.manager->CreateProfile(L"Good"));
        for (size_t i = 0; i < damaged && i < 6; ++i) {
            EXPECT_TRUE(env.manager->CreateProfile(names[i]));
            env.Write(Kelm::ProfileXmlFileName(static_cast<int>(i) + 1), env.DamagedProfile(names[i]));
        }
        StartApp("Quister Lodes");
        EXPECT_EQ(Profiles()->GetFailedNames().size(), damaged);
        const boost::shared_ptr<TMenuReportProfileCorruptionDialog> dialog =
            Open<TMenuReportProfileCorruptionDialog>(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG);
        std::vector<float> column;
        for (int i = 0; dialog && i < 5 && i < static_cast<int>(damaged); ++i) {
            char path[16];
            std::snprintf(path, sizeof path, "Dialog.Slot%02d", i);
            const boost::shared_ptr<Kelm::Clip> clip = dialog->GetLayoutScene()->GetRoot()->FindChild(path);
            column.push_back(clip ? clip->GetLocalPosition().x : -1.0f);
        }
        return column;
    }

private:
    int mProfiles = 0;
};

TEST_F(SmallDialogsTest, DifficultyAndTryExpertAnswersGoIntoTheProfile) {
    struct Row {
        int dialog;
        const char* answer;
        bool closes;
        const wchar_t *expert, *selected, *inRowAsked;
    } rows[] = {
        {EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, "NormalButton", true, L"0", L"1", L"<absent>"},
        {EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, "ExpertButton", true, L"1", L"1", L"<absent>"},
        {EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG, "Escape", false, L"0", L"0", L"<absent>"},
        {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "YesButton", true, L"1", L"1", L"1"},
        {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "NoButton", true, L"0", L"1", L"1"},
        {EMenuId::ID_TRY_EXPERT_MODE_DIALOG, "Escape", false, L"0", L"0", L"<absent>"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.dialog) + " " + r.answer);
        const boost::shared_ptr<TMenuBase> dialog = Open<TMenuBase>(r.dialog);
        ASSERT_TRUE(dialog);
        const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
        profile->SetExpertMode(false);
        profile->SetDifficultySelected(false);
        Answer(*dialog, r.answer);
        EXPECT_EQ(Stack(), r.closes ? std::vector<int>{0} : (std::vector<int>{0, r.dialog}));
        EXPECT_EQ(Stored("ExpertMode"), r.expert);
        EXPECT_EQ(Stored("DifficultySelected"), r.selected);
        EXPECT_EQ(Stored("ExpertInRowAsked"), r.inRowAsked);
    }
}

TEST_F(SmallDialogsTest, ConfirmRunsItsFunctionOnlyOnYesAndOnce) {
    for (const char* answer : {"YesButton", "NoButton", "Escape"}) {
        SCOPED_TRACE(answer);
        const boost::shared_ptr<TMenuConfirmDialog> dialog = Open<TMenuConfirmDialog>(EMenuId::ID_CONFIRM_DIALOG);
        ASSERT_TRUE(dialog);
        int called = 0;
        std::vector<int> stackWhenCalled;
        dialog->SetYesCallback([&]() {
            ++called;
            stackWhenCalled = Stack();
        });
        Answer(*dialog, answer);
        EXPECT_EQ(called, std::string(answer) == "YesButton" ? 1 : 0);
        if (called) {  // after the close request
            EXPECT_EQ(stackWhenCalled, std::vector<int>{0});
        }
        EXPECT_EQ(Stack(), std::vector<int>{0});
    }
}

// The game's own questions: title, message and the buttons' words replace the
// layout's, whether handed over before the layout loads or after.
TEST_F(SmallDialogsTest, ConfirmShowsAQuestionOfItsOwn) {
    WriteLayout(EMenuId::ID_CONFIRM_DIALOG,
                "<scene><root><text name=\"Title\" sText=\"\"/><text name=\"Question\" sText=\"\"/></root>"
                "<variables>" +
                    ButtonVar("YesButton") + ButtonVar("NoButton") + "</variables></scene>");
    const auto textOf = [](TMenuBase& dialog, const char* name) {
        const auto clip = dialog.GetLayoutScene()->GetRoot()->FindChild(name);
        return boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())->GetWideText();
    };
    for (const bool beforeLoading : {true, false}) {
        SCOPED_TRACE(beforeLoading);
        WriteLayout(EMenuId::ID_MAIN, "<scene><root/></scene>");
        if (!app) StartApp("Quister Lodes");
        Menus()->ShowScreen(EMenuId::ID_MAIN);
        Frame();
        Menus()->OpenScreenOnTop(EMenuId::ID_CONFIRM_DIALOG);
        const boost::shared_ptr<TMenuConfirmDialog> dialog = Top<TMenuConfirmDialog>();
        ASSERT_TRUE(dialog);
        if (beforeLoading) dialog->SetQuestion(L"Extras", L"Open the page?", L"Open", L"Cancel");
        Frame();
        ASSERT_TRUE(dialog->IsLayoutLoaded());
        if (!beforeLoading) dialog->SetQuestion(L"Extras", L"Open the page?", L"Open", L"Cancel");
        EXPECT_EQ(textOf(*dialog, "Title"), L"Extras");
        EXPECT_EQ(textOf(*dialog, "Question"), L"Open the page?");
        const TButtonPtr yes = dialog->FindButton("YesButton"), no = dialog->FindButton("NoButton");
        ASSERT_TRUE(yes && no) << "an answer button is missing";
        EXPECT_EQ(yes->GetWideText(), L"Open");
        EXPECT_EQ(no->GetWideText(), L"Cancel");
        Answer(*dialog, "NoButton");
    }
}

TEST_F(SmallDialogsTest, SkipTutorialStoresTheAnswerForItsIdOrForAll) {
    struct Row {
        std::string id;  // empty: all tutorials
        const char* answer;
        int startIndex;
        const wchar_t *skip, *asked;
        int yesCalls, indexAfter;
    } rows[] = {
        {"Level01", "YesButton", -1, L"0", L"1", 1, -1},
        {"Level01", "NoButton", 1, L"1", L"1", 0, 3},   // a current step is skipped
        // Not begun: skipped all the same, so that its level does not wait for
        // it for ever (a deliberate departure: it used to stay unstarted).
        {"", "NoButton", -1, L"1", L"1", 0, 3},
        {"", "YesButton", -1, L"0", L"1", 1, -1},
        {"Level01", "Escape", 1, L"<absent>", L"<absent>", 0, 1},
        {"", "Escape", -1, L"<absent>", L"<absent>", 0, 3},  // the same departure; nothing stored
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id + " " + r.answer);
        const boost::shared_ptr<TMenuSkipTutorialDialog> dialog =
            Open<TMenuSkipTutorialDialog>(EMenuId::ID_SKIP_TUTORIAL_DIALOG);
        ASSERT_TRUE(dialog);
        const boost::shared_ptr<StepTutorial> tutorial(new StepTutorial(r.id, r.startIndex));
        if (r.id.empty())
            dialog->SetTutorial(tutorial);
        else
            dialog->SetTutorial(r.id, tutorial);
        int yes = 0;
        dialog->SetYesCallback([&yes]() { ++yes; });
        Answer(*dialog, r.answer);
        EXPECT_EQ(Stack(), std::vector<int>{0});
        const std::string prefix = r.id.empty() ? std::string("Tutorial.All") : "Tutorial.Id." + r.id;
        EXPECT_EQ(Stored(prefix + ".Skip"), r.skip);
        EXPECT_EQ(Stored(prefix + ".Asked"), r.asked);
        EXPECT_EQ(yes, r.yesCalls);
        EXPECT_EQ(tutorial->Index(), r.indexAfter);
    }
}

TEST_F(SmallDialogsTest, TheReportListsTheNamesItHasSlotsFor) {
    // Three damaged profiles and a layout with two slots.
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    ASSERT_TRUE(env.manager->CreateProfile(L"Bert"));
    ASSERT_TRUE(env.manager->CreateProfile(L"Cleo"));
    ASSERT_TRUE(env.manager->CreateProfile(L"Dora"));
    env.Write("Profile_02.xml", env.DamagedProfile(L"Bert"));
    env.Write("Profile_03.xml", env.DamagedProfile(L"Cleo"));
    env.Write("Profile_04.xml", env.DamagedProfile(L"Dora"));
    std::string slots;
    for (const char* slot : {"Slot00", "Slot01"})
        slots += std::string("<clip name=\"") + slot + "\"><text name=\"Text\" sText=\"\"/></clip>";
    WriteLayout(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG,
                "<scene><root><clip name=\"Dialog\">" + slots + "</clip></root><variables>" + ButtonVar("OKButton") +
                    "</variables></scene>");
    StartApp("Quister Lodes");
    ASSERT_EQ(Profiles()->GetFailedNames().size(), 3u);
    const boost::shared_ptr<TMenuReportProfileCorruptionDialog> dialog =
        Open<TMenuReportProfileCorruptionDialog>(EMenuId::ID_REPORT_PROFILE_CORRUPTION_DIALOG);
    ASSERT_TRUE(dialog);
    const auto text = [&](const char* path) {
        const boost::shared_ptr<Kelm::Clip> clip = dialog->GetLayoutScene()->GetRoot()->FindChild(path);
        return boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent())->GetWideText();
    };
    EXPECT_EQ(text("Dialog.Slot00.Text"), Profiles()->GetFailedNames()[0]);
    EXPECT_EQ(text("Dialog.Slot01.Text"), Profiles()->GetFailedNames()[1]);
    EXPECT_TRUE(std::filesystem::exists(env.Path("Profile_02.xml.unreadable")));
    dialog->OnKey(27);
    Frame();
    EXPECT_EQ(Stack(), std::vector<int>{0});
}

TEST_F(SmallDialogsTest, AShortReportStandsInOneColumnMidwayWhereANameWithItsFileHasRoom) {
    // A name followed by its file ("Ann (Profile_01.xml)") is wider than a
    // column and ran past the panel's edge: a short list stands midway.
    EXPECT_EQ(FirstColumnWith(2), std::vector<float>(2, 512.0f));
}

// Six names in the layout's two columns of five ran together where a name
// carried its file. A list longer than one column holds stands in two columns
// of equal length either side of the middle.
TEST_F(SmallDialogsTest, ALongReportStandsInTwoEqualColumnsEitherSideOfTheMiddle) {
    const std::vector<float> first = FirstColumnWith(6);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_LT(first[0], 512.0f);
    EXPECT_EQ(first[1], first[0]);
    EXPECT_EQ(first[2], first[0]);
    EXPECT_GT(first[3], 512.0f);
    EXPECT_EQ(first[4], first[3]);
    EXPECT_FLOAT_EQ(first[0] + first[3], 1024.0f);
}

TEST_F(SmallDialogsTest, ExitYesQuitsThroughTheSchedulerEscapeGoesOn) {
    const boost::shared_ptr<TMenuExitDialog> dialog = Open<TMenuExitDialog>(EMenuId::ID_EXIT_DIALOG);
    ASSERT_TRUE(dialog);
    Answer(*dialog, "Escape");
    EXPECT_EQ(Stack(), std::vector<int>{0});
    EXPECT_FALSE(app->IsQuitRequested());
    const boost::shared_ptr<TMenuExitDialog> again = Open<TMenuExitDialog>(EMenuId::ID_EXIT_DIALOG);
    Click(*again, "YesButton");
    EXPECT_FALSE(app->IsQuitRequested());  // the scheduler's next update quits
    Frame();
    EXPECT_TRUE(app->IsQuitRequested());
}

}  // namespace
