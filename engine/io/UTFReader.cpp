/*
 * Turns the bytes of a file into wide characters, with searches built on top. A reader is either
 * bound to a file handle or holds the whole content in mBuffer; ReadBytes and Seek serve both, but
 * UTF-8 and UTF-16 decoding needs the buffer, so LoadIntoMemory or LoadFreshFile must come first.
 * A byte order mark overrides the encoding the caller gave. ReadChar is the centre of the
 * character searches and shares mPosition, mAtStart and mPendingLow with the decoders.
 */
#include "engine/io/UTFReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/TextUtils.h"
#include "engine/io/PakInterface.h"

namespace Kelm {

UTFReader::UTFReader() = default;

UTFReader::UTFReader(PakFileHandle* file, int encoding) { SetFile(file, encoding); }

// Resets all state of the previous file. The caller's encoding is set before DetectEncoding, which
// replaces it only when it finds a mark.
void UTFReader::SetFile(PakFileHandle* file, int encoding) {
    mBuffer.reset();
    mSize = 0;
    mSwapBytes = false;
    mPendingLow = 0;
    mLoadError.clear();
    mFile = file;
    mEncoding = encoding;
    // A handle that is already past its beginning has no leading mark to drop, so a U+FEFF found
    // there is kept as a character.
    mAtStart = file ? PakFTell(file) == 0 : true;
    if (file) DetectEncoding();
    mPosition = 0;
}

bool UTFReader::DetectEncoding() {
    unsigned char bom[3] = {0, 0, 0};
    int got = 0;
    if (mBuffer) {
        got = std::min(mSize, 3);
        std::memcpy(bom, mBuffer.get(), static_cast<size_t>(got));
    } else if (mFile) {
        // The handle is put back where it was, so detection does not disturb the caller's reading.
        const int kept = PakFTell(mFile);
        PakFSeek(mFile, 0, 0);
        got = static_cast<int>(PakFRead(bom, 1, 3, mFile));
        PakFSeek(mFile, kept, 0);
    }
    // EF BB BF selects kUtf8Bom, FE FF kUtf16Be and FF FE kUtf16. Checking got keeps the zeros of
    // a short file from being judged.
    if (got == 3 && bom[0] == 0xEF && bom[1] == 0xBB && bom[2] == 0xBF) {
        mEncoding = kUtf8Bom;
        return true;
    }
    if (got >= 2 && bom[0] == 0xFE && bom[1] == 0xFF) {
        mEncoding = kUtf16Be;
        return true;
    }
    if (got >= 2 && bom[0] == 0xFF && bom[1] == 0xFE) {
        mEncoding = kUtf16;
        return true;
    }
    return false;
}

bool UTFReader::LoadIntoMemory() {
    // A second call changes nothing and keeps the position.
    if (mBuffer) return true;
    if (!mFile) return false;
    return CopyFile(true);
}

bool UTFReader::LoadFreshFile(PakFileHandle* file, int encoding) {
    // Sets the state up without the file, so SetFile does not seek in it to look for a mark;
    // DetectEncoding looks at the copied bytes instead. The handle must stand at its beginning, as
    // CopyFile does not rewind it here.
    SetFile(nullptr, encoding);
    if (!file) return false;
    mFile = file;
    if (!CopyFile(false)) return false;
    DetectEncoding();
    return true;
}

// On success the reader works from the buffer alone and lets go of the handle without closing it.
// On failure mLoadError says why and there is no buffer.
bool UTFReader::CopyFile(bool rewind) {
    bool isFolder = false;
    const int64_t measured = PakFSize(mFile, &isFolder);
    if (measured < 0) {
        mLoadError = isFolder ? "is a folder" : "is no regular file";
        return false;
    }
    if (measured > kMaxBytes) {
        mLoadError = FormatStringAnyLength("is too large to read (%lld bytes; at most %lld)",
                                           static_cast<long long>(measured), static_cast<long long>(kMaxBytes));
        return false;
    }
    const size_t capacity = static_cast<size_t>(measured);
    // Does not throw, so a failed allocation becomes an error text. The extra zeros lie behind the
    // content and are not counted in mSize.
    mBuffer.reset(new (std::nothrow) char[capacity + kClosingZeros]);
    if (!mBuffer) {
        mLoadError =
            FormatStringAnyLength("cannot be read: no memory for its %lld bytes", static_cast<long long>(measured));
        return false;
    }
    if (rewind) PakFSeek(mFile, 0, 0);
    const size_t got = capacity ? PakFRead(mBuffer.get(), 1, capacity, mFile) : 0;
    // The size is what was really read, so a read that comes up short leaves no undefined bytes
    // inside the content.
    mSize = static_cast<int>(got);
    std::memset(mBuffer.get() + mSize, 0, kClosingZeros);
    if (rewind) PakFSeek(mFile, 0, 0);
    mPosition = 0;
    mFile = nullptr;
    return true;
}

int UTFReader::ReadBytes(void* destination, int elementSize, int count) {
    if (elementSize <= 0 || count <= 0) return 0;
    if (!mBuffer) {
        return mFile ? static_cast<int>(PakFRead(destination, static_cast<size_t>(elementSize),
                                                 static_cast<size_t>(count), mFile))
                     : 0;
    }
    // Multiplied in 64 bits so that large arguments cannot overflow. From the buffer the result
    // counts bytes: 3 elements of 4 bytes with 10 bytes left copy 10 and return 10.
    const int64_t wanted = static_cast<int64_t>(elementSize) * count;
    const int n = static_cast<int>(std::min<int64_t>(wanted, mSize - mPosition));
    std::memcpy(destination, mBuffer.get() + mPosition, static_cast<size_t>(n));
    mPosition += n;
    return n;
}

int UTFReader::Seek(int offset, int origin) {
    if (!mBuffer) return mFile ? PakFSeek(mFile, offset, origin) : -1;
    const int64_t size = mSize;
    int64_t position = mPosition;
    if (origin == 0) position = offset;
    else if (origin == 1) position += offset;
    else if (origin == 2) position = size - offset;
    if (std::min(position, size) < 1) position = 0;
    else if (position >= size) position = size;
    mPosition = static_cast<int>(position);
    // A waiting surrogate half belongs to the old position.
    mPendingLow = 0;
    return 0;
}

// The index comes back unchanged whether or not a byte was written; without a buffer, or outside
// the content, nothing happens.
int UTFReader::SetByte(int index, char value) {
    if (mBuffer && index >= 0 && index < mSize) mBuffer[index] = value;
    return index;
}

void UTFReader::SkipBOM() {
    if (!mBuffer) return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(mBuffer.get()) + mPosition;
    const int left = mSize - mPosition;
    // Looks at the current position, not at the beginning of the buffer, and moves by 3 bytes for
    // UTF-8 or 2 for UTF-16.
    if (left >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) mPosition += 3;
    else if (left >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) mPosition += 2;
}

// A false result with error unset is the end of the input; with error set it is a malformed
// sequence or an unknown encoding.
bool UTFReader::ReadChar(wchar_t& character, bool& error) {
    bool ok;
    switch (mEncoding) {
        case kUtf8:
        case kUtf8Bom:
            ok = ReadUtf8(character, error);
            break;
        case kSingleByte: {
            unsigned char b;
            ok = ReadByte(b, error);
            // The byte is sign-extended to 16 bits: 0x41 stays 0x41, but 0xE9 becomes 0xFFE9.
            if (ok) character = static_cast<wchar_t>(static_cast<uint16_t>(static_cast<int16_t>(static_cast<signed char>(b))));
            break;
        }
        case kUtf16:
        case kUtf16Le:
        case kUtf16Be:
            error = false;
            ok = ReadUtf16(character);
            break;
        default:
            error = true;
            return false;
    }
    if (ok) mAtStart = false;
    return ok;
}

bool UTFReader::ReadUtf8(wchar_t& character, bool& error) {
    static const unsigned kMasks[5] = {0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    // Hands out the second half of a pair before touching more bytes. Zero can mean "none" because
    // low halves start at 0xDC00.
    if (mPendingLow != 0) {
        character = mPendingLow;
        mPendingLow = 0;
        error = false;
        return true;
    }
    for (;;) {
        // Set in advance, so each plain return below reports a malformed sequence; success and the
        // end of input clear it.
        error = true;
        if (!mBuffer || mPosition >= mSize) {
            error = false;
            return false;
        }
        const unsigned lead = static_cast<unsigned char>(mBuffer[mPosition++]);
        if (lead < 0x80) {
            character = static_cast<wchar_t>(lead);
            error = false;
            return true;
        }
        if ((lead & 0xC0) == 0x80) return false;
        int extra = -1;
        unsigned mask = 0;
        for (int i = 0; i < 5; ++i) {
            // Finds the class of the lead byte, whose index is the number of bytes to follow. For
            // 0xE2, masking with 0xF0 gives 0xE0, as does the shifted mask, so two bytes follow.
            // 0xFC and above match nothing.
            if ((lead & kMasks[i]) == ((2 * kMasks[i]) & kMasks[i])) {
                extra = i;
                mask = kMasks[i];
                break;
            }
        }
        if (extra < 1) return false;
        uint32_t value = lead & ~mask & 0xFF;
        unsigned first = 0;
        for (int k = 0; k < extra; ++k) {
            if (mPosition >= mSize) return false;
            const unsigned c = static_cast<unsigned char>(mBuffer[mPosition++]);
            if ((c & 0xC0) != 0x80) return false;
            if (k == 0) first = c;
            // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            value = (value << 6) | (c & 0x3F);
        }
        // Refuses forms longer than the value needs. E0 must be followed by at least A0, for
        // example, since values below 0x800 fit into two bytes.
        if ((extra == 1 && (lead & 0x3E) == 0) || (extra == 2 && (lead & 0x1F) == 0 && (first & 0x20) == 0) ||
            (extra == 3 && (lead & 0x0F) == 0 && (first & 0x30) == 0) ||
            (extra == 4 && (lead & 0x07) == 0 && (first & 0x38) == 0))
            return false;
        // Surrogates may not be encoded on their own in UTF-8, and the two noncharacters are
        // refused as well.
        if ((value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF) return false;
        // Only a leading mark is dropped; later ones are returned as characters.
        if (value == 0xFEFF && mAtStart) {
            mAtStart = false;
            continue;
        }
        // Wide text holds UTF-16 units: beyond U+FFFF a surrogate pair, of which
        // the low half comes with the next read. Beyond Unicode's last character
        // (a five-byte form) the replacement character stands in.
        if (value > 0x10FFFF) value = 0xFFFD;
        if (value > 0xFFFF) {
            // U+1F600 leaves 0xF600, which gives 0xD83D now and 0xDE00 for the next read.
            value -= 0x10000;
            character = static_cast<wchar_t>(0xD800 + (value >> 10));
            mPendingLow = static_cast<wchar_t>(0xDC00 + (value & 0x3FF));
        } else {
            character = static_cast<wchar_t>(value);
        }
        error = false;
        return true;
    }
}

bool UTFReader::ReadUtf16(wchar_t& character) {
    for (;;) {
        if (!mBuffer || mSize - mPosition < 2) {
            // A single odd byte at the end is dropped and counts as the end of input.
            if (mBuffer) mPosition = mSize;
            return false;
        }
        const unsigned char* p = reinterpret_cast<const unsigned char*>(mBuffer.get()) + mPosition;
        mPosition += 2;
        uint32_t unit = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
        if (mAtStart) {
            mAtStart = false;
            if (unit == 0xFEFF) continue;
            // The unit is put together low byte first, so a mark stored as FE FF shows up as
            // 0xFFFE and turns swapping on. The bytes 00 41 then read as 0x4100 and become 0x0041.
            if (unit == 0xFFFE) {
                mSwapBytes = true;
                continue;
            }
        }
        if (mSwapBytes) unit = ((unit & 0xFF) << 8) | (unit >> 8);
        character = static_cast<wchar_t>(unit);
        return true;
    }
}

// Keeps the four latest tables so that repeated searches with the same set need no rebuilding. The
// reference is good only until the fourth new set after it, which reuses its slot.
const ByteSet& UTFReader::TableFor(const std::string& set) {
    for (int i = 0; i < mTableCount; ++i) {
        if (mTables[i].set == set) return mTables[i].member;
    }
    ByteTable& t = mTables[mNextTable];
    mNextTable = (mNextTable + 1) % 4;
    if (mTableCount < 4) ++mTableCount;
    t.set = set;
    t.member = ByteSet("");
    // The cast keeps bytes from 0x80 up from becoming negative indices.
    for (char c : set) t.member.member[static_cast<unsigned char>(c)] = true;
    return t.member;
}

// Leaves the position just behind the byte found, or at the end when there is none. Without a
// buffer mSize is 0, so the first test returns before memchr sees a null pointer.
bool UTFReader::SkipPastByteFar(char byte, int from) {
    if (from >= mSize) {
        mPosition = mSize;
        return false;
    }
    const void* hit = std::memchr(mBuffer.get() + from, byte, static_cast<size_t>(mSize - from));
    if (!hit) {
        mPosition = mSize;
        return false;
    }
    mPosition = static_cast<int>(static_cast<const char*>(hit) - mBuffer.get()) + 1;
    return true;
}

// Compares raw bytes, without decoding. A match leaves the position right behind it, and an empty
// text matches at once.
bool UTFReader::SkipPastBytes(const std::string& text) {
    SkipBOMAtStart();
    if (text.empty()) return true;
    size_t matched = 0;
    while (mBuffer && mPosition < mSize) {
        const char c = mBuffer[mPosition++];
        if (c == text[matched]) {
            if (++matched == text.size()) return true;
        } else {
            matched = 0;
        }
    }
    return false;
}

// Like the searches below, it stops at a malformed sequence just as at the end of input, and the
// false result does not tell which.
bool UTFReader::SkipPast(wchar_t character) {
    wchar_t c;
    bool error;
    while (ReadChar(c, error)) {
        if (c == character) return true;
    }
    return false;
}

bool UTFReader::SkipToAnyOf(const std::wstring& set, wchar_t& found) {
    wchar_t c;
    bool error;
    while (ReadChar(c, error)) {
        if (set.find(c) != std::wstring::npos) {
            // The character found is already consumed; the caller gets it here and not from the
            // next read.
            found = c;
            return true;
        }
    }
    return false;
}

bool UTFReader::SkipWhileAnyOf(const std::wstring& set, wchar_t& found) {
    wchar_t c;
    bool error;
    while (ReadChar(c, error)) {
        // The first character outside the set is consumed too and handed over in found.
        if (set.find(c) == std::wstring::npos) {
            found = c;
            return true;
        }
    }
    return false;
}

bool UTFReader::SkipPastString(const std::wstring& text) {
    if (text.empty()) return true;
    size_t matched = 0;
    wchar_t c;
    bool error;
    while (ReadChar(c, error)) {
        if (c == text[matched]) {
            if (++matched == text.size()) return true;
        } else {
            matched = 0;
        }
    }
    return false;
}

// Appends to text without clearing it. The closing character goes to found and not into text; on
// false, text keeps what was read so far.
bool UTFReader::ReadUntilAnyOf(std::wstring& text, wchar_t& found, const std::wstring& set) {
    wchar_t c;
    bool error;
    while (ReadChar(c, error)) {
        if (set.find(c) != std::wstring::npos) {
            found = c;
            return true;
        }
        text += c;
    }
    return false;
}

void UnescapeWideText(std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    // False right after a pair was merged: the next character is then copied without being
    // compared to the merged one. This keeps two backslashes and an "n" as one backslash and an
    // "n" instead of making a line break.
    bool judgeNext = true;
    for (wchar_t c : text) {
        if (out.empty() || !judgeNext) {
            out += c;
            judgeNext = true;
            continue;
        }
        const wchar_t before = out.back();
        if (before == L'\\' && c == L'\\') {
            judgeNext = false;  // the first backslash goes; the second stays as it is
        } else if (before == L'\\' && (c == L'n' || c == L'N')) {
            out.back() = L'\n';
            judgeNext = false;
        } else if (before == L' ' && c == L' ') {
            // Spaces merge in pairs, not as a whole run: two become one, three or four become two.
            judgeNext = false;
        } else {
            out += c;
        }
    }
    text.swap(out);
}

}  // namespace Kelm
