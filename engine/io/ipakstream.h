#pragma once
// A read-only stream buffer holding a whole file read through the file layer,
// for code that reads with standard streams. No writing, putting back beyond the
// start, or seeking.
#include <memory>
#include <streambuf>
#include <string>

namespace Kelm {

struct PakFileHandle;

class ipakstream : public std::streambuf {
public:
    // With a handle, loads its whole content; the caller keeps and closes the handle.
    explicit ipakstream(PakFileHandle* file = nullptr);

    // Reads the handle from its start to its end into a new buffer (the stream owns
    // it) and returns the number of bytes read. Does not close the handle.
    int LoadFromFile(PakFileHandle* file);
    // Opens the path through the layer, loads it and closes it; false when it
    // cannot be opened (an empty file gives an empty buffer and true).
    bool Open(const std::wstring& path);

private:
    std::unique_ptr<char[]> mBuffer;
};

}  // namespace Kelm
