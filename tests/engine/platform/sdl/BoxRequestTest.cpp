// The question's trip to the box program: every text arrives as it was sent,
// whatever it holds and however long, the box program refuses any question the
// game does not make, without answering, and the game asks exactly the
// questions the box program takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/box/BoxRequest.h"
#include "tests/fuzz/BoxArgumentsEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

BoxRequest TwoButtons() {
    BoxRequest request;
    request.title = "Title";
    request.message = "Text";
    request.buttons = {{0, true, false, "Yes"}, {1, false, true, "No"}};
    return request;
}

bool SameRequest(const BoxRequest& a, const BoxRequest& b) {
    if (a.kind != b.kind || a.title != b.title || a.message != b.message || a.buttons.size() != b.buttons.size())
        return false;
    for (size_t i = 0; i < a.buttons.size(); ++i) {
        const BoxButton &x = a.buttons[i], &y = b.buttons[i];
        if (x.id != y.id || x.returnKeyDefault != y.returnKeyDefault || x.escapeKeyDefault != y.escapeKeyDefault ||
            x.text != y.text)
            return false;
    }
    return true;
}

TEST(BoxRequest, EveryTextArrivesAsItWasSent) {
    const std::vector<std::string> texts = {
        "",
        "Rate the game?",
        "$(rm -rf ~); `id` | cat > x & echo 'a' \"b\" \\",
        "--ask",
        "-",
        "3",
        "line one\nline two\r\n\ttabbed",
        "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x8F\xA8",
        "\xFF\xFE not UTF-8",
        // Beyond what an argument list carries (128 KiB a word).
        std::string(200000, 'x'),
    };
    for (const std::string& text : texts) {
        for (BoxKind kind : {BoxKind::Information, BoxKind::Warning, BoxKind::Error}) {
            BoxRequest sent;
            sent.kind = kind;
            sent.title = text;
            sent.message = text + text;
            sent.buttons = {{0, true, false, text}, {1, false, true, "No"}, {INT_MAX, true, true, text}};
            BoxRequest read;
            std::string error;
            ASSERT_TRUE(ReadBoxQuestion(MakeBoxQuestion(sent), read, error)) << error << " for " << text.substr(0, 40);
            EXPECT_TRUE(SameRequest(sent, read)) << text.substr(0, 40);
        }
    }
    // A box shows a text only up to a NUL; the rest never leaves.
    BoxRequest sent;
    sent.title = std::string("Rate\0 --ask", 11);
    sent.buttons = {{0, false, false, std::string("Yes\0No", 6)}};
    BoxRequest read;
    std::string error;
    ASSERT_TRUE(ReadBoxQuestion(MakeBoxQuestion(sent), read, error)) << error;
    EXPECT_EQ(read.title, "Rate");
    EXPECT_EQ(read.buttons.at(0).text, "Yes");
}

