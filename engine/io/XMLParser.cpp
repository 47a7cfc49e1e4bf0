#include "engine/io/XMLParser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/io/PakInterface.h"
#include "engine/core/StringUtils.h"

namespace Kelm {

namespace {
// A set that also stops at the zero byte: the copy always ends with one, so a
// scan to the set needs no bounds check of its own (see ScanToStop).
constexpr ByteSet StopAtZero(ByteSet set) {
    set.member[0] = true;
    return set;
}

// The byte sets of the tag scanner, made at compile time.
constexpr ByteSet kNameEnd = StopAtZero(ByteSet("/> \t\r\n"));
constexpr ByteSet kTagEnd("/>");
constexpr ByteSet kTagSpace(" \t\r\n");
constexpr ByteSet kAttributeNameEnd = StopAtZero(ByteSet("= \r\n"));
// Around an attribute's '=' a tab is no space.
constexpr ByteSet kAttributeSpace(" \r\n");
constexpr ByteSet kDoubleQuoteEnd = StopAtZero(ByteSet("\""));
constexpr ByteSet kSingleQuoteEnd = StopAtZero(ByteSet("'"));
constexpr ByteSet kEndTagEnd = StopAtZero(ByteSet(">"));
// What ends a run of text taken as plain bytes: markup, an entity, a byte that
// starts a longer character.
constexpr ByteSet kTextRunEnd = [] {
    ByteSet set = StopAtZero(ByteSet("<&"));
    for (int c = 0x80; c < 0x100; ++c) set.member[c] = true;
    return set;
}();

// The first index at or after pos whose byte is in stop (a set made by
// StopAtZero), or size when none is before it. b[size] is zero; a zero byte
// inside the file is passed over like any byte not in the set. Four bytes a
// step: a byte is read only when those before it are not in the set, so the
// zero at the end is never passed.
inline int ScanToStop(const unsigned char* b, int pos, int size, const ByteSet& stop) {
    for (;;) {
        for (;;) {
            if (stop.Has(b[pos])) break;
            if (stop.Has(b[pos + 1])) {
                pos += 1;
                break;
            }
            if (stop.Has(b[pos + 2])) {
                pos += 2;
                break;
            }
            if (stop.Has(b[pos + 3])) {
                pos += 3;
                break;
            }
            pos += 4;
        }
        if (b[pos] != 0 || pos >= size) return pos;
        ++pos;
    }
}

// The first index at or after pos whose byte is not in the set. The zero byte
// after the copy is in no set and ends it.
inline int SkipOver(const unsigned char* b, int pos, const ByteSet& set) {
    while (set.Has(b[pos])) ++pos;
    return pos;
}

// The index past the first "-->" at or after pos, as UTFReader::SkipPastBytes
// finds it (a byte that breaks a partial match is not tried again as a new
// start); -1 when there is none.
inline int SkipPastCommentEnd(const unsigned char* b, int pos, int size) {
    int matched = 0;
    while (pos < size) {
        const unsigned char c = b[pos++];
        if (c == "-->"[matched]) {
            if (++matched == 3) return pos;
        } else {
            matched = 0;
        }
    }
    return -1;
}
}  // namespace

// ---------------------------------------------------------------------------
// XMLAttributeMap

std::vector<XMLAttributeMap::value_type>::iterator XMLAttributeMap::LowerBound(const char* name) {
    Sort();
    return std::lower_bound(mItems.begin(), mItems.end(), name,
                            [this](const value_type& item, const char* n) { return mLess(item.first, n); });
}

bool XMLAttributeMap::SameName(const char* a, const char* b) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    if (mLess.mIgnoreCase) {
        for (;; ++p, ++q) {
            const unsigned char x = (*p >= 'A' && *p <= 'Z') ? *p + ('a' - 'A') : *p;
            const unsigned char y = (*q >= 'A' && *q <= 'Z') ? *q + ('a' - 'A') : *q;
            if (x != y) return false;
            if (x == 0) return true;
        }
    }
    return std::strcmp(a, b) == 0;
}

XMLAttributeMap::const_iterator XMLAttributeMap::find(const char* name) const {
    if (!mSorted) {
        const unsigned char first = FirstByte(name);
        for (auto it = mItems.cbegin(); it != mItems.cend(); ++it)
            if (FirstByte(it->first) == first && SameName(it->first, name)) return it;
        return mItems.cend();
    }
    const auto it = const_cast<XMLAttributeMap*>(this)->LowerBound(name);
    return it != mItems.end() && !mLess(name, it->first) ? const_iterator(it) : mItems.cend();
}

