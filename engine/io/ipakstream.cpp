#include "engine/io/ipakstream.h"

#include <climits>
#include <new>

#include "engine/io/PakInterface.h"

namespace Kelm {

ipakstream::ipakstream(PakFileHandle* file) {
    if (file) LoadFromFile(file);
}

int ipakstream::LoadFromFile(PakFileHandle* file) {
    mBuffer.reset();
    setg(nullptr, nullptr, nullptr);
    if (!file) return 0;
    // The byte count is returned as an int: larger files, folders and files
    // there is no memory for give no buffer.
    const int64_t size = PakFSize(file);
    if (size < 0 || size > INT_MAX) return 0;
    const size_t capacity = static_cast<size_t>(size);
    mBuffer.reset(new (std::nothrow) char[capacity + 1]);
    if (!mBuffer) return 0;
    PakFSeek(file, 0, 0);
    const size_t got = capacity ? PakFRead(mBuffer.get(), 1, capacity, file) : 0;
    setg(mBuffer.get(), mBuffer.get(), mBuffer.get() + got);
    return static_cast<int>(got);
}

bool ipakstream::Open(const std::wstring& path) {
    mBuffer.reset();
    setg(nullptr, nullptr, nullptr);
    PakFileHandle* file = PakFOpenWide(path.c_str(), L"rb");
    if (!file) return false;
    LoadFromFile(file);
    PakFClose(file);
    return mBuffer != nullptr;
}

}  // namespace Kelm
