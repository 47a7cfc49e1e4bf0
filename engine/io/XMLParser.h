#pragma once
// The engine's pull parser for XML data files (scenes, manifests, atlas sets, text
// tables). It copies the file into memory once and hands out each item (a start
// tag with its attributes, an end tag, or a run of text) with names and attribute
// values pointing into that copy. It accepts a lenient subset of XML: comments,
// processing instructions and declarations are skipped, an empty element gives a
// start and an end tag, names and values are raw bytes (not decoded), text is
// decoded with the entities quot, apos, amp, lt, gt, nbsp (a space), cr (a line
// feed) and &#number;. Errors are a flag and a line number; callers word them.
#include <map>
#include <string>
#include <vector>

#include "engine/io/UTFReader.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

struct PakFileHandle;

class XMLElement {
public:
    enum Type { kNone = 0, kStartTag = 1, kEndTag = 2, kText = 3 };
    typedef std::map<const char*, const char*, StringLess> AttributeMap;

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
    bool ReadAttribute(XMLElement& element);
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
