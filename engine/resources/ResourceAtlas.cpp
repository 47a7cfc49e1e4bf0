// Atlas sets: files that place many pictures in a few atlas textures. Loading a
// set reads no picture; it gives each matching image record an atlas place and a
// fresh image object shared by the ids of one entry. The pixels come when the
// record loads (ResourceManager::LoadImage).
#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/graphics/GraphicsGlobals.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/io/UTFReader.h"
#include "engine/io/XMLParser.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Services.h"
#include "engine/core/TextUtils.h"

namespace Kelm {

namespace {

// The smallest power of two not below the value, at least 1.
int RoundUpToPowerOfTwo(int value) {
    int p = 1;
    while (p < value && p < (1 << 30)) p <<= 1;
    return p;
}

int SizeAttribute(const XMLElement& e, const char* name) {
    const char* value = nullptr;
    int size = 0;
    if (e.GetAttribute(name, value)) StringToInt(value, size, 1024);
    return RoundUpToPowerOfTwo(size);
}

// Exactly a decimal integer: an optional sign and digits, nothing else.
bool ParseExactInt(const char* text, int& out) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    if (*p == '\0') return false;
    for (const char* d = p; *d != '\0'; ++d)
        if (*d < '0' || *d > '9') return false;
    return StringToInt(text, out, 0);
}

// A missing coordinate keeps the default; a malformed one fails.
bool CoordinateAttribute(const XMLElement& e, const char* name, int& out, bool required) {
    const char* value = nullptr;
    if (!e.GetAttribute(name, value)) return !required;
    return ParseExactInt(value, out);
}

}  // namespace

bool ResourceManager::LoadAtlasSet(const std::string& name) {
    ImageLoadTurn lock(*this);
    std::string path = mAtlasFolder + name;
    std::unique_ptr<XMLParser> parser(new XMLParser);
    if (!parser->OpenFile(path, UTFReader::kSingleByte, true)) {
        const size_t dot = path.rfind('.');
        if (dot != std::string::npos && ToLower(path.substr(dot)) == ".xml") return false;
        path += ".xml";
        parser.reset(new XMLParser);
        if (!parser->OpenFile(path, UTFReader::kSingleByte, true)) {
            // Screens list their resource groups as atlas sets too; a group
            // whose pictures are not packed simply has none.
            if (mGroupLists.count(name) == 0 && !mListsFilesOnly)
                std::fprintf(stderr, "ResourceManager: atlas set '%s' not found\n", path.c_str());
            return false;
        }
    }
    // Each entry finds its records in an index of the paths, built once here:
    // a scan of every record per entry cost about 700 x 269 comparisons for one set.
    mAtlasPathIndex.clear();
    for (const auto& entry : mTables[BaseRes::kImage]) {
        ImageRes* record = static_cast<ImageRes*>(entry.second.get());
        mAtlasPathIndex[PathKey(record->mPath)].push_back(record);
    }
    XMLElement e(false);
    bool ok = false;
    if (parser->NextElement(e) && e.mType == XMLElement::kStartTag) {
        if (e.NameIs("AtlasSet"))
            ok = ParseAtlasSet(*parser, path, 0);
        else if (e.NameIs("MetaAtlas"))
            ok = ParseMetaAtlas(*parser, path);
    }
    mAtlasPathIndex.clear();
    if (!ok && !mListsFilesOnly)
        std::fprintf(stderr, "ResourceManager: atlas set '%s' is malformed near line %d\n", path.c_str(),
                     parser->GetCurrentLineNum());
    return ok;
}

bool ResourceManager::ParseMetaAtlas(XMLParser& parser, const std::string& setName) {
    XMLElement e(false);
    int setNumber = 0;
    while (parser.NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            if (!e.NameIs("AtlasSet") || !ParseAtlasSet(parser, setName, ++setNumber)) return false;
        } else if (e.mType == XMLElement::kEndTag) {
            return true;
        }
    }
    return false;
}

bool ResourceManager::ParseAtlasSet(XMLParser& parser, const std::string& setName, int setNumber) {
    XMLElement e(false);
    int atlasNumber = 0;
    while (parser.NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            if (!e.NameIs("Atlas") || !ParseAtlas(parser, e, setName, setNumber, ++atlasNumber)) return false;
        } else if (e.mType == XMLElement::kEndTag) {
            return true;
        }
    }
    return false;
}

