// The manifest reader: "ResourceManifest" / "Resources" sections / resource
// elements, with the defaults of "SetDefaults", into the record tables and the
// group lists. Errors are recorded as "ResourceManager::" + text + " on Line N in
// File 'path'"; a manifest-level error stops the manifest and fails it.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "engine/graphics/GraphicsGlobals.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageLib.h"
#include "engine/resources/ResourceManager.h"
#include "engine/io/UTFReader.h"
#include "engine/io/XMLParser.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

// A tag's name, or a text item's text without the white space around it.
std::string NameOf(const XMLElement& e) {
    // Only tags carry mName, so a text item is recognised by its null name.
    if (e.mName) return e.mName;
    const std::string text = NarrowString(e.mText);
    const size_t first = text.find_first_not_of(" \t\r\n");
    // White space alone gives an empty string; without this return, substr would get npos as its
    // start and throw.
    if (first == std::string::npos) return std::string();
    // For " ab " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// atoi without its undefined overflow: the value is clamped to 32 bits.
int AtoI(const char* text) {
    // strtol itself saturates at the limits of long, so the two tests below matter where long is
    // wider than int. Text that does not start with a number gives 0.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The default stands in only for an absent attribute: one that is present without a number, such
// as rows="x", gives 0.
int IntAttribute(const XMLElement& e, const char* name, int defaultValue) {
    const char* value = nullptr;
    return e.GetAttribute(name, value) ? AtoI(value) : defaultValue;
}

bool BoolAttribute(const XMLElement& e, const char* name, bool defaultValue) {
    const char* value = nullptr;
    if (!e.GetAttribute(name, value)) return defaultValue;
    // Starts as the default, so the result is defined even if the converter leaves it alone; its
    // return value is not looked at.
    bool out = defaultValue;
    StringToBool(value, out, defaultValue);
    return out;
}

float FloatAttribute(const XMLElement& e, const char* name, float defaultValue) {
    const char* value = nullptr;
    if (!e.GetAttribute(name, value)) return defaultValue;
    float out = defaultValue;
    StringToFloat(value, out, defaultValue);
    return out;
}

// The number at the start, then one after each comma: an empty text is (0).
void ParseIntList(const char* text, std::vector<int>& out) {
    // AtoI stops by itself at the next comma, so the text needs no splitting. "10,20,,5" gives 10,
    // 20, 0, 5, and a trailing comma adds one more 0.
    out.clear();
    out.push_back(AtoI(text));
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == ',') out.push_back(AtoI(p + 1));
}

}  // namespace

// Finds the root tag, lets ParseResources read the sections, then drops the state of this one
// load. Records filed before an error stay in the tables. The current group, default path and id
// prefix are not reset here, so they carry over from one manifest to the next.
bool ResourceManager::LoadManifest(const std::string& path) {
    // Image records may be looked up by a loader thread meanwhile.
    ImageLoadTurn images(*this);
    mHadError = false;
    mDuplicate = false;
    {
        std::lock_guard<std::mutex> lock(mErrorLock);
        mErrorText.clear();
    }
    mParser.reset(new XMLParser);
    // The parser exists before the open is tried, so a failed open is still reported with prefix
    // and file name; mParserOpen being false keeps RecordError from asking for a line number.
    mParserOpen = mParser->OpenFile(path, UTFReader::kSingleByte, true);
    bool ok = mParserOpen;
    if (!ok) {
        const std::string why = mParser->GetOpenError();
        Fail(why.empty() ? "Resource file not found: " + path : "Resource file " + path + " " + why);
    } else {
        XMLElement e(false);
        bool rootFound = false;
        // Whatever precedes the first start tag is passed over, and that tag alone decides whether
        // this is a manifest.
        while (mParser->NextElement(e)) {
            if (e.mType == XMLElement::kStartTag) {
                rootFound = e.NameIs("ResourceManifest");
                break;
            }
        }
        // A syntax error before the root also leaves rootFound false, so it is tested first;
        // otherwise it would be reported as a missing tag.
        if (mParser->HasFailed())
            ok = Fail("XML syntax error");
        else if (!rootFound)
            ok = Fail("Expecting ResourceManifest tag");
        else
            ok = ParseResources();
    }
    // Success and failure both come through here. A list pointer left set would make a later
    // ParseCommonResource add its record to this manifest's last group.
    mManifestList = nullptr;
    mParticleReads.clear();
    // From here on RecordError keeps its texts plain, without prefix, line or file.
    mParser.reset();
    mParserOpen = false;
    // mHadError is set by Fail alone. A particle file that cannot be read goes through
    // ReportLoadFailure, so it leaves a text behind while the load still returns true.
    return ok && !mHadError;
}

