#include "hxcore/app/SdlMessagePump.h"

#include <SDL.h>

namespace hxCore {

bool SdlMessagePump::Pump()
{
    // Until SDL's events are started there is no queue to read, and no signal becomes a quit.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
        return false;
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            quit = true;
    return quit;
}

} // namespace hxCore
