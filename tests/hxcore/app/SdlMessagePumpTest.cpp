// SDL's queue as the message pump, with and without SDL's events started.
#include "hxcore/app/SdlMessagePump.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(SdlMessagePump, ReportsTheQuitSdlMakesOfAnInterrupt)
{
    hxCore::SdlMessagePump pump;
    EXPECT_FALSE(pump.Pump()) << "nothing pending";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // SDL's handler turns the signal into a quit event instead of ending the process.
    struct sigaction current = {};
    sigaction(SIGINT, nullptr, &current);
    ASSERT_NE(current.sa_handler, SIG_DFL);
    EXPECT_FALSE(pump.Pump());
    std::raise(SIGINT);
    EXPECT_TRUE(pump.Pump());
    EXPECT_FALSE(pump.Pump()) << "the quit is reported once";
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_FALSE(pump.Pump()) << "SDL's events stopped";
}

} // namespace
