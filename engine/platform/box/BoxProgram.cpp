// build/bin/kelmbox: shows one question in SDL's box and writes the chosen
// button's id to descriptor 3 (BoxRequest.h). It is started with the single
// argument "--ask" and reads the question from its standard input. The game starts it afresh for
// every question, so no lock, thread or exit handler of the game is here.
// What it does around the box is RunBoxProgram's (BoxProgramRun.h).
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "engine/platform/box/BoxProgramRun.h"

namespace {

using namespace Kelm;

int ShowSdlBox(const BoxRequest& request) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const BoxButton& button : request.buttons) {
        Uint32 flags = 0;
        if (button.returnKeyDefault) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (button.escapeKeyDefault) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back({flags, button.id, button.text.c_str()});
    }
    SDL_MessageBoxData data{};
    data.flags = request.kind == BoxKind::Error     ? SDL_MESSAGEBOX_ERROR
                 : request.kind == BoxKind::Warning ? SDL_MESSAGEBOX_WARNING
                                                    : SDL_MESSAGEBOX_INFORMATION;
    data.title = request.title.c_str();
    data.message = request.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = kBoxNoAnswer;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(stderr, "kelmbox: the box \"%s\" could not be shown: %s\n", request.title.c_str(),
                     SDL_GetError());
        return kBoxNoAnswer;
    }
    return chosen;
}

}  // namespace

int main(int argc, char** argv) { return RunBoxProgram(argc, argv, &ShowSdlBox); }