bool ResourceManager::ParseResources() {
    XMLElement e(false);
    // End tags, the root's own included, match neither branch and are passed over; the loop ends
    // when the parser has no more items.
    while (mParser->NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            if (!e.NameIs("Resources")) return Fail("Invalid Section '" + NameOf(e) + "'");
            std::string id;
            // A section without an id continues the group of the section before it, so only a load
            // that starts with no current group needs one.
            if (e.GetAttributeString("id", id))
                mCurrentGroup = id;
            else if (mCurrentGroup.empty())
                return Fail("No id specified in section Resources.");
            // Indexing makes the list on first use and finds it again afterwards, so two sections
            // with the same id fill one list.
            mManifestList = &mGroupLists[mCurrentGroup];
            if (!ParseSection()) return false;
        } else if (e.mType == XMLElement::kText) {
            return Fail("Element Not Expected '" + NameOf(e) + "'");
        }
    }
    if (mParser->HasFailed()) return Fail("XML syntax error");
    return true;
}

bool ResourceManager::ParseSection() {
    XMLElement e(false);
    while (mParser->NextElement(e)) {
        // The end tag of each child is consumed at the bottom of the loop, so one met here closes
        // the section itself.
        if (e.mType == XMLElement::kEndTag) return true;
        if (e.mType == XMLElement::kText) return Fail("Element Not Expected '" + NameOf(e) + "'");
        bool ok;
        if (e.NameIs("Image"))
            ok = ParseImageResource(e);
        else if (e.NameIs("Sound"))
            ok = ParseSoundResource(e);
        else if (e.NameIs("Font"))
            ok = ParseFontResource(e);
        else if (e.NameIs("SetDefaults"))
            ok = ParseSetDefaults(e);
        else if (e.NameIs("Music"))
            ok = ParseMusicResource(e);
        else if (e.NameIs("Particle"))
            ok = ParseParticleResource(e);
        else
            return Fail("Invalid Section '" + NameOf(e) + "'");
        // The element's reader has already recorded its message through Fail, so nothing is added
        // that would overwrite it.
        if (!ok) return false;
        // Resource elements are empty: their end tag follows at once.
        XMLElement end(false);
        if (!mParser->NextElement(end)) break;
        if (end.mType != XMLElement::kEndTag || !end.NameIs(e.mName)) return Fail("Unexpected element found.");
    }
    // Reached only when the items run out inside the section, from the loop's condition or from
    // the break above.
    return Fail(mParser->HasFailed() ? "XML syntax error" : "Unexpected end of file.");
}

// Takes ownership of the record, fills in path, id and group, and files it under its kind and id.
// The result is a borrowed pointer, or null after Fail, when the record is destroyed. Callers read
// their own attributes after this, when the record is already in its table and group list.
ResourceManager::BaseRes* ResourceManager::ParseCommonResource(const XMLElement& element,
                                                                std::unique_ptr<BaseRes> record) {
    // Cleared for each element, so that afterwards it tells a repeated id from a missing path;
    // both return null.
    mDuplicate = false;
    std::string path;
    if (!element.GetAttributeString("path", path)) {
        Fail("No path specified.");
        return nullptr;
    }
    // ParseSetDefaults leaves mDefaultPath empty or ending in '/', so plain joining is enough:
    // "images/" and "logo" give "images/logo".
    record->mPath = mDefaultPath + path;
    std::string id;
    // The prefix applies both to a given id and to one taken from the file name.
    if (element.GetAttributeString("id", id))
        record->mId = mIdPrefix + id;
    else
        record->mId = mIdPrefix + GetFileName(record->mPath, true);
    record->mGroup = mCurrentGroup;

    // Each kind has its own table, so an image and a sound may share an id; two images may not.
    Table& table = mTables[record->mKind];
    if (table.count(record->mId) != 0) {
        mDuplicate = true;
        Fail("Resource already defined.");
        return nullptr;
    }
    // Kept because the move below empties record; the object itself stays where it is, now owned
    // by the table.
    BaseRes* filed = record.get();
    {
        std::lock_guard<std::mutex> lock(mImageTableLock);
        table[filed->mId] = std::move(record);
    }
    // push_front also reverses the fonts among themselves: image 1, font A, image 2, font B end up
    // as B, A, 1, 2.
    if (mManifestList != nullptr) {
        // A group's fonts load before its images and sounds.
        if (filed->mKind == BaseRes::kFont)
            mManifestList->push_front(filed);
        else
            mManifestList->push_back(filed);
    }
    return filed;
}