bool ResourceManager::ParseAtlas(XMLParser& parser, const XMLElement& element, const std::string& setName,
                                 int setNumber, int atlasNumber) {
    boost::shared_ptr<AtlasDesc> atlas(new AtlasDesc);
    atlas->mWidth = SizeAttribute(element, "width");
    atlas->mHeight = SizeAttribute(element, "height");
    atlas->mTexturePath = mAtlasTextureFolder + GetFileName(setName, true);
    if (setNumber > 0) atlas->mTexturePath += FormatStringAnyLength("%d_", setNumber);
    atlas->mTexturePath += FormatStringAnyLength("%d", atlasNumber);

    XMLElement e(false);
    while (parser.NextElement(e)) {
        if (e.mType == XMLElement::kStartTag) {
            if (e.NameIs("Image")) {
                if (!ParseAtlasImage(parser, e, atlas)) return false;
            } else if (!parser.SkipElement(e.mName)) {
                return false;
            }
        } else if (e.mType == XMLElement::kText) {
            return false;
        } else {
            return true;
        }
    }
    return false;
}

bool ResourceManager::ParseAtlasImage(XMLParser& parser, const XMLElement& element,
                                      const boost::shared_ptr<AtlasDesc>& atlas) {
    std::string path;
    int x = 0, y = 0, w = 0, h = 0;
    if (!element.GetAttributeString("path", path)) return false;
    if (!CoordinateAttribute(element, "X", x, true) || !CoordinateAttribute(element, "Y", y, true)) return false;
    if (!CoordinateAttribute(element, "W", w, false) || !CoordinateAttribute(element, "H", h, false)) return false;
    bool rotated = false;
    const char* rot = nullptr;
    if (element.GetAttribute("rot", rot)) StringToBool(rot, rotated, false);

    std::vector<std::string> ids;
    XMLElement e(false);
    for (;;) {
        if (!parser.NextElement(e)) return false;
        if (e.mType == XMLElement::kEndTag) break;
        if (e.mType == XMLElement::kText) return false;
        if (!e.NameIs("ID")) {
            if (!parser.SkipElement(e.mName)) return false;
            continue;
        }
        std::string id;
        if (e.GetAttributeString("id", id)) ids.push_back(id);
        XMLElement end(false);
        if (!parser.NextElement(end) || end.mType != XMLElement::kEndTag) return false;
    }
    if (ids.empty()) ids.push_back(std::string());

    std::vector<ImageRes*> records;
    bool allInUse = true;
    for (const std::string& id : ids) {
        ImageRes* record = FindAtlasImageRes(path, id);
        if (record == nullptr) {
            record = AddImageResForPath(path);
            // A record made for the path joins the index where the table has it,
            // so later entries find it as a scan of the table would.
            if (record != nullptr) {
                std::vector<ImageRes*>& same = mAtlasPathIndex[PathKey(record->mPath)];
                if (std::find(same.begin(), same.end(), record) == same.end())
                    same.insert(std::lower_bound(same.begin(), same.end(), record,
                                                 [](const ImageRes* a, const ImageRes* b) { return a->mId < b->mId; }),
                                record);
            }
        }
        if (record == nullptr) continue;
        records.push_back(record);
        allInUse = allInUse && record->mImage && record->mImage->IsLoaded();
    }
    // Screens load their atlas sets again whenever they queue groups; pictures
    // that are loaded stay as they are, since drawing code holds plain pointers
    // to their images.
    if (records.empty() || allInUse) return true;

    boost::shared_ptr<Image> image;
    if (!mListsFilesOnly)
        if (boost::shared_ptr<Renderer> renderer = GetRenderer()) image = renderer->CreateImage();
    // An entry counts once in each atlas, however many ids share it.
    std::set<AtlasDesc*> leftAtlases;
    for (ImageRes* record : records) {
        if (record->mAtlasInfo && record->mAtlasInfo->mAtlas) {
            AtlasDesc* previous = record->mAtlasInfo->mAtlas.get();
            if (leftAtlases.insert(previous).second) --previous->mCellCount;
        }
        boost::shared_ptr<AtlasInfo> place(new AtlasInfo);
        place->mX = x;
        place->mY = y;
        place->mWidth = w;
        place->mHeight = h;
        place->mRotated = rotated;
        place->mAtlas = atlas;
        record->mAtlasInfo = place;
        std::lock_guard<std::mutex> table(mImageTableLock);
        record->mReady = false;
        record->mImage = image;
    }
    ++atlas->mCellCount;
    return true;
}

ResourceManager::ImageRes* ResourceManager::FindAtlasImageRes(const std::string& path, const std::string& id) {
    const auto found = mAtlasPathIndex.find(PathKey(path));
    if (found == mAtlasPathIndex.end()) return nullptr;
    for (ImageRes* record : found->second)
        if (id.empty() || record->mId == id) return record;
    return nullptr;
}

}  // namespace Kelm
