// post_click.h -- a left click posted into SDL's queue as the window system would post it, for the bench programs that play the real game.
#pragma once

#include <SDL.h>

namespace bench {

// A press and a release at window point (x, y); over the upper middle of the window, (130, 60), the
// game aims nearly straight up, starts a run and fires.
inline void postClick(int x = 130, int y = 60) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.button.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
}

}  // namespace bench