bool XMLAttributeMap::emplace(const char* name, const char* value) {
    const auto it = LowerBound(name);
    if (it != mItems.end() && !mLess(name, it->first)) return false;
    mNamesInCopy = false;
    mItems.insert(it, value_type(name, value));
    return true;
}

const char*& XMLAttributeMap::operator[](const char* name) {
    auto it = LowerBound(name);
    if (it == mItems.end() || mLess(name, it->first)) {
        mNamesInCopy = false;
        it = mItems.insert(it, value_type(name, nullptr));
    }
    return it->second;
}

void XMLAttributeMap::SortNow() const {
    DropRepeats();
    // Names are distinct now: a plain insertion sort.
    for (size_t i = 1; i < mItems.size(); ++i) {
        const value_type item = mItems[i];
        size_t j = i;
        for (; j > 0 && mLess(item.first, mItems[j - 1].first); --j) mItems[j] = mItems[j - 1];
        mItems[j] = item;
    }
    mSorted = true;
}

namespace {
// A name's first eight bytes (folded to lower case when case is ignored), packed
// so that comparing two packs orders the names as far as those bytes go.
// Plain members only: the sort's scratch array needs no initialising.
struct PackedName {
    uint64_t head;
    bool complete;  // the name ends within the pack
    const char* name;
    const char* value;
};

PackedName Pack(const XMLAttributeMap::value_type& item, bool ignoreCase) {
    uint64_t head = 0;
    int i = 0;
    for (; i < 8 && item.first[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(item.first[i]);
        if (ignoreCase && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
        head |= static_cast<uint64_t>(c) << (56 - 8 * i);
    }
    return PackedName{head, i < 8, item.first, item.second};
}
}  // namespace

void XMLAttributeMap::DropRepeatsNow() const {
    // The first value of a name stays. A name is compared with the kept ones
    // only when one of them starts with a byte that falls on the same bit of a
    // mask (most names here do not).
    uint64_t seen = 0;
    size_t kept = 0;
    for (size_t i = 0; i < mItems.size(); ++i) {
        const value_type item = mItems[i];
        const unsigned char first = FirstByte(item.first);
        const uint64_t bit = uint64_t(1) << (first & 63);
        if (seen & bit) {
            bool repeated = false;
            for (size_t j = 0; j < kept && !repeated; ++j)
                repeated = FirstByte(mItems[j].first) == first && SameName(mItems[j].first, item.first);
            if (repeated) continue;
        }
        seen |= bit;
        mItems[kept++] = item;
    }
    mItems.resize(kept);
    mChecked = true;
    if (kept < 2) mSorted = true;
}

void XMLAttributeMap::SortLarge() {
    const size_t n = mItems.size();
    const auto less = [this](const PackedName& a, const PackedName& b) {
        if (a.head != b.head) return a.head < b.head;
        // Equal packs: both names end inside them (equal), or both go on.
        return !a.complete && mLess(a.name + 8, b.name + 8);
    };
    std::vector<PackedName> big;
    PackedName small[16];
    PackedName* packed = small;
    if (n > 16) {
        big.resize(n);
        packed = big.data();
    }
    for (size_t i = 0; i < n; ++i) packed[i] = Pack(mItems[i], mLess.mIgnoreCase);
    if (n <= 16) {
        // Stable insertion sort: a later duplicate stays behind the first.
        for (size_t i = 1; i < n; ++i) {
            const PackedName item = packed[i];
            size_t j = i;
            for (; j > 0 && less(item, packed[j - 1]); --j) packed[j] = packed[j - 1];
            packed[j] = item;
        }
    } else {
        std::stable_sort(packed, packed + n, less);
    }
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
        if (kept == 0 || less(packed[kept - 1], packed[i])) packed[kept++] = packed[i];
    mItems.resize(kept);
    for (size_t i = 0; i < kept; ++i) mItems[i] = value_type(packed[i].name, packed[i].value);
}

// ---------------------------------------------------------------------------
// XMLElement

void XMLElement::Clear() {
    mName = nullptr;
    mText.clear();
    mAttributes.clear();
    mType = kNone;
}

bool XMLElement::NameIs(const char* name) const { return mName && name && std::strcmp(mName, name) == 0; }

bool XMLElement::GetAttribute(const char* name, const char*& value) const {
    const auto it = mAttributes.find(name);
    if (it == mAttributes.end()) return false;
    value = it->second;
    return true;
}

bool XMLElement::GetAttributeString(const char* name, std::string& value) const {
    const char* v = nullptr;
    if (!GetAttribute(name, v)) return false;
    value = v;
    return true;
}

void XMLElement::SetAttribute(const char* name, const char* value) { mAttributes[name] = value; }

// ---------------------------------------------------------------------------
// XMLParser

XMLParser::XMLParser() = default;

XMLParser::~XMLParser() {
    if (mFile) PakFClose(mFile);
}

bool XMLParser::OpenFile(const std::string& path, int encoding, bool force) {
    if (mFile) PakFClose(mFile);
    mReader.SetFile(nullptr, encoding);
    mTerminatedLineFeeds.clear();
    mCountedPosition = mCountedLines = 0;
    mPendingName = "";
    mState = 0;
    // Kept before opening: a caller's message names the file it could not open.
    mFileName = path;
    mFile = PakFOpen(path.c_str(), "rb");
    if (!mFile) {
        mFailed = true;
        return false;
    }
    const bool read = mReader.LoadFreshFile(mFile, encoding);
    if (force) mReader.SetEncoding(encoding);
    PakFClose(mFile);
    mFile = nullptr;
    mFailed = !read;
    return read;
}

bool XMLParser::NextElement(XMLElement& element) {
    element.Clear();
    if (mFailed || !mReader.GetBuffer()) return false;
    switch (mState) {
        case 1:
            return ReadEndTag(element);
        case 2:
            return ReadText(element);
        default:
            return ReadTag(element);
    }
}

bool XMLParser::SyntaxError() {
    mFailed = true;
    return false;
}

inline void XMLParser::Terminate(int index) {
    char* buffer = mReader.GetBuffer();
    if (index < 0 || index >= mReader.GetSize()) return;
    if (buffer[index] == '\n') {
        if (index < mCountedPosition) --mCountedLines;
        mTerminatedLineFeeds.insert(
            std::upper_bound(mTerminatedLineFeeds.begin(), mTerminatedLineFeeds.end(), index), index);
    }
    buffer[index] = '\0';
}

int XMLParser::GetCurrentLineNum() const {
    const char* buffer = mReader.GetBuffer();
    if (!buffer) return 1;
    const int position = mReader.GetPosition();
    if (position < mCountedPosition) mCountedPosition = mCountedLines = 0;
    mCountedLines += static_cast<int>(std::count(buffer + mCountedPosition, buffer + position, '\n'));
    mCountedPosition = position;
    const int terminated = static_cast<int>(
        std::lower_bound(mTerminatedLineFeeds.begin(), mTerminatedLineFeeds.end(), position) -
        mTerminatedLineFeeds.begin());
    return 1 + mCountedLines + terminated;
}

bool XMLParser::ReadTag(XMLElement& element) {
    char* buffer = mReader.GetBuffer();
    for (;;) {
        // Mostly the tag follows white space. Past the start only: the reader
        // handles a byte-order mark there.
        const unsigned char* b = reinterpret_cast<const unsigned char*>(buffer);
        const int next = mReader.GetPosition() > 0 ? SkipOver(b, mReader.GetPosition(), kTagSpace) : 0;
        if (next > 0 && b[next] == '<') {
            mReader.SetPosition(next + 1);
        } else if (!mReader.SkipPastByte('<')) {
            return false;
        }
        const int tagStart = mReader.GetPosition() - 1;
        if (tagStart + 1 >= mReader.GetSize()) {
            mReader.Seek(tagStart, 0);
            return SyntaxError();
        }
        const char first = buffer[tagStart + 1];
        mReader.SetPosition(tagStart + 2);
        if (first == '?' || first == '!') {
            // Processing instructions end at the first '>', every "<!" item at "-->".
            bool closed;
            if (first == '?') {
                closed = mReader.SkipPastByte('>');
            } else {
                const int end =
                    SkipPastCommentEnd(reinterpret_cast<const unsigned char*>(buffer), tagStart + 2, mReader.GetSize());
                closed = end >= 0;
                mReader.SetPosition(closed ? end : mReader.GetSize());
            }
            if (!closed) {
                mReader.Seek(tagStart, 0);
                return SyntaxError();
            }
            continue;
        }
        if (first == '/') return ReadEndTag(element);

        element.mType = XMLElement::kStartTag;
        element.mName = buffer + tagStart + 1;
        return ReadStartTagRest(element, tagStart);
    }
}

// The rest of a start tag from its name's second byte: the name, the attributes
// (or, with skip attributes on, anything) and the tag's end. Every file's tags
// come through here, so it scans the copy with a position of its own.
bool XMLParser::ReadStartTagRest(XMLElement& element, int tagStart) {
    unsigned char* b = reinterpret_cast<unsigned char*>(mReader.GetBuffer());
    const int size = mReader.GetSize();
    int pos = ScanToStop(b, mReader.GetPosition(), size, kNameEnd);
    if (pos >= size) {
        mReader.Seek(tagStart, 0);
        return SyntaxError();
    }
    const unsigned char delimiter = b[pos];
    if (delimiter == '\n') Terminate(pos);  // counts the line feed
    b[pos++] = '\0';
    if (delimiter == '>' || delimiter == '/' || mSkipAttributes) {
        mReader.SetPosition(pos);
        if (ReadStartTagEnd(element, static_cast<char>(delimiter))) return true;
        mReader.Seek(tagStart, 0);
        return SyntaxError();
    }
    // A malformed attribute is reported where the reading stopped.
    const auto attributeError = [&](int at) {
        mReader.SetPosition(at);
        element.mAttributes.Settle();
        return SyntaxError();
    };
    for (;;) {
        pos = SkipOver(b, pos, kTagSpace);
        if (pos >= size) {
            // The input ends inside the tag: reported at its start.
            mReader.Seek(tagStart, 0);
            element.mAttributes.Settle();
            return SyntaxError();
        }
        if (b[pos] == '>') {
            mState = 2;
            ++pos;
            break;
        }
        if (b[pos] == '/') {
            mState = 1;
            mPendingName = element.mName;
            ++pos;
            break;
        }
        // The name runs to '=', a space or a line end (a tab belongs to it);
        // spaces and line ends may stand around the '='.
        const int nameStart = pos;
        pos = ScanToStop(b, pos, size, kAttributeNameEnd);
        if (pos >= size) return attributeError(size);
        const unsigned char found = b[pos];
        if (found == '\n') Terminate(pos);  // counts the line feed
        b[pos++] = '\0';
        if (found != '=') {
            pos = SkipOver(b, pos, kAttributeSpace);
            if (pos >= size) return attributeError(size);
            if (b[pos++] != '=') return attributeError(pos);
        }
        pos = SkipOver(b, pos, kAttributeSpace);
        if (pos >= size) return attributeError(size);
        const unsigned char quote = b[pos++];
        if (quote != '"' && quote != '\'') return attributeError(pos);
        const int valueStart = pos;
        const int valueEnd = ScanToStop(b, pos, size, quote == '"' ? kDoubleQuoteEnd : kSingleQuoteEnd);
        // Reported on the line where the value starts.
        if (valueEnd >= size) return attributeError(valueStart - 1);
        b[valueEnd] = '\0';  // a quote: no line feed to count
        pos = valueEnd + 1;
        element.mAttributes.AppendUnsorted(reinterpret_cast<char*>(b) + nameStart,
                                           reinterpret_cast<char*>(b) + valueStart);
    }
    mReader.SetPosition(pos);
    element.mAttributes.Settle();
    return true;
}

// After the name's delimiter: the tag's end, or with skip attributes on anything
// up to it. False when the input ends inside the tag.
bool XMLParser::ReadStartTagEnd(XMLElement& element, char delimiter) {
    if (delimiter == '>') {
        mState = 2;
        return true;
    }
    if (delimiter == '/') {
        mState = 1;
        mPendingName = element.mName;
        return true;
    }
    if (mSkipAttributes) {
        for (;;) {
            char found;
            if (!mReader.SkipToAnyOfBytes(kTagEnd, found)) return false;
            if (found == '>') {
                mState = 2;
                return true;
            }
            unsigned char next;
            bool error;
            if (!mReader.ReadByte(next, error)) return false;
            mReader.SetPosition(mReader.GetPosition() - 1);
            if (next == '>') {
                mState = 1;
                mPendingName = element.mName;
                return true;
            }
        }
    }
    return false;
}

bool XMLParser::ReadEndTag(XMLElement& element) {
    char* buffer = mReader.GetBuffer();
    const int nameStart = mReader.GetPosition();
    const int end =
        ScanToStop(reinterpret_cast<const unsigned char*>(buffer), nameStart, mReader.GetSize(), kEndTagEnd);
    if (end >= mReader.GetSize()) {
        mReader.Seek(std::max(0, nameStart - 2), 0);
        return SyntaxError();
    }
    buffer[end] = '\0';  // the '>': no line feed to count
    mReader.SetPosition(end + 1);
    element.mType = XMLElement::kEndTag;
    element.mName = buffer[nameStart] ? buffer + nameStart : mPendingName;
    mState = 0;
    return true;
}

bool XMLParser::ReadText(XMLElement& element) {
    if (mReader.BytesAreCharacters()) {
        // White space between tags, the most common text, skipped on the bytes.
        const unsigned char* b = reinterpret_cast<const unsigned char*>(mReader.GetBuffer());
        const int pos = SkipOver(b, mReader.GetPosition(), kTagSpace);
        mReader.SetPosition(pos);
        if (b[pos] == '<') {  // not the zero after the copy
            mState = 0;
            return ReadTag(element);
        }
    }
    wchar_t c;
    bool error;
    int before;
    do {
        before = mReader.GetPosition();
        if (!mReader.ReadCharQuick(c, error)) return error ? SyntaxError() : false;
    } while (c == L' ' || c == L'\n' || c == L'\t' || c == L'\r');
    if (c == L'<') {
        mReader.SetPosition(before);
        mState = 0;
        return ReadTag(element);
    }

    element.mType = XMLElement::kText;
    std::wstring& text = element.mText;
    const char* buffer = mReader.GetBuffer();
    bool inEntity = false;
    int entityStart = 0;
    for (;;) {
        if (c == L'<') {
            mReader.SetPosition(before);
            break;
        }
        if (inEntity) {
            if (c == L';') {
                Terminate(mReader.GetPosition() - 1);
                AppendEntity(buffer + entityStart, text);
                inEntity = false;
            }
        } else if (c == L'&') {
            inEntity = true;
            entityStart = mReader.GetPosition();
        } else {
            text += c;
            if (mReader.BytesAreCharacters()) {
                // The plain bytes after it go in as one run.
                const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer);
                const int from = mReader.GetPosition();
                const int to = ScanToStop(bytes, from, mReader.GetSize(), kTextRunEnd);
                if (to > from) {
                    // A byte at a time: appending the byte range would build a
                    // wide copy of it first.
                    for (int i = from; i < to; ++i) text.push_back(static_cast<wchar_t>(bytes[i]));
                    mReader.SetPosition(to);
                }
            }
        }
        before = mReader.GetPosition();
        if (!mReader.ReadCharQuick(c, error)) {
            if (error) {
                mReader.Seek(before, 0);
                return SyntaxError();
            }
            break;  // text up to the end of the input ends there
        }
    }
    mState = 0;
    return true;
}

void XMLParser::AppendEntity(const char* name, std::wstring& text) {
    static const struct {
        const char* name;
        wchar_t character;
    } kEntities[] = {{"quot", L'"'}, {"apos", L'\''}, {"amp", L'&'}, {"lt", L'<'},
                     {"gt", L'>'},   {"nbsp", L' '},  {"cr", L'\n'}};
    if (name[0] == '#') {
        int value = 0;
        if (!StringToInt(name + 1, value, 0) || value < 1 || value > 0x10FFFF) return;
        if (value <= 0xFFFF) {
            text += static_cast<wchar_t>(value);
            return;
        }
        // Beyond U+FFFF wide text holds the UTF-16 surrogate pair.
        value -= 0x10000;
        text += static_cast<wchar_t>(0xD800 + (value >> 10));
        text += static_cast<wchar_t>(0xDC00 + (value & 0x3FF));
        return;
    }
    for (const auto& e : kEntities) {
        // Compared here: the names are a few bytes, shorter than a call.
        size_t i = 0;
        while (name[i] == e.name[i] && name[i] != '\0') ++i;
        if (name[i] == e.name[i]) {
            text += e.character;
            return;
        }
    }
}

bool XMLParser::SkipElement(const char* name) {
    XMLElement element(false);
    while (NextElement(element)) {
        if (element.mType == XMLElement::kEndTag && std::strcmp(element.mName, name) == 0) return true;
    }
    return false;
}

}  // namespace Kelm
