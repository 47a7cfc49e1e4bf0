#include "engine/scene/Scene.h"

#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/core/StringUtils.h"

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

boost::shared_ptr<Clip> MakeClip(const XMLElement& element, const std::string& name) {
    boost::shared_ptr<Clip> clip(new Clip(name));
    clip->SetTranslation(KelmVector2(FloatAttribute(element, "transx"), FloatAttribute(element, "transy")));
    return clip;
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
void ReadObjects(XMLParser& parser, Clip& parent) {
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
        const boost::shared_ptr<Clip> clip = MakeClip(element, name);
        ReadObjects(parser, *clip);
        parent.AttachChild(clip);
    }
}

}  // namespace

Scene::Scene() : mRoot(new Clip("_root")), mLibrary(new Clip("_library")) {}

Scene::~Scene() = default;

boost::shared_ptr<Scene> Scene::Create() {
    boost::shared_ptr<Scene> scene(new Scene);
    scene->mSelf = scene;
    return scene;
}

bool Scene::Load(const boost::shared_ptr<Scene>& scene, const std::string& path) {
    return scene && scene->Read(path);
}

bool Scene::Read(const std::string& path) {
    mRoot.reset(new Clip("_root"));
    mLibrary.reset(new Clip("_library"));
    mLoaded = false;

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
                mRoot = MakeClip(element, "_root");
                ReadObjects(parser, *mRoot);
            } else if (element.NameIs("library") && !libraryRead) {
                libraryRead = true;
                ReadObjects(parser, *mLibrary);
            } else if (element.NameIs("variables") || element.NameIs("properties")) {
                SkipContent(parser);
            } else {
                throw SceneFormatError();
            }
        }
        if (!rootRead) throw SceneFormatError();
    } catch (const SceneFormatError&) {
        mRoot.reset(new Clip("_root"));
        mLibrary.reset(new Clip("_library"));
        return false;
    }
    mLoaded = true;
    return true;
}

boost::shared_ptr<Clip> Scene::GetObject(const boost::shared_ptr<Scene>& scene, const std::string& path) {
    if (!scene) return boost::shared_ptr<Clip>();
    std::string::size_type start = 0;
    std::string::size_type dot = path.find('.');
    const std::string first = path.substr(0, dot);
    boost::shared_ptr<Clip> clip;
    if (first == "_root")
        clip = scene->mRoot;
    else if (first == "_library")
        clip = scene->mLibrary;
    while (clip && dot != std::string::npos) {
        start = dot + 1;
        dot = path.find('.', start);
        clip = clip->FindChild(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    }
    return clip;
}

}  // namespace Kelm
