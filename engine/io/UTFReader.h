#pragma once
// The character reader for text data files: copies a whole file into memory and
// serves raw bytes (tags, attributes) and decoded characters (UTF-8, UTF-16 or
// single bytes, delivered as UTF-16 code units) over the copy.
//
// Encodings: 0 or 2 UTF-8, 1 single bytes (80..FF become FF80..FFFF), 3, 4 or 5
// UTF-16 (byte order from the data); any other value fails every character read.
// The copy is writable (the XML parser ends names and values inside it) and is
// always followed by one zero byte that no read reaches.
#include <cstdint>
#include <memory>
#include <string>

namespace Kelm {

struct PakFileHandle;

// A set of bytes as a lookup table, made once (at compile time for a literal).
struct ByteSet {
    bool member[256] = {};
    constexpr explicit ByteSet(const char* bytes) {
        for (; *bytes != '\0'; ++bytes) member[static_cast<unsigned char>(*bytes)] = true;
    }
    bool Has(unsigned char c) const { return member[c]; }
};

class UTFReader {
public:
    enum { kUtf8 = 0, kSingleByte = 1, kUtf8Bom = 2, kUtf16 = 3, kUtf16Le = 4, kUtf16Be = 5 };

    UTFReader();
    UTFReader(PakFileHandle* file, int encoding);
    UTFReader(const UTFReader&) = delete;
    UTFReader& operator=(const UTFReader&) = delete;

    // Frees an earlier copy, attaches the file (not owned, never closed here) and
    // lets a byte-order mark choose the encoding.
    void SetFile(PakFileHandle* file, int encoding);
    // Sets the encoding from a byte-order mark at the file's start; true when one
    // was found. The file position is kept.
    bool DetectEncoding();
    void SetEncoding(int encoding) { mEncoding = encoding; }
    int GetEncoding() const { return mEncoding; }
    // Copies the whole attached file into memory and detaches it. True when a copy
    // exists afterwards (an empty file gives an empty copy). A folder, a file
    // larger than the copy can address (kMaxBytes) or one there is no memory for
    // is refused, with the reason in GetLoadError.
    bool LoadIntoMemory();
    // SetFile and LoadIntoMemory in one for a file just opened (read position 0)
    // that the caller closes next: the byte-order mark is read from the copy, and
    // the file is neither sought nor rewound.
    bool LoadFreshFile(PakFileHandle* file, int encoding);
    // Why the last LoadIntoMemory refused ("is a folder", ...); empty otherwise.
    const std::string& GetLoadError() const { return mLoadError; }
    // Positions in the copy are ints; one byte stays for the terminating zero.
    static const int64_t kMaxBytes = 0x7FFFFFFE;
    // The copy ends in this many zero bytes, its own closing zero first: a
    // reader may load eight bytes from any byte of the copy (the parser's
    // attribute names are compared a word at a time).
    static const int kClosingZeros = 8;

    // Copies up to elementSize * count bytes; returns the bytes copied (without a
    // copy: PakFRead's element count).
    int ReadBytes(void* destination, int elementSize, int count);
    // As the file layer seeks an archive entry: origin 2 counts back from the end;
    // the position is clamped to the copy.
    int Seek(int offset, int origin);
    int GetPosition() const { return mPosition; }
    // For a caller that scanned the copy itself: 0 <= position <= size.
    void SetPosition(int position) { mPosition = position; }
    int GetSize() const { return mSize; }
    char* GetBuffer() { return mBuffer.get(); }
    const char* GetBuffer() const { return mBuffer.get(); }
    // Stores the byte when the index lies inside the copy; returns the index.
    int SetByte(int index, char value);

    // Consumes exactly a byte-order mark (EF BB BF, FF FE or FE FF) at the position.
    void SkipBOM();
    bool ReadByte(unsigned char& byte, bool& error) {
        byte = 0;
        error = false;
        SkipBOMAtStart();
        if (!mBuffer || mPosition >= mSize) return false;
        byte = static_cast<unsigned char>(mBuffer[mPosition++]);
        return true;
    }
    // One character by the encoding. False at the end of the input (error false)
    // or on a malformed sequence (error true; the UTF-8 read tells them apart).
    bool ReadChar(wchar_t& character, bool& error);

