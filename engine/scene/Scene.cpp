/*
 * Builds a scene's clip trees and variables from an XML file and finds clips by dotted path. Load
 * walks the sections with one reader kept in the scene, and the section and object readers all
 * pull from it through NextNode, so each must consume its element's end tag before it returns.
 * Errors inside a read are thrown, and Load turns them into a message and a false result. A merged
 * file is loaded into a scene of its own and only its variables are taken over, while an included
 * library is read straight into this scene's library.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/io/PakInterface.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipArena.h"
#include "engine/scene/DottedPath.h"
#include "engine/scene/SceneObjects.h"
#include "engine/core/StringUtils.h"

namespace Kelm {

namespace {

// Scene files being read, across the nested loads of "merge" and "include":
// a file that is already among them is a cycle and counts as missing.
std::vector<std::string> gFilesInProgress;
// The outermost file counts too, so a chain of nested loads reaches 16 files at most, even without
// a cycle.
const size_t kMaxNestedFiles = 16;

// The key by which files are compared: "Maps\A.xml" and "maps/a.xml" give the same one.
std::string NormalisedPath(const std::string& path) {
    std::string p = path;
    SimplifyPath(p);
    std::replace(p.begin(), p.end(), '\\', '/');
    while (p.compare(0, 2, "./") == 0) p.erase(0, 2);
    // The file layer resolves names without regard to case.
    for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return p;
}

bool MayOpenNested(const std::string& path) {
    const std::string key = NormalisedPath(path);
    return gFilesInProgress.size() < kMaxNestedFiles &&
           std::find(gFilesInProgress.begin(), gFilesInProgress.end(), key) == gFilesInProgress.end();
}

// Keeps the path registered for the length of a scope. The destructor also runs when an error
// unwinds, and since scopes nest, the last entry is the one to remove.
struct FileInProgress {
    explicit FileInProgress(const std::string& path) { gFilesInProgress.push_back(NormalisedPath(path)); }
    ~FileInProgress() { gFilesInProgress.pop_back(); }
    FileInProgress(const FileInProgress&) = delete;
    FileInProgress& operator=(const FileInProgress&) = delete;
};

// The text of a node for a message: its name, or its text narrowed.
std::string NodeName(const XMLElement& e) {
    if (e.mName) return e.mName;
    std::string text;
    for (wchar_t c : e.mText) text += c < 0x80 ? static_cast<char>(c) : '?';
    return text;
}

}  // namespace

// ---- The exception ----

Scene::xSceneException::xSceneException(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The message is cut twice, to the local buffer and then to mText, with one byte kept for the
    // terminator.
    const size_t n = strnlen(buffer, sizeof mText - 1);
    std::memcpy(mText, buffer, n);
    mText[n] = '\0';
}

// ---- Creation and loading ----

Scene::Scene() = default;

Scene::~Scene() = default;

boost::shared_ptr<Scene> Scene::Create() {
    boost::shared_ptr<Scene> scene(new Scene);
    // Set before the clips are made, because NewClip passes mSelf to each of them.
    scene->mSelf = scene;
    scene->mRoot = scene->NewClip("_root");
    scene->mLibrary = scene->NewClip("_library");
    return scene;
}

boost::shared_ptr<Clip> Scene::NewClip(const std::string& name) const { return Clip::Create(name, mSelf); }
boost::shared_ptr<Clip> Scene::NewClip(const char* name) const { return Clip::Create(name, mSelf); }

// The trees become new empty clips, not null, so "_root" and "_library" can still be found
// afterwards.
void Scene::Clear() {
    mRoot = NewClip("_root");
    mLibrary = NewClip("_library");
    mVariables.clear();
    mVariableList.clear();
    mLoaded = false;
}

void Scene::Update(float dt) {
    // The local pointer keeps the root alive for the whole call, even if an update replaces mRoot
    // through Clear or Load.
    if (const boost::shared_ptr<Clip> root = mRoot) root->Update(dt);
}

void Scene::Draw(Graphics* g) {
    if (const boost::shared_ptr<Clip> root = mRoot) root->DrawAt(g);
}

bool Scene::Load(const boost::shared_ptr<Scene>& scene, const std::string& path) {
    return scene && scene->Load(path);
}

// Tells the two ends of reading apart: a parser failure throws, while a plain end of input returns
// false and leaves the caller to judge it.
bool Scene::NextNode(XMLElement& element) {
    // The reader clears the element before it fills it.
    if (mReader->NextElement(element)) return true;
    if (mReader->HasFailed()) throw xSceneException("Syntax error");
    return false;
}

// Consumes the end tag of an element that must be empty; a text or child element in its place
// throws. Inside the outermost ReadObjects the depth is 1, so that loop holds slot 0 and this
// reads into slot 1.
void Scene::ExpectEndTag() {
    // The element of the depth below the one being read: no reader uses it
    // meanwhile, and its storage is made once, not once per leaf.
    const size_t level = static_cast<size_t>(mObjectDepth);
    while (mElements.size() <= level) mElements.emplace_back(new XMLElement);
    XMLElement& element = *mElements[level];
    if (!NextNode(element) || element.mType != XMLElement::kEndTag) throw xSceneException("Brak zamkniecia elementu");
}

// The object loop sits beside NextNode, which it calls for every item.
void Scene::ReadObjects(const boost::shared_ptr<Clip>& parent) {
    // Deep enough for any layout; a deeper file would exhaust the stack.
    if (mObjectDepth >= 256) throw xSceneException("Objects nested too deeply");
    // Lowers the depth on an error too, so that when ImportLibrary catches one, the outer read
    // continues at its own depth.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(mObjectDepth);
    const size_t level = static_cast<size_t>(mObjectDepth - 1);
    while (mElements.size() <= level) mElements.emplace_back(new XMLElement);
    // The vector holds pointers, so this reference stays valid when deeper levels append elements
    // of their own.
    XMLElement& element = *mElements[level];
    while (true) {
        if (!NextNode(element)) throw xSceneException("Unexpected end of file");
        if (element.mType == XMLElement::kEndTag) return;
        // The call must read up to the child's own end tag; otherwise the loop would take that tag
        // for the parent's and stop early. Items that are neither start nor end tags are ignored.
        if (element.mType == XMLElement::kStartTag) ReadObjectElement(*this, element, parent);
    }
}

void Scene::SkipContent() {
    XMLElement element;
    // Starts at 1 for the element already opened: a nested start tag makes it 2, its end tag 1,
    // and the outer end tag 0.
    int depth = 1;
    while (depth > 0) {
        if (!NextNode(element)) throw xSceneException("Unexpected end of file");
        if (element.mType == XMLElement::kStartTag) ++depth;
        if (element.mType == XMLElement::kEndTag) --depth;
    }
}

bool Scene::Load(const std::string& path) {
    // Everything this load makes lives in one arena, freed when the last of
    // it is let go.
    const ClipArena::LoadScope arena;
    // Both trees start afresh, but the variables stay. A variable from before the load therefore
    // wins over one of the same name in the file.
    mRoot = NewClip("_root");
    mLibrary = NewClip("_library");
    mLoaded = false;
    // Registered before any reading, so that a merge or include naming this file again is refused.
    const FileInProgress inProgress(path);
    mReader.reset(new XMLParser);
    std::string message;
    try {
        std::string simplified = path;
        SimplifyPath(simplified);
        if (!mReader->OpenFile(simplified, 1, true)) throw xSceneException("Nie mog\xC3\xAA otworzy\xC3\xA6 pliku %s", path.c_str());
        XMLElement element;
        // The body returns or throws on its first pass, so only the first item is examined; the
        // loop falls through just when the file holds none.
        while (NextNode(element)) {
            if (element.mType != XMLElement::kStartTag) throw xSceneException("Nieoczekiwana sekcja '%s'", NodeName(element).c_str());
            if (!element.NameIs("scene"))
                throw xSceneException("Oczekiwalem sekcji 'scene'a dostalem '%s'", element.mName);
            ReadSections();
            mReader.reset();
            mElements.clear();
            mLoaded = true;
            return true;
        }
        message = "no scene element";
    } catch (const xSceneException& e) {
        message = e.what();
        mRoot = NewClip("_root");
    } catch (const std::exception& e) {
        message = e.what();
        mLibrary = NewClip("_library");
    } catch (...) {
        message = "unknown error";
        mLibrary = NewClip("_library");
    }
    // Taken before the reader is released below, to show how far reading got.
    const int line = mReader ? mReader->GetCurrentLineNum() : 0;
    std::fprintf(stderr, "Scene: %s (file %s, line %d)\n", message.c_str(), path.c_str(), line);
    // An error can leave ReadSections halfway, so the section is reset here as well.
    mSection = kNoSection;
    mReader.reset();
    mElements.clear();
    return false;
}

void Scene::ReadSections() {
    bool rootRead = false;
    bool libraryRead = false;
    XMLElement element;
    while (true) {
        if (!NextNode(element)) throw xSceneException("Unexpected end of file");
        if (element.mType == XMLElement::kEndTag) break;
        // The flag lets a second library section fall through to the final throw, and root works
        // the same way. Variables and properties may appear more than once.
        if (element.mType == XMLElement::kStartTag && element.NameIs("library") && !libraryRead) {
            libraryRead = true;
            mSection = kLibrarySection;
            mLibrary = NewClip("_library");
            ReadObjects(mLibrary);
        } else if (element.mType == XMLElement::kStartTag && element.NameIs("root") && !rootRead) {
            rootRead = true;
            mSection = kRootSection;
            // Replaces whatever name the file gives the root element.
            element.SetAttribute("name", "_root");
            ReadClipElement(element, boost::shared_ptr<Clip>(), true);
        } else if (element.mType == XMLElement::kStartTag && element.NameIs("variables")) {
            mSection = kVariablesSection;
            ReadVariables();
        } else if (element.mType == XMLElement::kStartTag && element.NameIs("properties")) {
            SkipContent();
        } else {
            throw xSceneException("Nieoczekiwana sekcja '%s' ", NodeName(element).c_str());
        }
    }
    // The root is the one required section; without a library the empty clip made by Load remains.
    if (!rootRead) throw xSceneException("Brak sekcji 'root' w scenie !");
    mSection = kNoSection;
}

// ---- Variables ----

void Scene::ReadVariables() {
    XMLElement element;
    while (true) {
        if (!NextNode(element)) throw xSceneException("Unexpected end of file");
        if (element.mType == XMLElement::kEndTag) return;
        if (element.mType != XMLElement::kStartTag)
            throw xSceneException("Nieoczekiwana sekcja '%s' ", NodeName(element).c_str());
        const bool isVar = element.NameIs("var");
        if (isVar || element.NameIs("struct")) {
            std::string name;
            // The first definition of a name is kept. A repeated or nameless entry is dropped
            // without an error, but its end tag is still consumed below.
            if (element.GetAttributeString("name", name) && mVariables.count(name) == 0) {
                boost::shared_ptr<sVar> variable(new sVar);
                if (isVar) {
                    element.GetAttributeString("value", variable->value);
                } else {
                    variable->subVars.reset(new sVar::SubVarList);
                    // No attribute is filtered out, so the struct's own name is among the pairs
                    // too.
                    for (const auto& attribute : element.GetAttributes()) {
                        sNamedSubVar pair{attribute.first, attribute.second};
                        StripLHashPrefix(pair.value);
                        variable->subVars->push_back(pair);
                    }
                }
                // The file is recorded only when the variable was really added, so it names the
                // source of the value in use.
                if (AddVariable(name, variable)) mVariableFiles[name] = mReader->GetFileName();
            }
        } else if (element.NameIs("merge")) {
            std::string path;
            if (element.GetAttributeString("scene", path) && !path.empty()) MergeVariables(path);
        } else {
            throw xSceneException("Nieoczekiwany obiekt '%s' ", element.mName);
        }
        // Applies to var, struct and merge alike: none of them may have content.
        ExpectEndTag();
    }
}

// Names already present win over merged ones, and the variable objects are shared, not copied. The
// recorded file is passed along: if A merges B and B merges C, a variable from C still names C in
// A.
void Scene::MergeVariables(const std::string& path) {
    const boost::shared_ptr<Scene> other = LoadNested(path);
    if (!other) return;
    for (const auto& entry : other->mVariables)
        if (AddVariable(entry.first, entry.second)) mVariableFiles[entry.first] = other->GetVariableFile(entry.first);
}

boost::shared_ptr<Scene> Scene::LoadNested(const std::string& path) const {
    if (!MayOpenNested(path)) return boost::shared_ptr<Scene>();
    std::string simplified = path;
    SimplifyPath(simplified);
    // Opened only to see whether the file exists, so that a missing one gives null quietly instead
    // of the message Load would print.
    PakFileHandle* file = PakFOpen(simplified.c_str(), "rb");
    if (file == nullptr) return boost::shared_ptr<Scene>();
    PakFClose(file);
    const boost::shared_ptr<Scene> other = Create();
    // Handed over before the load, so it is already in place while the nested file is read.
    other->mParticleManager = mParticleManager;
    if (!other->Load(path)) return boost::shared_ptr<Scene>();
    return other;
}

// Reads another file's objects into this scene's library in the middle of an outer read. After an
// error it returns false, and nothing here takes back the objects already read.
bool Scene::ImportLibrary(const std::string& path) {
    if (!MayOpenNested(path)) return false;
    const FileInProgress inProgress(path);
    // NextNode reads from mReader, so the member has to be swapped. The outer reader is held here
    // with its position and put back below, after an error as well.
    const boost::shared_ptr<XMLParser> outer = mReader;
    mReader.reset(new XMLParser);
    // Read into the library, which pushes nothing after: the pushes pending for
    // the element holding the include do not reach it.
    const PendingPushes outerPushes = mPendingPushes;
    mPendingPushes = PendingPushes();
    bool imported = false;
    try {
        if (!mReader->OpenFile(path, 1, true)) throw xSceneException("Nie mog\xC3\xAA otworzy\xC3\xA6 pliku %s", path.c_str());
        XMLElement element;
        // Only the first item is looked at; an empty file imports nothing and gives false without
        // a message.
        if (NextNode(element)) {
            if (element.mType != XMLElement::kStartTag)
                throw xSceneException("Nieoczekiwana sekcja '%s'", NodeName(element).c_str());
            if (!element.NameIs("library"))
                throw xSceneException("Oczekiwalem sekcji 'library'a dostalem '%s'", element.mName);
            ReadObjects(mLibrary);
            imported = true;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Scene: %s (file %s, line %d)\n", e.what(), path.c_str(), mReader->GetCurrentLineNum());
    }
    mReader = outer;
    mPendingPushes = outerPushes;
    return imported;
}

boost::shared_ptr<sVar> Scene::GetVariable(const std::string& name) const {
    const VariableMap::const_iterator found = mVariables.find(name);
    return found != mVariables.end() ? found->second : boost::shared_ptr<sVar>();
}

std::string Scene::GetVariableFile(const std::string& name) const {
    const auto found = mVariableFiles.find(name);
    return found != mVariableFiles.end() ? found->second : std::string();
}

bool Scene::AddVariable(const std::string& name, const boost::shared_ptr<sVar>& variable) {
    // The insert leaves an existing entry alone, so the list gains a variable only when the map
    // does.
    if (!variable || !mVariables.insert(VariableMap::value_type(name, variable)).second) return false;
    mVariableList.push_back(variable);
    return true;
}

// Unlike AddVariable this replaces an existing entry. The list is only appended to, so it then
// holds both the old variable and the new one.
void Scene::SetVariable(const std::string& name, const boost::shared_ptr<sVar>& variable) {
    if (!variable) return;
    mVariables[name] = variable;
    mVariableList.push_back(variable);
}

bool Scene::GetActiveItemParams(const char* name, ActiveItemParams& out, const ActiveItemParams& defaults) const {
    // Filled first, so the caller has usable values even on false, which covers both an unknown
    // name and a plain variable without parts.
    out = defaults;
    const boost::shared_ptr<sVar> v = GetVariable(name ? name : "");
    if (!v || !v->subVars) return false;
    // Each read passes the matching default for a key the struct does not have.
    v->GetString("Hint", out.Hint, defaults.Hint);
    v->GetString("Context", out.Context, defaults.Context);
    v->GetInt("HintTime", out.HintTime, defaults.HintTime);
    v->GetInt("Height", out.Height, defaults.Height);
    v->GetInt("Width", out.Width, defaults.Width);
    v->GetString("HitImage", out.HitImage, defaults.HitImage);
    v->GetString("OverImage", out.OverImage, defaults.OverImage);
    v->GetString("OnImage", out.OnImage, defaults.OnImage);
    v->GetBool("Glimmering", out.Glimmering, defaults.Glimmering);
    v->GetString("ClickSound", out.ClickSound, defaults.ClickSound);
    return true;
}

bool Scene::GetPickableItemParams(const char* name, PickableItemParams& out,
                                  const PickableItemParams& defaults) const {
    // Same contract as GetActiveItemParams: the defaults are in place before the lookup can fail.
    out = defaults;
    const boost::shared_ptr<sVar> v = GetVariable(name ? name : "");
    if (!v || !v->subVars) return false;
    v->GetString("DropSound", out.DropSound, defaults.DropSound);
    v->GetString("PickSound", out.PickSound, defaults.PickSound);
    v->GetString("GatherSound", out.GatherSound, defaults.GatherSound);
    v->GetString("Icon", out.Icon, defaults.Icon);
    v->GetString("Lay", out.Lay, defaults.Lay);
    v->GetString("Tex", out.Tex, defaults.Tex);
    v->GetString("Context", out.Context, defaults.Context);
    v->GetString("Hint", out.Hint, defaults.Hint);
    v->GetBool("Glimmering", out.Glimmering, defaults.Glimmering);
    return true;
}

// ---- Trees and lookups ----

boost::shared_ptr<Clip> Scene::AddCloneAt(const std::string& path, const boost::shared_ptr<Clip>& object) {
    const boost::shared_ptr<Clip> target = GetObject(path);
    // With no target or no object the tree is left as it was and the result is null.
    if (!target || !object) return boost::shared_ptr<Clip>();
    return target->AddChildCopy(object);
}

boost::shared_ptr<Clip> Scene::GetObject(const boost::shared_ptr<Scene>& scene, const std::string& path) {
    return scene ? scene->GetObject(path) : boost::shared_ptr<Clip>();
}

boost::shared_ptr<Clip> Scene::GetObject(const std::string& path) const { return GetObjectTrimmed(path, 0); }

// Drops the last n parts before the lookup: for "_root.room.door", n of 1 finds "_root.room" and 2
// finds the root. Dropping all of them gives null.
boost::shared_ptr<Clip> Scene::GetObjectTrimmed(const std::string& path, int n) const {
    // The split works on a writable buffer and the parts point into it, so the copy must live
    // until the lookup is done.
    std::string copy = path;
    const char* parts[kMaxPathParts];
    int count = 0;
    if (copy.empty() || !SplitDottedPath(&copy[0], parts, count)) return boost::shared_ptr<Clip>();
    return GetObjectByParts(parts, count - n);
}

// The first part must name one of the two trees; a path starting with any other name gives null,
// not a search.
boost::shared_ptr<Clip> Scene::GetObjectByParts(const char* const* parts, int count) const {
    if (count <= 0 || parts == nullptr || parts[0] == nullptr) return boost::shared_ptr<Clip>();
    boost::shared_ptr<Clip> clip;
    if (mRoot && std::strcmp(parts[0], "_root") == 0)
        clip = mRoot;
    else if (mLibrary && std::strcmp(parts[0], "_library") == 0)
        clip = mLibrary;
    // Covers an unknown tree as well as a path that is just the tree's name.
    if (!clip || count == 1) return clip;
    return clip->FindChildByPath(parts + 1, count - 1);
}

}  // namespace Kelm