TEST(BoxRequest, AnyOtherArgumentListIsRefused) {
    const std::vector<std::string> good = {"--ask", "information", "Title", "Text", "1", "0", "1", "OK"};
    struct Case {
        const char* name;
        size_t at;  // the argument changed; past the end: the list cut there
        std::string value;
    };
    const Case cases[] = {
        {"another first word", 0, "--show"},
        {"unknown kind", 1, "question"},
        {"kind in capitals", 1, "Information"},
        {"no buttons", 4, "0"},
        {"more buttons than a box holds", 4, std::to_string(kBoxMaxButtons + 1)},
        {"count with a sign", 4, "+1"},
        {"count with a space", 4, " 1"},
        {"count not a number", 4, "one"},
        {"more buttons than given", 4, "2"},
        {"negative id", 5, "-1"},
        {"id beyond int", 5, "2147483648"},
        {"empty id", 5, ""},
        {"unknown keys", 6, "4"},
        {"keys with a tail", 6, "1x"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = good;
        arguments[c.at] = c.value;
        BoxRequest read;
        std::string error;
        EXPECT_FALSE(ReadBoxArguments(arguments, read, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    for (size_t length = 0; length < good.size(); ++length) {
        BoxRequest read;
        std::string error;
        EXPECT_FALSE(ReadBoxArguments(std::vector<std::string>(good.begin(), good.begin() + length), read, error))
            << "cut to " << length;
    }
    std::vector<std::string> longer = good;
    longer.push_back("extra");
    BoxRequest read;
    std::string error;
    EXPECT_FALSE(ReadBoxArguments(longer, read, error));
    EXPECT_TRUE(ReadBoxArguments(good, read, error)) << error;

    // As bytes: the last word must end, and the whole stays within the bound.
    BoxRequest question;
    question.buttons = {{0, false, false, "OK"}};
    const std::string bytes = MakeBoxQuestion(question);
    EXPECT_TRUE(ReadBoxQuestion(bytes, read, error)) << error;
    EXPECT_FALSE(ReadBoxQuestion(bytes.substr(0, bytes.size() - 1), read, error));
    EXPECT_FALSE(ReadBoxQuestion(std::string(), read, error));
    question.message.assign(kBoxMaxQuestionBytes, 'x');
    EXPECT_FALSE(ReadBoxQuestion(MakeBoxQuestion(question), read, error));
    EXPECT_NE(error.find("longer than"), std::string::npos) << error;
}

// What the game checks before it asks and what the box program reads agree: a
// question is refused up front exactly when the box would refuse it (a negative
// id was sent, and the box answered nothing but "button 1 has no id or keys").
TEST(BoxRequest, TheGameAsksExactlyTheQuestionsTheBoxTakes) {
    struct Case {
        const char* name;
        std::vector<BoxButton> buttons;
        size_t messageBytes;
        bool taken;
    };
    const std::vector<BoxButton> nine(static_cast<size_t>(kBoxMaxButtons) + 1, BoxButton{0, false, false, "B"});
    const Case cases[] = {
        {"one button", {{0, true, true, "OK"}}, 10, true},
        {"the largest id", {{INT_MAX, false, false, "OK"}}, 10, true},
        {"the most buttons", std::vector<BoxButton>(nine.begin() + 1, nine.end()), 10, true},
        {"a long question", {{0, false, false, "OK"}}, 200000, true},
        {"no buttons", {}, 10, false},
        {"too many buttons", nine, 10, false},
        {"a negative id", {{-5, false, false, "OK"}}, 10, false},
        {"the id of no answer", {{0, false, false, "Yes"}, {-1, false, true, "No"}}, 10, false},
        {"the smallest id", {{INT_MIN, false, false, "OK"}}, 10, false},
        {"longer than the bound", {{0, false, false, "OK"}}, kBoxMaxQuestionBytes, false},
    };
    for (const Case& c : cases) {
        BoxRequest request;
        request.title = "Title";
        request.message.assign(c.messageBytes, 'm');
        request.buttons = c.buttons;
        std::string checkError, readError;
        BoxRequest read;
        EXPECT_EQ(CheckBoxRequest(request, checkError), c.taken) << c.name << ": " << checkError;
        EXPECT_EQ(ReadBoxQuestion(MakeBoxQuestion(request), read, readError), c.taken) << c.name << ": " << readError;
        EXPECT_EQ(checkError.empty(), c.taken) << c.name;
    }
}

// The fuzz target's seeds and every prefix of them: read or refused with a
// reason, and a question read comes back the same.
TEST(BoxRequest, CorpusReplay) { testfiles::ReplayCorpus("boxargs", &fuzz::RunBoxArguments, ""); }

// The box program started by hand, or with a question the game never asks: it
// says why on stderr, shows nothing and answers nothing.
TEST(BoxRequest, TheBoxProgramAnswersNothingToAQuestionItRefuses) {
    const std::string program = std::string(KELM_BINARY_DIR) + "/bin/" + kBoxProgramName;
    BoxRequest negative;
    negative.buttons = {{-1, false, false, "OK"}};
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string question;  // its stdin
    };
    const Case cases[] = {
        {"no argument", {}, MakeBoxQuestion(TwoButtons())},
        {"another argument", {"--help"}, MakeBoxQuestion(TwoButtons())},
        {"the question as arguments", MakeBoxArguments(TwoButtons()), MakeBoxQuestion(TwoButtons())},
        {"nothing on stdin", {kBoxAskWord}, ""},
        {"a question cut short", {kBoxAskWord}, MakeBoxQuestion(TwoButtons()).substr(0, 30)},
        {"a negative id", {kBoxAskWord}, MakeBoxQuestion(negative)},
    };
    for (const Case& c : cases) {
        const std::string questionPath = std::string(KELM_TEST_WORK_DIR) + "/boxquestion-" + std::to_string(::getpid());
        {
            std::ofstream(questionPath, std::ios::binary) << c.question;
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(fds[1], kBoxAnswerFd);
            // Had it taken the question, the box could not show without one:
            // it would answer "none", not wait for a click.
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            const int question = ::open(questionPath.c_str(), O_RDONLY);
            ::dup2(question, 0);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        char byte;
        EXPECT_EQ(::read(fds[0], &byte, 1), 0) << c.name;
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::unlink(questionPath.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << c.name;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.name;
    }
}

// The shipped box program run without a display, as the game starts it (every
// signal at its default), the answer pipe's other end read or closed. Its
// answer, exit status and stderr.
struct BoxRun {
    int status = 0;
    std::string answer;  // the bytes written to the answer pipe
    std::string said;    // stderr
};
BoxRun RunShippedBox(const std::string& question, bool answerRead, const char* standIn) {
    const std::string program = std::string(KELM_BINARY_DIR) + "/bin/" + kBoxProgramName;
    const std::string base = std::string(KELM_TEST_WORK_DIR) + "/boxrun-" + std::to_string(::getpid());
    {
        std::ofstream(base + ".question", std::ios::binary) << question;
    }
    int fds[2];
    BoxRun run;
    if (::pipe(fds) != 0) return run;
    if (!answerRead) ::close(fds[0]);
    std::string word = kBoxAskWord;
    std::string path = program;
    char* const argv[] = {path.data(), word.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        ::dup2(fds[1], kBoxAnswerFd);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        if (standIn != nullptr) ::setenv("KELM_BOX_STAND_IN", standIn, 1);
        ::dup2(::open((base + ".question").c_str(), O_RDONLY), 0);
        ::dup2(::open((base + ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    ::close(fds[1]);
    if (answerRead) {
        char buffer[64];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) run.answer.append(buffer, static_cast<size_t>(n));
        ::close(fds[0]);
    }
    ::waitpid(child, &run.status, 0);
    std::ifstream in(base + ".stderr", std::ios::binary);
    run.said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ::unlink((base + ".question").c_str());
    ::unlink((base + ".stderr").c_str());
    return run;
}

// The game gave up on the box (it closed its end of the answer pipe) before the
// box answered: the box's write fails and it ends with its code for an answer
// not handed back, saying so, started as the game starts it (every signal at
// its default, SIGPIPE's too). SIGPIPE ended it before, in the middle of its write.
TEST(BoxRequest, AnAnswerNobodyReadsEndsTheBoxWithItsOwnCode) {
    const BoxRun run = RunShippedBox(MakeBoxQuestion(TwoButtons()), false, nullptr);
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << (WIFSIGNALED(run.status) ? WTERMSIG(run.status) : 0);
    EXPECT_EQ(WEXITSTATUS(run.status), 3);
    EXPECT_NE(run.said.find("kelmbox: the answer could not be handed back: "), std::string::npos) << run.said;
}

// The tests' stand-in for the box answers as KELM_BOX_STAND_IN says; the box a
// player runs reads nothing from the environment (it once answered for the
// player when that variable was set): here it tries to show the box, cannot
// without a display, and answers "none".
TEST(BoxRequest, TheShippedBoxIgnoresTheTestsStandInVariable) {
    const BoxRun run = RunShippedBox(MakeBoxQuestion(TwoButtons()), true, "answer:1");
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.said;
    const int none = -1;
    EXPECT_EQ(run.answer, std::string(reinterpret_cast<const char*>(&none), sizeof none));
    EXPECT_NE(run.said.find("could not be shown"), std::string::npos) << run.said;
    EXPECT_EQ(run.said.find("stand-in"), std::string::npos) << run.said;
}

}  // namespace
}  // namespace Kelm
