/*
 * Holds the one current dialog handler and the two ways of answering a dialog, by log or by
 * message box.
 */
#include "hxcore/debug/DialogHandler.h"

#include "hxcore/Application.h"

#include <SDL.h>

namespace {

LogDialogHandler gLogHandler;
// Never null, so GetDialogHandler can dereference it unchecked.
DialogHandler* gHandler = &gLogHandler;

} // namespace

void SetDialogHandler(DialogHandler* handler) { gHandler = handler ? handler : &gLogHandler; }

DialogHandler& GetDialogHandler() { return *gHandler; }

DialogChoice LogDialogHandler::Show(const char* title, const char* text)
{
    hxCore::Print("%s: %s", title, text);
    return DialogChoice::Ignore;
}

DialogChoice MessageBoxDialogHandler::Show(const char* title, const char* text)
{
    // The button ids are the DialogChoice values themselves, so the pressed id converts straight
    // back.
    const SDL_MessageBoxButtonData buttons[] = {
        {0, static_cast<int>(DialogChoice::Abort), "Abort"},
        {0, static_cast<int>(DialogChoice::Retry), "Retry"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
         static_cast<int>(DialogChoice::Ignore), "Ignore"},
    };
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_ERROR,   nullptr, title,  text,
                                    SDL_arraysize(buttons), buttons, nullptr};
    int pressed = static_cast<int>(DialogChoice::Ignore);
    // Falls back to gLogHandler rather than the current handler, which may be this very object and
    // would call itself again.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        hxCore::Print("ERROR!  Cannot show a message box (%s)\n", SDL_GetError());
        return gLogHandler.Show(title, text);
    }
    return static_cast<DialogChoice>(pressed);
}
