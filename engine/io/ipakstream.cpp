/*
 * Loads a file in one read and exposes the bytes as the get area, whose end is therefore the end
 * of the input.
 */
#include "engine/io/ipakstream.h"

#include "engine/io/PakInterface.h"

namespace Kelm {

ipakstream::ipakstream(PakFileHandle* file) {
    if (file) LoadFromFile(file);
}

int ipakstream::LoadFromFile(PakFileHandle* file) {
    mBuffer.reset();
    setg(nullptr, nullptr, nullptr);
    if (!file) return 0;
    PakFSeek(file, 0, 2);
    const int size = PakFTell(file);
    PakFSeek(file, 0, 0);
    const size_t capacity = size > 0 ? static_cast<size_t>(size) : 0;
    // The extra byte gives an empty file a non-null buffer too, which Open reports as success.
    mBuffer.reset(new char[capacity + 1]);
    const size_t got = capacity ? PakFRead(mBuffer.get(), 1, capacity, file) : 0;
    // A short read gives a shorter stream.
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
