#include "engine/scene/Scene.h"

#include <cstring>

#include "engine/core/StringUtils.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/scene/DottedPath.h"

namespace Kelm {

namespace {

// A broken scene file; the load ends with false.
struct SceneFormatError {};

float FloatAttribute(const XMLElement& element, const char* name) {
    std::string text;
    float value = 0.0f;
    if (element.GetAttributeString(name, text) && !text.empty()) StringToFloat(text, value, 0.0f);
    return value;
}

void ReadPosition(const XMLElement& element, Clip& clip) {
    clip.SetPosition(FloatAttribute(element, "transx"), FloatAttribute(element, "transy"));
}

// The next item; false at the end of the input, a syntax error throws.
bool Next(XMLParser& parser, XMLElement& element) {
    element.Clear();
    if (parser.NextElement(element)) return true;
    if (parser.HasFailed()) throw SceneFormatError();
    return false;
}

// Passes over the element whose start tag was just read, with all its content.
void SkipContent(XMLParser& parser) {
    XMLElement element;
    int depth = 1;
    while (depth > 0 && Next(parser, element)) {
        if (element.mType == XMLElement::kStartTag) ++depth;
        if (element.mType == XMLElement::kEndTag) --depth;
    }
}

// Object elements up to the end tag of the enclosing element: "clip" elements
// become children of the parent; other kinds are passed over.
void ReadObjects(XMLParser& parser, Clip& parent, const boost::weak_ptr<Scene>& scene) {
    XMLElement element;
    while (Next(parser, element)) {
        if (element.mType == XMLElement::kEndTag) return;
        if (element.mType != XMLElement::kStartTag) continue;
        if (!element.NameIs("clip")) {
            SkipContent(parser);
            continue;
        }
        std::string name;
        element.GetAttributeString("name", name);
        const boost::shared_ptr<Clip> clip = Clip::Create(name, scene);
        ReadPosition(element, *clip);
        parent.AttachChild(clip);
        ReadObjects(parser, *clip, scene);
    }
}

}  // namespace

Scene::Scene() = default;

Scene::~Scene() = default;

boost::shared_ptr<Scene> Scene::Create() {
    boost::shared_ptr<Scene> scene(new Scene);
    scene->mSelf = scene;
    scene->Clear();
    return scene;
}

boost::shared_ptr<Clip> Scene::NewClip(const std::string& name) const { return Clip::Create(name, mSelf); }

void Scene::Clear() {
    mRoot = NewClip("_root");
    mLibrary = NewClip("_library");
    mLoaded = false;
}

void Scene::Update(float dt) {
    if (const boost::shared_ptr<Clip> root = mRoot) root->Update(dt);
}

void Scene::Draw(Graphics* g) {
    if (const boost::shared_ptr<Clip> root = mRoot) root->DrawAt(g);
}

bool Scene::Load(const boost::shared_ptr<Scene>& scene, const std::string& path) {
    return scene && scene->Read(path);
}

bool Scene::Read(const std::string& path) {
    Clear();

    std::string simplified = path;
    SimplifyPath(simplified);
    XMLParser parser;
    if (!parser.OpenFile(simplified, 1, true)) return false;
    try {
        XMLElement element;
        if (!Next(parser, element)) return false;
        if (element.mType != XMLElement::kStartTag || !element.NameIs("scene")) throw SceneFormatError();
        bool rootRead = false;
        bool libraryRead = false;
        while (Next(parser, element)) {
            if (element.mType == XMLElement::kEndTag) break;
            if (element.mType != XMLElement::kStartTag) throw SceneFormatError();
            if (element.NameIs("root") && !rootRead) {
                rootRead = true;
                mRoot = NewClip("_root");
                ReadPosition(element, *mRoot);
                ReadObjects(parser, *mRoot, mSelf);
            } else if (element.NameIs("library") && !libraryRead) {
                libraryRead = true;
                ReadObjects(parser, *mLibrary, mSelf);
            } else if (element.NameIs("variables") || element.NameIs("properties")) {
                SkipContent(parser);
            } else {
                throw SceneFormatError();
            }
        }
        if (!rootRead) throw SceneFormatError();
    } catch (const SceneFormatError&) {
        Clear();
        return false;
    }
    mLoaded = true;
    return true;
}

boost::shared_ptr<Clip> Scene::GetObject(const boost::shared_ptr<Scene>& scene, const std::string& path) {
    return scene ? scene->GetObject(path) : boost::shared_ptr<Clip>();
}

boost::shared_ptr<Clip> Scene::GetObject(const std::string& path) const { return GetObjectTrimmed(path, 0); }

boost::shared_ptr<Clip> Scene::GetObjectTrimmed(const std::string& path, int n) const {
    std::string copy = path;
    const char* parts[kMaxPathParts];
    int count = 0;
    if (copy.empty() || !SplitDottedPath(&copy[0], parts, count)) return boost::shared_ptr<Clip>();
    return GetObjectByParts(parts, count - n);
}

boost::shared_ptr<Clip> Scene::GetObjectByParts(const char* const* parts, int count) const {
    if (count <= 0 || parts == nullptr || parts[0] == nullptr) return boost::shared_ptr<Clip>();
    boost::shared_ptr<Clip> clip;
    if (mRoot && std::strcmp(parts[0], "_root") == 0)
        clip = mRoot;
    else if (mLibrary && std::strcmp(parts[0], "_library") == 0)
        clip = mLibrary;
    if (!clip || count == 1) return clip;
    return clip->FindChildByPath(parts + 1, count - 1);
}

}  // namespace Kelm
