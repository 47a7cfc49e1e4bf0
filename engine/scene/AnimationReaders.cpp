/*
 * Turns the animation, sound and graph elements of a scene file into clip contents and navigation
 * graphs. AttachTimeAnimation has to come before ReadTimelines and ReadNamedFrames, which find the
 * animation through the clip's content and pass their elements over when there is none. The
 * container readers share one parser and each reads on to its own end tag, so a nested reader must
 * leave the parser just past its element for the loop around it to stay in step.
 */
#include "engine/scene/AnimationReaders.h"

#include <cstring>

#include "engine/core/StringUtils.h"
#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ClipArena.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoundXAudio.h"
#include "engine/scene/TimeAnimation.h"

namespace Kelm {

namespace {

std::string Text(const XMLElement& e, const char* name, const char* fallback = "") {
    std::string value;
    return e.GetAttributeString(name, value) ? value : std::string(fallback);
}

// The attribute converted, or fallback when it is missing, empty or unreadable.
template <typename T>
T Value(const XMLElement& e, const char* name, T fallback, bool (*convert)(const std::string&, T&, T)) {
    const std::string text = Text(e, name);
    T value = fallback;
    if (!text.empty()) convert(text, value, fallback);
    return value;
}

int Int(const XMLElement& e, const char* name, int fallback) { return Value(e, name, fallback, &StringToInt); }
float Float(const XMLElement& e, const char* name, float fallback) { return Value(e, name, fallback, &StringToFloat); }
bool Bool(const XMLElement& e, const char* name, bool fallback) { return Value(e, name, fallback, &StringToBool); }

// ARGB, decimal or "0x" hexadecimal (all 32 bits).
uint32_t Argb(const XMLElement& e, const char* name, uint32_t fallback) {
    // The hexadecimal value arrives in a signed int: 0xFFFFFFFF comes as -1, and the cast restores
    // all 32 bits. Other non-empty text is read as decimal.
    const std::string text = Text(e, name);
    int value = 0;
    if (ParseHexInt(text, value)) return static_cast<uint32_t>(value);
    return text.empty() ? fallback : static_cast<uint32_t>(Int(e, name, static_cast<int>(fallback)));
}

template <typename T>
void Set(std::optional<T>& field, const T& value) {
    // Filling the optional marks the property as given by this key, even when the value equals the
    // default.
    field = value;
}

bool IsEnd(const XMLElement& e, const char* name) { return e.mType == XMLElement::kEndTag && e.NameIs(name); }

// Null for a null clip and also for a clip holding another kind of content.
boost::shared_ptr<TTimeAnimation> AnimationOf(const boost::shared_ptr<Clip>& clip) {
    return clip ? boost::dynamic_pointer_cast<TTimeAnimation>(clip->GetContent())
                : boost::shared_ptr<TTimeAnimation>();
}

// Fills only the property the element names; other names are ignored and leave the key as it was.
void ReadKeyProperty(const XMLElement& e, KeyFrame& key) {
    if (e.NameIs("Time")) {
        key.time = Int(e, "value", -1);
    } else if (e.NameIs("Interpolation")) {
        key.interpolation = Int(e, "value", 0);
    } else if (e.NameIs("Position")) {
        Set(key.position, KelmVector2(Float(e, "x", 0.0f), Float(e, "y", 0.0f)));
    } else if (e.NameIs("Scale")) {
        Set(key.scale, KelmVector2(Float(e, "x", 0.0f), Float(e, "y", 0.0f)));
    } else if (e.NameIs("Rotation")) {
        Set(key.rotation, Float(e, "value", 0.0f));
    } else if (e.NameIs("Show")) {
        Set(key.show, Bool(e, "value", true));
    } else if (e.NameIs("Opacity")) {
        Set(key.opacity, Float(e, "value", 1.0f));
    } else if (e.NameIs("Pivot")) {
        Set(key.pivot, KelmVector2(Float(e, "x", 0.0f), Float(e, "y", 0.0f)));
    } else if (e.NameIs("ImagePath")) {
        Set(key.imagePath, Text(e, "value"));
    } else if (e.NameIs("File")) {
        Set(key.file, Text(e, "value"));
    } else if (e.NameIs("Volume")) {
        Set(key.volume, Float(e, "value", 0.0f));
    } else if (e.NameIs("State")) {
        // 2 means true and 4 false; any other number leaves the state unset. A missing value
        // counts as 2.
        const int state = Int(e, "value", 2);
        if (state == 2) Set(key.state, true);
        if (state == 4) Set(key.state, false);
    } else if (e.NameIs("TextColor")) {
        Set(key.textColor, Color(Argb(e, "value", 0xFFFFFFFFu)));
    } else if (e.NameIs("Text")) {
        Set(key.text, Text(e, "value"));
    }
}

}  // namespace

// ---- Animation ----

boost::shared_ptr<TTimeAnimation> AttachTimeAnimation(const XMLElement& element, const boost::shared_ptr<Clip>& clip) {
    // In the load's arena, beside its clips: an animation made apart from
    // them lands wherever the heap's free lists put it, and a walk of
    // thousands then waits on each one.
    const boost::shared_ptr<TTimeAnimation> animation = MakeInLoadArena<TTimeAnimation>();
    animation->SetOwner(clip);
    const std::string jumpTo = Text(element, "jumpto");
    if (!jumpTo.empty()) animation->SetJumpTo(jumpTo);
    // Replaces any content the clip had, and is what lets AnimationOf find the animation later.
    clip->SetContent(animation);
    return animation;
}

bool ReadTimelines(XMLParser& parser, const XMLElement& element, const boost::shared_ptr<Clip>& clip) {
    if (element.mType != XMLElement::kStartTag || !element.NameIs("Timelines")) return false;
    const boost::shared_ptr<TTimeAnimation> animation = AnimationOf(clip);
    if (!animation) {
        // Still returns true, because the element was recognised and consumed.
        parser.SkipElement("Timelines");
        return true;
    }
    XMLElement e;
    while (parser.NextElement(e)) {
        if (IsEnd(e, "Timelines")) break;
        if (e.mType != XMLElement::kStartTag) continue;
        if (e.NameIs("Timeline")) {
            Timeline timeline;
            ReadTimeline(parser, e, timeline);
            // Added only when complete: if ReadTimeline throws, the animation does not get a
            // partial timeline.
            animation->AddTimeline(timeline);
        } else if (e.NameIs("NamedFrames")) {
            ReadNamedFrames(parser, clip);
        }
    }
    return true;
}

void ReadTimeline(XMLParser& parser, const XMLElement& element, Timeline& timeline) {
    timeline.name = Text(element, "Id");
    // The text says in Polish that the 'Id' attribute is missing from a 'Timeline' section. It is
    // thrown before any child is read, so the parser is still inside the element.
    if (timeline.name.empty()) throw SceneElementError("Brak atrybutu 'Id' w sekcji 'Timeline'");
    XMLElement e;
    while (parser.NextElement(e)) {
        if (IsEnd(e, "Timeline")) return;
        if (e.mType == XMLElement::kStartTag && e.NameIs("KeyFrame")) {
            // The key is filled in place; the reference stays valid because ReadKeyFrame adds
            // nothing to this list.
            timeline.keys.emplace_back();
            ReadKeyFrame(parser, timeline.keys.back());
        }
    }
}

void ReadKeyFrame(XMLParser& parser, KeyFrame& key) {
    XMLElement e;
    while (parser.NextElement(e)) {
        if (IsEnd(e, "KeyFrame")) return;
        // The end tags of the properties fall through both tests, so only the key's own ends the
        // loop.
        if (e.mType == XMLElement::kStartTag) ReadKeyProperty(e, key);
    }
}

void ParseClipCommand(const std::string& word, int& kind) {
    // The position is the stored command number, from play = 0 to gotoandstop = 4, so reordering
    // the words changes what the kinds mean. Matching is case-sensitive.
    static const char* const kWords[] = {"play", "stop", "goto", "gotoandplay", "gotoandstop"};
    for (int i = 0; i < 5; ++i)
        if (word == kWords[i]) kind = i;
}

void ReadNamedFrame(const XMLElement& element, NamedFrame& frame) {
    // Reset first, so an unknown command leaves the default one and nothing remains from an
    // earlier use.
    frame = NamedFrame();
    frame.name = Text(element, "Name");
    frame.frame = Int(element, "Time", -1);
    ParseClipCommand(Text(element, "Command"), frame.command);
    frame.params = Text(element, "CommandParams");
    frame.delay = Int(element, "delay", 0);
    // Zero and negative delays count as none.
    frame.hasDelay = frame.delay > 0;
    frame.randomDelay = Bool(element, "random_delay", false);
}

void ReadNamedFrames(XMLParser& parser, const boost::shared_ptr<Clip>& clip) {
    const boost::shared_ptr<TTimeAnimation> animation = AnimationOf(clip);
    XMLElement e;
    while (parser.NextElement(e)) {
        if (IsEnd(e, "NamedFrames")) return;
        // Without an animation the loop still runs to the end tag, so the caller finds the parser
        // past the element.
        if (animation && e.mType == XMLElement::kStartTag && e.NameIs("NamedFrame")) {
            NamedFrame frame;
            ReadNamedFrame(e, frame);
            animation->AddNamedFrame(frame);
        }
    }
}

// ---- Sound ----

bool MakeSoundXAudio(const XMLElement& element, const boost::shared_ptr<Clip>& parent,
                     const boost::shared_ptr<Clip>& clip) {
    const std::string path = Text(element, "path");
    if (path.empty() || path == "null") return false;
    const boost::shared_ptr<TSoundXAudio> sound(new TSoundXAudio(path));
    sound->SetVolume(Float(element, "volume", 1.0f));
    // The content is set before attaching, so when the parent is null or refuses the clip, for
    // instance over a name already taken, the result is false but the clip keeps its sound.
    clip->SetContent(sound);
    return parent && parent->AttachChild(clip);
}

// ---- Graphs ----

int ReadGroupMaskText(const XMLElement& element, const char* name) {
    // "0110" gives 6, and "1 01" gives 5 because the space takes up no bit. Text without a single
    // 0 or 1 gives 0, unlike empty text, which gives all bits.
    const std::string text = Text(element, name);
    if (text.empty()) return -1;
    uint32_t mask = 0;
    int bit = 0;
    for (size_t i = text.size(); i > 0 && bit < 32; --i) {
        const char c = text[i - 1];
        if (c != '0' && c != '1') continue;
        if (c == '1') mask |= 1u << bit;
        ++bit;
    }
    return static_cast<int>(mask);
}

bool ReadGraphNode(XMLParser& parser, const XMLElement& element, TGraphNode& node) {
    node.name = Text(element, "name");
    node.id = Text(element, "id");
    node.x = Float(element, "transx", 0.0f);
    node.y = Float(element, "transy", 0.0f);
    node.groupMask = ReadGroupMaskText(element, "group");
    // An empty node element has its end tag next; a node of another name ends
    // at its own end tag.
    const std::string nodeName = element.mName ? element.mName : "";
    XMLElement e;
    while (parser.NextElement(e)) {
        if (e.mType == XMLElement::kEndTag && nodeName == e.mName) return false;
        // The graph's end tag is consumed here, so true tells ReadGraph to stop instead of waiting
        // for another.
        if (IsEnd(e, "graph")) return true;
        if (e.mType != XMLElement::kStartTag || !e.NameIs("neighbour")) continue;
        const std::string target = Text(e, "name");
        // A neighbour without a name is dropped, as its link would have no target.
        if (target.empty()) continue;
        const boost::shared_ptr<TGraphNeighbour> link(new TGraphNeighbour);
        link->targetName = target;
        link->weight = Float(e, "weight", 0.0f);
        link->linkMask = ReadGroupMaskText(e, "group");
        node.links.push_back(link);
    }
    // The input ended inside the node, which also ends the graph.
    return true;
}

bool ReadGraph(XMLParser& parser, const XMLElement& element, Scene& scene) {
    if (element.mType != XMLElement::kStartTag || !element.NameIs("graph")) return false;
    const boost::shared_ptr<NavigationGraph> graph(new NavigationGraph(Text(element, "name")));
    XMLElement e;
    bool ended = false;
    while (!ended && parser.NextElement(e)) {
        if (IsEnd(e, "graph")) break;
        if (e.mType != XMLElement::kStartTag) continue;
        const boost::shared_ptr<TGraphNode> node(new TGraphNode);
        ended = ReadGraphNode(parser, e, *node);
        // Added even when the graph ended inside the node, so what was read of it is kept.
        graph->AddNode(node);
    }
    // Runs after the loop, when the graph has all the nodes and links that were read.
    graph->ScaleLinkWeights();
    scene.AddGraph(graph);
    return true;
}

}  // namespace Kelm
