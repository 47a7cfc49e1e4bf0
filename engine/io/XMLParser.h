#pragma once
// The engine's pull parser for XML data files (scenes, manifests, atlas sets, text
// tables). It copies the file into memory once and hands out each item (a start
// tag with its attributes, an end tag, or a run of text) with names and attribute
// values pointing into that copy. It accepts a lenient subset of XML: comments,
// processing instructions and declarations are skipped, an empty element gives a
// start and an end tag, names and values are raw bytes (not decoded), text is
// decoded with the entities quot, apos, amp, lt, gt, nbsp (a space), cr (a line
// feed) and &#number;. Errors are a flag and a line number; callers word them.
#include <utility>
#include <string>
#include <vector>

#include "engine/io/UTFReader.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

struct PakFileHandle;

// An element's attributes: (name, value) pairs ordered by name, each name once.
// A flat list rather than a tree: an element has a handful of attributes, and a
// reused element keeps its storage, so reading a file allocates nothing per tag.
// A small list is kept as read, repeats and all, and searched straight through
// (the first pair of a name is the one that counts); its repeats are dropped
// when it is measured or walked, and it is put in name order when walked in
// order. Most elements are only looked up, or walked by a reader that takes every
// attribute, order aside. Measuring or walking changes the list, so an element
// is not read by two threads at once.
class XMLAttributeMap {
public:
    typedef std::pair<const char*, const char*> value_type;
    typedef std::vector<value_type>::const_iterator const_iterator;
    typedef const_iterator iterator;
    // Lists up to this size stay as read until measured or walked.
    static constexpr size_t kSmall = 8;

    explicit XMLAttributeMap(StringLess less) : mLess(less) {}

    // begin() puts the list into name order, which moves the pairs: an iterator
    // from find() is good until the next begin(), size() or Unordered().
    const_iterator begin() const {
        Sort();
        return mItems.begin();
    }
    const_iterator end() const { return mItems.end(); }
    // Every pair, each name once, in no particular order.
    const std::vector<value_type>& Unordered() const {
        DropRepeats();
        return mItems;
    }
    // Every pair as the parser left it, repeats of a small list included (the
    // first pair of a name is the one that counts): for a reader that takes
    // each name once itself and need not have the list changed.
    const std::vector<value_type>& AsRead() const { return mItems; }
    size_t size() const {
        DropRepeats();
        return mItems.size();
    }
    bool empty() const { return mItems.empty(); }
    void clear() {
        mItems.clear();
        mSorted = mChecked = true;
        mNamesInCopy = true;
    }
    // True while every name lies in a parser's copy, which ends in more zero
    // bytes than a word (see UTFReader::kClosingZeros): eight bytes may then be
    // loaded from any name's start. A name set by hand makes it false.
    bool NamesInCopy() const { return mNamesInCopy; }
    // The pair of that name; end() when missing.
    const_iterator find(const char* name) const;
    size_t count(const char* name) const { return find(name) == end() ? 0 : 1; }
    // Inserts unless the name is present (the first value stays); true when inserted.
    bool emplace(const char* name, const char* value);
    // The value slot of the name, made (empty) when missing.
    const char*& operator[](const char* name);

    // For the parser: pairs appended in file order, then Settle; the list then
    // holds the first value of every name, as emplace one by one would give.
    // The names lie in the parser's copy.
    void AppendUnsorted(const char* name, const char* value) { mItems.emplace_back(name, value); }
    void Settle() {
        if (mItems.size() < 2) return;
        // A small list stays as read: a lookup takes the first pair of its name,
        // which is what dropping the repeats would leave.
        if (mItems.size() <= kSmall) mSorted = mChecked = false;
        else SortLarge();
    }

private:
    // Puts a list kept in file order into name order.
    void Sort() const {
        if (!mSorted) SortNow();
    }
    void SortNow() const;
    void DropRepeats() const {
        if (!mChecked) DropRepeatsNow();
    }
    void DropRepeatsNow() const;
    // Settle for a list longer than kSmall: sorted, each name once.
    void SortLarge();
    // A name's first byte, folded to lower case when case is ignored.
    unsigned char FirstByte(const char* name) const {
        const unsigned char c = static_cast<unsigned char>(*name);
        return mLess.mIgnoreCase && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
    }
    bool SameName(const char* a, const char* b) const;
    std::vector<value_type>::iterator LowerBound(const char* name);

