#include "engine/io/XMLParser.h"

#include <algorithm>
#include <cstring>

#include "engine/io/PakInterface.h"
#include "engine/core/StringUtils.h"

namespace Kelm {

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
    mReader.SetFile(mFile, encoding);
    if (force) mReader.SetEncoding(encoding);
    mReader.LoadIntoMemory();
    mFailed = false;
    return true;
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

void XMLParser::Terminate(int index) {
    const char* buffer = mReader.GetBuffer();
    if (buffer[index] == '\n') {
        if (index < mCountedPosition) --mCountedLines;
        mTerminatedLineFeeds.insert(
            std::upper_bound(mTerminatedLineFeeds.begin(), mTerminatedLineFeeds.end(), index), index);
    }
    mReader.SetByte(index, '\0');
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
        if (!mReader.SkipPastByte('<')) return false;
        const int tagStart = mReader.GetPosition() - 1;
        unsigned char first;
        bool error;
        if (!mReader.ReadByte(first, error)) {
            mReader.Seek(tagStart, 0);
            return SyntaxError();
        }
        if (first == '?' || first == '!') {
            // Processing instructions end at the first '>', every "<!" item at "-->".
            const bool closed = first == '?' ? mReader.SkipPastByte('>') : mReader.SkipPastBytes("-->");
            if (!closed) {
                mReader.Seek(tagStart, 0);
                return SyntaxError();
            }
            continue;
        }
        if (first == '/') return ReadEndTag(element);

        element.mType = XMLElement::kStartTag;
        element.mName = buffer + tagStart + 1;
        char delimiter;
        if (!mReader.SkipToAnyOfBytes("/> \t\r\n", delimiter)) {
            mReader.Seek(tagStart, 0);
            return SyntaxError();
        }
        Terminate(mReader.GetPosition() - 1);
        if (!ReadStartTagEnd(element, delimiter)) {
            if (!mFailed) mReader.Seek(tagStart, 0);
            return SyntaxError();
        }
        return true;
    }
}

// After the name: attributes (or, with skip attributes on, anything) up to the
// tag's end. False when the input ends inside the tag or an attribute is malformed.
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
            if (!mReader.SkipToAnyOfBytes("/>", found)) return false;
            if (found == '>') {
                mState = 2;
                return true;
            }
            unsigned char next;
            bool error;
            if (!mReader.ReadByte(next, error)) return false;
            mReader.Seek(-1, 1);
            if (next == '>') {
                mState = 1;
                mPendingName = element.mName;
                return true;
            }
        }
    }
    for (;;) {
        char found;
        if (!mReader.SkipWhileAnyOfBytes(" \t\r\n", found)) return false;
        if (found == '>') {
            mState = 2;
            return true;
        }
        if (found == '/') {
            mState = 1;
            mPendingName = element.mName;
            return true;
        }
        mReader.Seek(-1, 1);
        if (!ReadAttribute(element)) {
            mFailed = true;
            return false;
        }
    }
}

bool XMLParser::ReadAttribute(XMLElement& element) {
    char* buffer = mReader.GetBuffer();
    const int nameStart = mReader.GetPosition();
    char found;
    if (!mReader.SkipToAnyOfBytes("= \r\n", found)) return false;
    Terminate(mReader.GetPosition() - 1);
    if (found != '=' && (!mReader.SkipWhileAnyOfBytes(" \r\n", found) || found != '=')) return false;
    char quote;
    if (!mReader.SkipWhileAnyOfBytes(" \r\n", quote) || (quote != '"' && quote != '\'')) return false;
    const int valueStart = mReader.GetPosition();
    if (!mReader.SkipPastByte(quote)) {
        // Reported on the line where the value starts.
        mReader.Seek(valueStart - 1, 0);
        return false;
    }
    Terminate(mReader.GetPosition() - 1);
    element.mAttributes.emplace(buffer + nameStart, buffer + valueStart);
    return true;
}

bool XMLParser::ReadEndTag(XMLElement& element) {
    char* buffer = mReader.GetBuffer();
    const int nameStart = mReader.GetPosition();
    if (!mReader.SkipPastByte('>')) {
        mReader.Seek(std::max(0, nameStart - 2), 0);
        return SyntaxError();
    }
    Terminate(mReader.GetPosition() - 1);
    element.mType = XMLElement::kEndTag;
    element.mName = buffer[nameStart] ? buffer + nameStart : mPendingName;
    mState = 0;
    return true;
}

bool XMLParser::ReadText(XMLElement& element) {
    wchar_t c;
    bool error;
    int before;
    do {
        before = mReader.GetPosition();
        if (!mReader.ReadChar(c, error)) return error ? SyntaxError() : false;
    } while (c == L' ' || c == L'\n' || c == L'\t' || c == L'\r');
    if (c == L'<') {
        mReader.Seek(before, 0);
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
            mReader.Seek(before, 0);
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
        }
        before = mReader.GetPosition();
        if (!mReader.ReadChar(c, error)) {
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
        if (std::strcmp(name, e.name) == 0) {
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
