/*
 * Parses the text of a font definition into glyph records and layer metrics. ReadFontDefinition
 * takes one command line at a time and hands the reader to the function for that command, which
 * consumes the data that follows. The character list creates the glyphs, and the width, rectangle
 * and offset lists fill them in by position, so the character list has to come first. The layer
 * block ends the parse.
 */
#include "engine/graphics/FontDefinition.h"

#include "engine/io/UTFReader.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

enum class LineRead { kLine, kEnd, kError };

// A line ends at a line feed or a carriage return; text after the last one is
// not a line.
LineRead ReadLine(UTFReader& reader, std::wstring& line) {
    line.clear();
    wchar_t c;
    bool error = false;
    // ReadChar returns false both at the end of the text and on a failure; the error flag tells
    // the two apart.
    while (reader.ReadChar(c, error)) {
        if (c == L'\n' || c == L'\r') return LineRead::kLine;
        line += c;
    }
    return error ? LineRead::kError : LineRead::kEnd;
}

// Drops what follows a list's closing bracket, such as a semicolon. Left in place, it would be
// read as the next command line and rejected.
void SkipRestOfLine(UTFReader& reader) {
    wchar_t found;
    reader.SkipToAnyOf(L"\n\r", found);
}

// The whole text between two separators as a 32-bit number; false when out of range.
bool ToInt(const std::wstring& text, int& value) { return StringToInt(NarrowString(text), value, 0); }

// Reads the text up to the next of the separators and converts it.
bool ReadValue(UTFReader& reader, const std::wstring& separators, int& value, wchar_t& found) {
    std::wstring text;
    if (!reader.ReadUntilAnyOf(text, found, separators)) return false;
    return ToInt(text, value);
}

CharData* GlyphAt(FontDefinition& definition, size_t index) {
    return index < definition.mGlyphs.size() ? definition.mGlyphs[index].get() : nullptr;
}

bool ReadCharList(UTFReader& reader, FontDefinition& definition) {
    if (!reader.SkipPast(L'(')) return false;
    for (;;) {
        wchar_t found;
        if (!reader.SkipToAnyOf(L"'\")", found) || found == L')') break;
        // The character right after the quote, whatever it is.
        wchar_t c;
        bool error = false;
        if (!reader.ReadChar(c, error)) return false;
        boost::shared_ptr<CharData> glyph(new CharData);
        glyph->mChar = c;
        definition.mGlyphs.push_back(glyph);
        // The closing quote is looked for only after the character was taken, so a quote or a
        // bracket can itself be a glyph: in (')') the first bracket is stored and the second ends
        // the list.
        if (!reader.SkipToAnyOf(L"'\")", found) || found == L')') return false;
    }
    SkipRestOfLine(reader);
    return true;
}

bool ReadWidthList(UTFReader& reader, FontDefinition& definition) {
    if (!reader.SkipPast(L'(')) return false;
    for (size_t index = 0;; ++index) {
        int value = 0;
        wchar_t found;
        if (!ReadValue(reader, L",)", value, found)) return false;
        CharData* glyph = GlyphAt(definition, index);
        if (glyph == nullptr) return false;
        // Entry n belongs to glyph n. A list shorter than the character list leaves the remaining
        // advances as they were.
        glyph->mAdvance = value;
        if (found == L')') break;
    }
    SkipRestOfLine(reader);
    return true;
}

// "(a, b, c, d)": up to four values; the tuple ends at its ")" or after the
// fourth value. Values not given stay 0.
bool ReadTuple(UTFReader& reader, int (&values)[4]) {
    if (!reader.SkipPast(L'(')) return false;
    for (int i = 0; i < 4; ++i) {
        wchar_t found;
        if (!ReadValue(reader, L",)", values[i], found)) return false;
        if (found == L')') break;
    }
    return true;
}

// The rectangle list (offsets false) or the offset list (offsets true).
bool ReadTupleList(UTFReader& reader, FontDefinition& definition, bool offsets) {
    if (!reader.SkipPast(L'(')) return false;
    for (size_t index = 0;; ++index) {
        int values[4] = {0, 0, 0, 0};
        if (!ReadTuple(reader, values)) return false;
        CharData* glyph = GlyphAt(definition, index);
        if (glyph == nullptr) return false;
        if (offsets) {
            glyph->mOffsetX = values[0];
            glyph->mOffsetY = values[1];
        } else {
            glyph->mRectX = values[0];
            glyph->mRectY = values[1];
            glyph->mRectWidth = values[2];
            glyph->mRectHeight = values[3];
        }
        wchar_t found;
        // With the tuple's own bracket consumed, a comma here leads to the next tuple and a
        // bracket closes the whole list.
        if (!reader.SkipToAnyOf(L",)", found)) return true;
        if (found == L')') break;
    }
    SkipRestOfLine(reader);
    return true;
}

// Past the next ";" that a line feed follows directly.
bool SkipKerningPairs(UTFReader& reader) {
    wchar_t c, previous = 0;
    bool error = false;
    while (reader.ReadChar(c, error)) {
        // The two must be adjacent, so a semicolon followed by anything else does not end the
        // skip.
        if (previous == L';' && c == L'\n') return true;
        previous = c;
    }
    return false;
}

bool ReadLayerBlock(UTFReader& reader, FontDefinition& definition) {
    std::wstring name;
    wchar_t found;
    if (!reader.SkipPast(L'\'') || !reader.ReadUntilAnyOf(name, found, L"'")) return false;
    definition.mLayerImageName = NarrowString(name);
    struct {
        const wchar_t* word;
        int* value;
    } const settings[] = {
        {L"LayerSetAscent", &definition.mAscent},
        {L"LayerSetAscentPadding", &definition.mAscentPadding},
        {L"LineSpacingOffset", &definition.mLineSpacingOffset},
        {L"LayerSetPointSize", &definition.mPointSize},
    };
    // Each search moves the reader forward, so the settings must appear in this order.
    // LayerSetAscent is also the beginning of LayerSetAscentPadding and would match there if the
    // padding came first. Each number goes straight into the definition, so a later failure keeps
    // the earlier ones.
    for (const auto& setting : settings) {
        if (!reader.SkipPastString(setting.word) || !reader.SkipPastString(L"Main")) return false;
        if (!ReadValue(reader, L";", *setting.value, found)) return false;
    }
    return true;
}

}  // namespace

bool ReadFontDefinition(UTFReader& reader, FontDefinition& definition) {
    std::wstring line;
    for (;;) {
        const LineRead read = ReadLine(reader, line);
        if (read == LineRead::kEnd) return true;
        if (read == LineRead::kError) return false;
        // A carriage return and line feed pair also yields an empty line, since each of the two
        // ends a line.
        if (line.empty()) continue;
        bool ok;
        if (line == L"Define CharList") {
            ok = ReadCharList(reader, definition);
        } else if (line == L"Define WidthList") {
            ok = ReadWidthList(reader, definition);
        } else if (line == L"Define RectList") {
            ok = ReadTupleList(reader, definition, false);
        } else if (line == L"Define OffsetList") {
            ok = ReadTupleList(reader, definition, true);
        } else if (line == L"Define KerningPairs") {
            ok = SkipKerningPairs(reader);
        } else if (line == L"Define KerningValues") {
            // Stops right after the semicolon; the line end left behind reads as an empty line and
            // is passed over.
            ok = reader.SkipPast(L';');
        } else if (line == L"CreateLayer               Main;") {
            return ReadLayerBlock(reader, definition);
        } else {
            return false;
        }
        if (!ok) return false;
    }
}

}  // namespace Kelm