    mutable std::vector<value_type> mItems;
    mutable bool mSorted = true;   // in name order (repeats dropped)
    mutable bool mChecked = true;  // repeats dropped
    bool mNamesInCopy = true;
    StringLess mLess;
};

class XMLElement {
public:
    enum Type { kNone = 0, kStartTag = 1, kEndTag = 2, kText = 3 };
    typedef XMLAttributeMap AttributeMap;

    // Attribute names compared without case.
    XMLElement() : mAttributes(StringLess(true)) {}
    // Attribute names compared exactly when caseInsensitive is false.
    explicit XMLElement(bool caseInsensitive) : mAttributes(StringLess(caseInsensitive)) {}

    void Clear();
    bool NameIs(const char* name) const;
    // The value pointer when present; the output is untouched otherwise.
    bool GetAttribute(const char* name, const char*& value) const;
    bool GetAttributeString(const char* name, std::string& value) const;
    // Both pointers must outlive the element; an existing name's value is replaced.
    void SetAttribute(const char* name, const char* value);
    const AttributeMap& GetAttributes() const { return mAttributes; }
    void GetText(std::wstring& text) const { text = mText; }

    const char* mName = nullptr;  // inside the parser's copy; none for text
    std::wstring mText;
    AttributeMap mAttributes;
    int mType = kNone;
};

class XMLParser {
public:
    XMLParser();
    virtual ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    // Opens the file through the file layer and copies it into memory. The encoding
    // is used unless a byte-order mark says otherwise; force keeps it regardless.
    // Scene files, manifests and atlas sets: 1 forced; text tables: 2.
    bool OpenFile(const std::string& path, int encoding, bool force);
    // Why a file that opened could not be read ("is a folder", ...; see
    // UTFReader::LoadIntoMemory); empty when it was read or not found at all.
    const std::string& GetOpenError() const { return mReader.GetLoadError(); }
    // The next item; false at the end of the input (HasFailed() false) or on a
    // syntax error (HasFailed() true). Pointers stay valid while the parser lives.
    bool NextElement(XMLElement& element);
    bool HasFailed() const { return mFailed; }
    // 1 + the line feeds before the current position.
    int GetCurrentLineNum() const;
    std::string GetFileName() const { return mFileName; }
    // With the option on, start tags are skipped to their end without reading
    // attributes (quotes are not recognised then).
    void SetSkipAttributes(bool skip) { mSkipAttributes = skip; }
    // Reads up to and including the end tag of exactly that name; false when the
    // input ends first.
    bool SkipElement(const char* name);

private:
    bool ReadTag(XMLElement& element);
    bool ReadEndTag(XMLElement& element);
    bool ReadText(XMLElement& element);
    bool ReadStartTagRest(XMLElement& element, int tagStart);
    bool ReadStartTagEnd(XMLElement& element, char delimiter);
    bool SyntaxError();
    // Ends a name or value inside the copy, keeping the line count right when the
    // byte overwritten was a line feed.
    void Terminate(int index);
    void AppendEntity(const char* name, std::wstring& text);

    UTFReader mReader;
    std::string mFileName;
    PakFileHandle* mFile = nullptr;
    bool mFailed = false;
    bool mSkipAttributes = false;
    const char* mPendingName = "";
    int mState = 0;  // 0 a tag, 1 the end of an empty element, 2 content

    // Line counting: line feeds overwritten by Terminate, in increasing order,
    // and the last counted position.
    std::vector<int> mTerminatedLineFeeds;
    mutable int mCountedPosition = 0;
    mutable int mCountedLines = 0;
};

}  // namespace Kelm
