/*
 * Turns the command line into a renderer choice and the choice into a constructed renderer.
 * CreateRenderer sends what it cannot serve directly to CreateRendererAuto, which tries OpenGL
 * first and ends at the null renderer. Each fallback writes a line to stderr, so a run without a
 * picture can be explained.
 */
#include "engine/platform/sdl/RendererFactory.h"

#include <iostream>

#include "engine/platform/sdl/GlSdlRenderer.h"
#include "engine/renderers/null/NullRenderer.h"

namespace Kelm {

RendererChoice ParseRendererChoice(const std::string& commandLine) {
    RendererChoice choice = kRendererAuto;
    // A known word overwrites the choice made so far: "-gl -null_renderer" ends as the null
    // renderer. Unknown words, and the empty ones that two blanks in a row produce, leave it as it
    // is.
    auto endWord = [&choice](const std::string& word) {
        if (word == "-null_renderer") choice = kRendererNull;
        else if (word == "-gl") choice = kRendererGl;
        else if (word == "-dx9") choice = kRendererDx9;
        else if (word == "-dx8") choice = kRendererDx8;
    };
    std::string word;
    for (char c : commandLine) {
        if (c == ' ') {
            endWord(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // No blank follows the last word, so the loop has not judged it yet.
    endWord(word);
    return choice;
}

boost::shared_ptr<Renderer> CreateRendererGl() { return boost::shared_ptr<Renderer>(new GlSdlRenderer); }

boost::shared_ptr<Renderer> CreateRendererAuto() {
    // Whether OpenGL really starts is known only at Renderer::Init; the main loop
    // switches to the null renderer when it does not.
    if (boost::shared_ptr<Renderer> gl = CreateRendererGl()) return gl;
    std::cerr << "RendererFactory: OpenGL is not available; using the null renderer (nothing is drawn)\n";
    return boost::shared_ptr<Renderer>(new NullRenderer);
}

boost::shared_ptr<Renderer> CreateRenderer(RendererChoice choice) {
    switch (choice) {
        case kRendererNull:
            return boost::shared_ptr<Renderer>(new NullRenderer);
        case kRendererGl:
            if (boost::shared_ptr<Renderer> gl = CreateRendererGl()) return gl;
            std::cerr << "RendererFactory: the OpenGL renderer is not available; using the automatic choice\n";
            return CreateRendererAuto();
        case kRendererDx9:
        case kRendererDx8:
            std::cerr << "RendererFactory: Direct3D does not exist on this system; using the automatic choice\n";
            return CreateRendererAuto();
        case kRendererAuto:
        default:
            return CreateRendererAuto();
    }
}

}  // namespace Kelm
