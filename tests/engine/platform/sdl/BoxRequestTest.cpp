// The question's trip to the box program: every text arrives as it was sent,
// whatever it holds, and the box program refuses any argument list the game
// does not make, without answering.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/platform/box/BoxRequest.h"
#include "tests/fuzz/BoxArgumentsEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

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
        std::string(100000, 'x'),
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
            ASSERT_TRUE(ReadBoxArguments(MakeBoxArguments(sent), read, error)) << error << " for " << text;
            EXPECT_TRUE(SameRequest(sent, read)) << text.substr(0, 40);
        }
    }
    // A box shows a text only up to a NUL; the rest never leaves.
    BoxRequest sent;
    sent.title = std::string("Rate\0 --ask", 11);
    sent.buttons = {{0, false, false, std::string("Yes\0No", 6)}};
    BoxRequest read;
    std::string error;
    ASSERT_TRUE(ReadBoxArguments(MakeBoxArguments(sent), read, error)) << error;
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
}

// The fuzz target's seeds and every prefix of them: read or refused with a
// reason, and a question read comes back the same.
TEST(BoxRequest, CorpusReplay) { testfiles::ReplayCorpus("boxargs", &fuzz::RunBoxArguments, ""); }

// The box program started by hand, or with a list the game never makes: it
// says why on stderr, shows nothing and answers nothing.
TEST(BoxRequest, TheBoxProgramAnswersNothingToAListItRefuses) {
    const std::string program = std::string(KELM_BINARY_DIR) + "/bin/" + kBoxProgramName;
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"--help"},
        {"--ask", "information", "Title", "Text", "2", "0", "1", "OK"},
    };
    for (const std::vector<std::string>& list : lists) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        std::vector<std::string> arguments = list;
        arguments.insert(arguments.begin(), program);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(fds[1], kBoxAnswerFd);
            ::setenv("KELM_BOX_STAND_IN", "answer:0", 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        char byte;
        EXPECT_EQ(::read(fds[0], &byte, 1), 0) << list.size() << " argument(s)";
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << list.size() << " argument(s)";
    }
}

}  // namespace
}  // namespace Kelm
