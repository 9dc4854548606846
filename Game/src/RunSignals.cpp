/*
 * Sets the process's signal actions and passes a stop request from the handler to ordinary code
 * through one flag.
 */
#include "RunSignals.h"

#include <SDL.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void SetAction(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Blocking both stop signals during the handler makes a second one wait until both defaults
    // are back, so it cannot overwrite gStopSignal.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(signal, &action, nullptr);
}

// Async-signal-safe: a store and sigaction only.
void OnStopSignal(int signal)
{
    gStopSignal = signal;
    SetAction(SIGINT, SIG_DFL);
    SetAction(SIGTERM, SIG_DFL);
}

} // namespace

namespace RunSignals {

void Install()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SetAction(SIGINT, OnStopSignal);
    SetAction(SIGTERM, OnStopSignal);
    SetAction(SIGPIPE, SIG_IGN);
    SetAction(SIGXFSZ, SIG_IGN);
}

int GetStopSignal() { return gStopSignal; }

} // namespace RunSignals