    // ReadChar with a short way for a byte below 0x80 of single-byte or UTF-8
    // text, which is that character in both.
    bool ReadCharQuick(wchar_t& character, bool& error) {
        if (mPosition < mSize && !mAtStart && mPendingLow == 0 &&
            static_cast<unsigned char>(mBuffer[mPosition]) < 0x80 &&
            (mEncoding == kUtf8 || mEncoding == kSingleByte || mEncoding == kUtf8Bom)) {
            character = static_cast<wchar_t>(mBuffer[mPosition++]);
            error = false;
            return true;
        }
        return ReadChar(character, error);
    }
    // Whether bytes below 0x80 are characters of their own (single-byte or UTF-8
    // text past its start), so that a caller may take a run of them at once.
    bool BytesAreCharacters() const {
        return !mAtStart && mPendingLow == 0 &&
               (mEncoding == kUtf8 || mEncoding == kSingleByte || mEncoding == kUtf8Bom);
    }

    // Raw-byte scanners; each returns false when the input ends first.
    bool SkipPastByte(char byte) {
        SkipBOMAtStart();
        if (!mBuffer || mPosition >= mSize) return false;
        // The byte is mostly near (the next tag, the end of a value): a few steps
        // before handing the rest to memchr.
        const char* p = mBuffer.get();
        const int scanEnd = mPosition + 16 < mSize ? mPosition + 16 : mSize;
        for (int i = mPosition; i < scanEnd; ++i) {
            if (p[i] == byte) {
                mPosition = i + 1;
                return true;
            }
        }
        return SkipPastByteFar(byte, scanEnd);
    }
    bool SkipToAnyOfBytes(const std::string& set, char& found) { return SkipToAnyOfBytes(TableFor(set), found); }
    bool SkipToAnyOfBytes(const ByteSet& set, char& found) {
        SkipBOMAtStart();
        if (!mBuffer) return false;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(mBuffer.get());
        int i = mPosition;
        while (i < mSize && !set.Has(p[i])) ++i;
        return Stop(i, found);
    }
    // The first byte not in the set is consumed and returned.
    bool SkipWhileAnyOfBytes(const std::string& set, char& found) {
        return SkipWhileAnyOfBytes(TableFor(set), found);
    }
    bool SkipWhileAnyOfBytes(const ByteSet& set, char& found) {
        SkipBOMAtStart();
        if (!mBuffer) return false;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(mBuffer.get());
        int i = mPosition;
        while (i < mSize && set.Has(p[i])) ++i;
        return Stop(i, found);
    }
    // A byte that breaks a partial match is not tried again as a new start.
    bool SkipPastBytes(const std::string& text);

    // Character scanners, through ReadChar.
    bool SkipPast(wchar_t character);
    bool SkipToAnyOf(const std::wstring& set, wchar_t& found);
    bool SkipWhileAnyOf(const std::wstring& set, wchar_t& found);
    bool SkipPastString(const std::wstring& text);
    // Appends characters until one of the set is read (returned, not appended).
    bool ReadUntilAnyOf(std::wstring& text, wchar_t& found, const std::wstring& set);

private:
    void SkipBOMAtStart() {
        if (mAtStart) {
            SkipBOM();
            mAtStart = false;
        }
    }
    // A byte table for the set, cached for the few sets a parser uses in turn.
    const ByteSet& TableFor(const std::string& set);
    bool SkipPastByteFar(char byte, int from);
    // Copies the attached file from its current position (its start).
    bool CopyFile(bool rewind);
    // A scan ends at i: past the end, or on the byte found (consumed).
    bool Stop(int i, char& found) {
        if (i >= mSize) {
            mPosition = mSize;
            return false;
        }
        found = mBuffer[i];
        mPosition = i + 1;
        return true;
    }
    bool ReadUtf8(wchar_t& character, bool& error);
    bool ReadUtf16(wchar_t& character);

    PakFileHandle* mFile = nullptr;
    std::string mLoadError;
    int mSize = 0;
    std::unique_ptr<char[]> mBuffer;
    int mPosition = 0;
    bool mAtStart = true;
    bool mSwapBytes = false;
    // The second half of a UTF-16 surrogate pair, delivered by the next read.
    wchar_t mPendingLow = 0;
    int mEncoding = kUtf8;

    struct ByteTable {
        std::string set;
        ByteSet member{""};
    };
    ByteTable mTables[4];
    int mTableCount = 0;
    int mNextTable = 0;
};

// The escapes of text-table texts: "\\" becomes "\", "\n" or "\N" a line feed,
// and two spaces one. A character moved into place by a change is not judged
// itself, so three spaces keep two.
void UnescapeWideText(std::wstring& text);

}  // namespace Kelm
