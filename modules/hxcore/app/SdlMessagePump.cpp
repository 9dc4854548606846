#include "hxcore/app/SdlMessagePump.h"

#include <SDL.h>

namespace hxCore {

bool SdlMessagePump::Pump()
{
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT)
            quit = true;
    return quit;
}

} // namespace hxCore
