#pragma once
// Runs data generators in a stand-in for the source root and compares what
// they write with the committed files (see GeneratedDataTest.cpp).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>
#include <algorithm>

#include "tests/tools/generators/CommittedFiles.h"

namespace generated {

namespace fs = std::filesystem;

// What one generator (or a few that share folders) writes. Paths are relative to
// the source root.
struct GeneratorRun {
    // As a developer types them in the source root, the program first (found in
    // the build's bin folder); words are split at blanks.
    std::vector<std::string> commands;
    // Committed files or folders the commands read, copied in first.
    std::vector<std::string> inputs;
    // What the commands write but the tree does not keep: a file, or a prefix
    // ending in '*'.
    std::vector<std::string> notKept;
    // What the commands write: committed files, and folders they fill alone.
    // Each owned file, and each committed file in an owned folder, must be
    // written by the run (a file left there from an older table is found, and
    // so is a generator that skips a file or writes nothing); every file the
    // run writes and the tree keeps must be owned. A run owns something.
    std::vector<std::string> owned;
    // Committed files in those folders that are kept by hand.
    std::vector<std::string> byHand;
};

inline std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> Words(const std::string& command) {
    std::istringstream in(command);
    return std::vector<std::string>(std::istream_iterator<std::string>(in), std::istream_iterator<std::string>());
}

// Generous: the longest run takes seconds, on a busy machine some more.
const int kRunLimitMs = 300000;

// Runs the command with `root` as its current folder; its output goes to `log`.
// The exit code, or 128 + the signal that ended it; -1 when it did not start,
// -2 when it was still running after kRunLimitMs.
inline int RunInFolder(const fs::path& bin, const std::string& command, const fs::path& root, const fs::path& log) {
    std::vector<std::string> words = Words(command);
    if (words.empty()) return -1;
    words[0] = (bin / words[0]).string();
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out < 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::chdir(root.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out);
    if (pid < 0) return -1;
    // A generator that hangs is ended, so that the test names it instead of
    // ctest's timeout ending the whole entry.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; (ended = ::waitpid(pid, &status, WNOHANG)) == 0; waited += 10) {
        if (waited >= kRunLimitMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -2;
        }
        ::usleep(10000);
    }
    if (ended != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline bool Matches(const std::vector<std::string>& patterns, const std::string& path) {
    for (const std::string& p : patterns) {
        if (!p.empty() && p.back() == '*' ? path.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0 : path == p)
            return true;
    }
    return false;
}

// Every regular file below `root`, relative to it, sorted.
inline std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// The folders of the data and the test files the generators write into, made
// empty below `root` so that a generator finds its output folder as in the
// source tree.
inline void MirrorFolders(const fs::path& source, const fs::path& root) {
    for (const char* top : {"data", "dataQX", "tests/corpus", "tests/fixtures"}) {
        std::error_code error;
        fs::create_directories(root / top);
        for (auto it = fs::recursive_directory_iterator(source / top, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            if (it->is_directory()) fs::create_directories(root / fs::relative(it->path(), source));
    }
}

// Whether the path lies at or below one of the owned files or folders.
inline bool IsOwned(const std::vector<std::string>& owned, const std::string& path) {
    for (const std::string& o : owned)
        if (path == o || (path.size() > o.size() && path.compare(0, o.size(), o) == 0 && path[o.size()] == '/'))
            return true;
    return false;
}

// Runs the commands in a stand-in root below `work` and compares. Empty when
// everything matches; else the first fault, naming the file.
inline std::string CheckRun(const GeneratorRun& run, const fs::path& source, const fs::path& bin,
                            const fs::path& work) {
    if (run.owned.empty()) return "the run owns no committed file: name the files or folders it writes";
    for (const std::string& path : run.owned)
        if (!fs::exists(source / path)) return path + ": is owned by the run but not committed";

    const fs::path root = work / "root";
    const fs::path log = work / "output.txt";
    fs::remove_all(work);
    fs::create_directories(root);
    MirrorFolders(source, root);
    for (const std::string& input : run.inputs)
        fs::copy(source / input, root / input, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The inputs' copies are dated long ago: a copy still dated so after the
    // run was not written by it (a table a generator rewrites in place is
    // there before the run, written or not).
    const fs::file_time_type copiedAt = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 10);
    const std::vector<std::string> copied = FilesBelow(root);
    for (const std::string& file : copied) fs::last_write_time(root / file, copiedAt);
    const auto written = [&](const std::string& file) {
        std::error_code error;
        const fs::file_time_type at = fs::last_write_time(root / file, error);
        return !error && (at != copiedAt || !std::binary_search(copied.begin(), copied.end(), file));
    };

    std::string commands;
    for (const std::string& command : run.commands) {
        commands += (commands.empty() ? "" : "; ") + command;
        const int code = RunInFolder(bin, command, root, log);
        if (code != 0) return "\"" + command + "\" ended with " + std::to_string(code) + ":\n" + Slurp(log);
    }
    const std::string again = "; run \"" + commands + "\" in the source root and commit what it writes";

    const std::vector<std::string> made = FilesBelow(root);
    std::vector<std::string> differing;
    std::string first;
    for (const std::string& file : made) {
        if (Matches(run.notKept, file)) continue;
        std::string why;
        if (!fs::is_regular_file(source / file))
            why = "is made but not committed";
        else
            why = Difference(Slurp(source / file), Slurp(root / file));
        if (why.empty()) continue;
        if (first.empty()) first = file + ": " + why;
        differing.push_back(file);
    }
    if (!differing.empty())
        return first + " (" + std::to_string(differing.size()) + " of " + std::to_string(made.size()) +
               " files differ)" + again;

    for (const std::string& file : made)
        if (written(file) && !Matches(run.notKept, file) && !IsOwned(run.owned, file))
            return file + ": is written by the run but not among the files it owns (add it to them)";

    for (const std::string& owned : run.owned) {
        std::vector<std::string> files;
        if (fs::is_directory(source / owned)) {
            for (const std::string& file : FilesBelow(source / owned))
                files.push_back((fs::path(owned) / file).generic_string());
        } else {
            files.push_back(owned);
        }
        for (const std::string& path : files) {
            if (Matches(run.byHand, path)) continue;
            if (!fs::exists(root / path))
                return path + ": is committed but no longer made" + again + " (and remove it)";
            if (!written(path)) return path + ": is committed but the run did not write it" + again;
        }
    }
    return std::string();
}

}  // namespace generated