bool ResourceManager::ParseImageResource(const XMLElement& e) {
    // The cast holds because ParseCommonResource returns the very record it was handed.
    ImageRes* image = static_cast<ImageRes*>(ParseCommonResource(e, std::unique_ptr<BaseRes>(new ImageRes)));
    if (image == nullptr) return false;
    image->mRows = IntAttribute(e, "rows", 1);
    image->mCols = IntAttribute(e, "cols", 1);
    // A cel has at least one pixel of the largest image that loads, and the
    // animation tables hold an entry per cel: a manifest cannot ask for more.
    for (const int count : {image->mRows, image->mCols})
        if (count < 0 || count > ImageLib::kMaxImageSide)
            return Fail(FormatStringAnyLength("Invalid cel grid: rows and cols must lie between 0 and %d.",
                                              ImageLib::kMaxImageSide));
    // Multiplied in 64 bits so the limit is tested on the true product; once it has passed, the
    // narrowing to int for Compute keeps the value. Zero rows or columns give 0 here, which
    // Compute raises to one cel.
    const int64_t cels = static_cast<int64_t>(image->mRows) * image->mCols;
    if (cels > ImageAnimInfo::kMaxCels)
        return Fail(FormatStringAnyLength("Too many cels: %d rows x %d cols (at most %d cels).", image->mRows,
                                          image->mCols, ImageAnimInfo::kMaxCels));
    image->mIPhoneSpecific = BoolAttribute(e, "iPhoneSpecific", false);
    image->mPcOnly = BoolAttribute(e, "pcOnly", false);
    image->mIPhoneScale = FloatAttribute(e, "iPhoneScale", 0.46875f);
    image->mWidth = FloatAttribute(e, "W", -1.0f);
    image->mHeight = FloatAttribute(e, "H", -1.0f);
    image->mHotSpotX = IntAttribute(e, "HotSpotX", 0);
    image->mHotSpotY = IntAttribute(e, "HotSpotY", 0);

    ImageAnimInfo& anim = image->mAnim;
    // An image without "anim" is still. The comparisons below are case-sensitive, so "Loop" fails
    // the manifest.
    std::string kind = "none";
    e.GetAttributeString("anim", kind);
    if (kind == "none")
        anim.mKind = ImageAnimInfo::kNone;
    else if (kind == "once")
        anim.mKind = ImageAnimInfo::kOnce;
    else if (kind == "loop")
        anim.mKind = ImageAnimInfo::kLoop;
    else if (kind == "pingpong")
        anim.mKind = ImageAnimInfo::kPingPong;
    else
        return Fail("Invalid animation type.");

    // They stay 0 for a still image, and Compute applies only delays above 0.
    int beginDelay = 0, endDelay = 0, pongDelay = 0;
    if (anim.mKind != ImageAnimInfo::kNone) {
        anim.mFrameDelay = IntAttribute(e, "framedelay", 1);
        beginDelay = IntAttribute(e, "begindelay", 0);
        endDelay = IntAttribute(e, "enddelay", 0);
        pongDelay = IntAttribute(e, "pongdelay", 0);
        const char* list = nullptr;
        // The lists are stored before Compute runs, because it writes the begin, end and pong
        // delays over their entries and, for a ping-pong of several cels, replaces the frame map.
        if (e.GetAttribute("perframedelay", list)) ParseIntList(list, anim.mPerCelDelays);
        if (e.GetAttribute("framemap", list)) ParseIntList(list, anim.mFrameMap);
    }
    if (!anim.Compute(static_cast<int>(cels), beginDelay, endDelay, pongDelay))
        return Fail("Animation too long: its cel delays add up to more than 2147483647 ms.");
    return true;
}

// Gives each sound once, in order of first mention, going through the effect files in the order
// ParseParticleResource noted them. Files naming a, b and then b, c give a, b, c. Without a
// particle loader the list is empty.
std::vector<std::string> ResourceManager::ReadListedEffectSounds() {
    std::vector<std::string> sounds;
    if (!mParticleLoader) return sounds;
    for (const std::string& path : mListedEffectFiles)
        // A sound an earlier effect named is defined by then and not loaded again.
        for (const std::string& sound : mParticleLoader->ReadSoundNames(path))
            if (std::find(sounds.begin(), sounds.end(), sound) == sounds.end()) sounds.push_back(sound);
    return sounds;
}

// The record is given this manager because SoundRes::DeleteResource hands its sound id back
// through its owner.
bool ResourceManager::ParseSoundResource(const XMLElement& e) {
    return ParseCommonResource(e, std::unique_ptr<BaseRes>(new SoundRes(this))) != nullptr;
}

bool ResourceManager::ParseMusicResource(const XMLElement& e) {
    return ParseCommonResource(e, std::unique_ptr<BaseRes>(new BaseRes(BaseRes::kMusic))) != nullptr;
}

