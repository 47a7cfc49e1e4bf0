#pragma once
// Readers of the scene file's animation, sound and graph elements. Each takes
// the parser positioned just after the element's start tag (given as element)
// and reads up to and including its end tag; the object reader calls them with
// the clip it is making.
//
//   "Animation"  AttachTimeAnimation, then the children are read as usual
//   "Timelines"  ReadTimelines (inside an "Animation" only; passed over elsewhere)
//   "NamedFrames" ReadNamedFrames (the same)
//   "SoundXAudio" MakeSoundXAudio (a leaf)
//   "graph"      ReadGraph
#include <stdexcept>
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class Clip;
class Scene;
class TTimeAnimation;
class XMLElement;
class XMLParser;
struct KeyFrame;
struct NamedFrame;
struct TGraphNode;
struct Timeline;

// A scene element that cannot be read; the text is the one shown to the player.
class SceneElementError : public std::runtime_error {
public:
    explicit SceneElementError(const std::string& text) : std::runtime_error(text) {}
};

// Binds a new time animation (with the element's "jumpto") to the clip as its
// content and returns it.
boost::shared_ptr<TTimeAnimation> AttachTimeAnimation(const XMLElement& element, const boost::shared_ptr<Clip>& clip);

// False, reading nothing, unless the element is "Timelines". Timelines and named
// frames go to the clip's time animation; without one they are passed over.
bool ReadTimelines(XMLParser& parser, const XMLElement& element, const boost::shared_ptr<Clip>& clip);
// Throws SceneElementError when "Id" is missing or empty.
void ReadTimeline(XMLParser& parser, const XMLElement& element, Timeline& timeline);
void ReadKeyFrame(XMLParser& parser, KeyFrame& key);
// Reads a "NamedFrames" element's entries into the clip's time animation.
void ReadNamedFrames(XMLParser& parser, const boost::shared_ptr<Clip>& clip);
void ReadNamedFrame(const XMLElement& element, NamedFrame& frame);
// Sets kind from a command word; other words leave it as it is.
void ParseClipCommand(const std::string& word, int& kind);

// False, reading nothing, unless the element is "graph". Appends the graph to
// the scene's list.
bool ReadGraph(XMLParser& parser, const XMLElement& element, Scene& scene);
// Fills the node from its start tag and its "neighbour" children; true when
// the graph's own end tag was met inside it.
bool ReadGraphNode(XMLParser& parser, const XMLElement& element, TGraphNode& node);

// A sound content for the clip from "path" and "volume", attached to parent;
// false, and nothing attached, when "path" is missing, empty or "null".
bool MakeSoundXAudio(const XMLElement& element, const boost::shared_ptr<Clip>& parent,
                     const boost::shared_ptr<Clip>& clip);

// "group" text: 0 and 1 from the right, bit 0 last; other characters skipped;
// at most 32 bits. Missing or empty: all bits.
int ReadGroupMaskText(const XMLElement& element, const char* name);

}  // namespace Kelm
