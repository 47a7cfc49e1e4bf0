#pragma once
// The scene file's animation and graph elements as one entry point over a file:
// the corpus replay test and the libFuzzer target call the same code. Every
// "Animation" element gets a clip with a time animation; "Timelines",
// "NamedFrames" and "graph" are read with their readers; the animations are
// then run and the graphs searched.
#include <string>

#include "engine/io/XMLParser.h"
#include "engine/scene/AnimationReaders.h"
#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace fuzz {

inline Outcome ReadAnimationElements(const std::string& path) {
    Outcome outcome;
    XMLParser parser;
    if (!parser.OpenFile(path, 1, true)) return Outcome{false, "cannot open " + path};
    const boost::shared_ptr<Scene> scene = Scene::Create();
    Clip::Ptr current = Clip::Create("none");
    XMLElement e;
    try {
        while (parser.NextElement(e)) {
            if (e.mType != XMLElement::kStartTag) continue;
            if (e.NameIs("Animation")) {
                current = scene->GetRoot()->AddChild(boost::shared_ptr<TClipContent>(),
                                                     "A" + std::to_string(scene->GetRoot()->GetChildCount()));
                if (current) AttachTimeAnimation(e, current);
            } else if (e.NameIs("NamedFrames")) {
                ReadNamedFrames(parser, current);
            } else if (!ReadTimelines(parser, e, current)) {
                ReadGraph(parser, e, *scene);
            }
        }
    } catch (const SceneElementError& error) {
        return Outcome{false, error.what()};
    }
    if (parser.HasFailed()) return Outcome{false, "syntax error on line " + std::to_string(parser.GetCurrentLineNum())};
    scene->Update(0.5f);
    for (const boost::shared_ptr<NavigationGraph>& graph : scene->GetGraphs()) {
        if (graph->GetNodes().empty()) continue;
        graph->FindPath(graph->GetNodes().front(), graph->GetNodes().back(), -1);
    }
    outcome.accepted = true;
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