// Reads only the settings; the font object itself is not made here.
bool ResourceManager::ParseFontResource(const XMLElement& e) {
    FontRes* font = static_cast<FontRes*>(ParseCommonResource(e, std::unique_ptr<BaseRes>(new FontRes)));
    if (font == nullptr) return false;
    font->mCorScaleX = FloatAttribute(e, "corScaleX", 1.0f);
    font->mCorScaleY = FloatAttribute(e, "corScaleY", 1.0f);
    font->mUpper = BoolAttribute(e, "upper", false);
    font->mFiltering = BoolAttribute(e, "filtering", false);
    font->mCorrectCharWidths = BoolAttribute(e, "correctCharWidths", false);
    return true;
}

// Unlike the other kinds, an effect is read while the manifest is parsed. mParticleReads remembers
// the outcome per path for this load, so a file named by several elements is read once and renamed
// for each further id.
bool ResourceManager::ParseParticleResource(const XMLElement& e) {
    ParticleRes* particle =
        static_cast<ParticleRes*>(ParseCommonResource(e, std::unique_ptr<BaseRes>(new ParticleRes)));
    if (particle == nullptr) return false;
    // A manager that only lists files makes no effect (and reports none missing:
    // the real load does); it notes each description read, whose sounds the real
    // load decodes at this step (ReadListedEffectSounds).
    if (mListsFilesOnly) {
        // Here the map serves as a set with null values: emplace reports true only for a new path,
        // so a file shared by two records is listed once.
        if (mParticleReads.emplace(particle->mPath, nullptr).second) mListedEffectFiles.push_back(particle->mPath);
        return true;
    }
    boost::shared_ptr<PFX::pfxParticleSystem> system;
    if (mParticleLoader) {
        const auto read = mParticleReads.find(particle->mPath);
        if (read == mParticleReads.end()) {
            system = mParticleLoader->Read(particle->mId, particle->mPath);
            // A failed read is stored too, as null; a later element with the same path then goes
            // straight to the report below without trying the file again.
            mParticleReads.emplace(particle->mPath, system);
        } else if (read->second) {
            system = mParticleLoader->Rename(*read->second, particle->mId);
        }
    }
    if (!system) {
        // One effect that cannot be read does not fail the manifest.
        ReportLoadFailure("Particle file not found", *particle);
        return true;
    }
    // mParticleLoader cannot be null here, since system can only have come from it. The texture is
    // set only when its image record is known and already loaded.
    if (ImageRes* texture = FindImageRes(mParticleLoader->GetTexturePath(*system)))
        if (texture->mImage && texture->mImage->IsLoaded()) mParticleLoader->SetTexture(*system, texture->mImage);
    particle->mSystem = system;
    return true;
}

// Replaces both defaults at once: an attribute left out clears its default instead of keeping the
// earlier one.
bool ResourceManager::ParseSetDefaults(const XMLElement& e) {
    std::string path, idPrefix;
    e.GetAttributeString("path", path);
    e.GetAttributeString("idprefix", idPrefix);
    // Taking the separator off and putting one back makes "images" and "images/" equal, while an
    // empty path gets no lone "/".
    mDefaultPath = RemoveTrailingSeparator(path);
    if (!mDefaultPath.empty()) mDefaultPath += "/";
    // Joined directly to the id, so no separator is put back: "UI_" and "Ok" give "UI_Ok".
    mIdPrefix = RemoveTrailingSeparator(idPrefix);
    return true;
}

// ---- Errors ----

std::string ResourceManager::RecordError(const std::string& text) {
    std::string message = text;
    if (mParser) {
        message = "ResourceManager::" + text;
        if (mParserOpen) {
            const int line = mParser->GetCurrentLineNum();
            if (line > 0) message += FormatStringAnyLength(" on Line %d", line);
        }
        const std::string file = mParser->GetFileName();
        if (!file.empty()) message += " in File '" + file + "'";
    }
    // Taken only once the message is complete, so it is held for one assignment. Each error
    // replaces the one before.
    std::lock_guard<std::mutex> lock(mErrorLock);
    mErrorText = message;
    return message;
}

// Returns false so that a reader can record and leave in one statement. mHadError then stays set
// until the next LoadManifest.
bool ResourceManager::Fail(const std::string& text) {
    RecordError(text);
    mHadError = true;
    return false;
}

// Records the text without touching mHadError, so one resource that fails to load does not fail
// the manifest.
void ResourceManager::ReportLoadFailure(const std::string& text, const BaseRes& record) {
    RecordError(text);
    std::fprintf(stderr, "ResourceManager: %s (id '%s', file '%s')\n", text.c_str(), record.mId.c_str(),
                 record.mPath.c_str());
}

std::string ResourceManager::GetErrorText() const {
    // The lock covers the copy being returned; another thread may replace the text right after.
    std::lock_guard<std::mutex> lock(mErrorLock);
    return mErrorText;
}

}  // namespace Kelm
