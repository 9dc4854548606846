#pragma once

// How a failed check is shown to the user. The default only logs and carries on, so tests and
// headless runs never block; the game installs the message-box handler once it has a display.
enum class DialogChoice { Abort, Retry, Ignore };

class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    virtual DialogChoice Show(const char* title, const char* text) = 0;
};

// Null restores the logging handler. The handler is not owned.
void SetDialogHandler(DialogHandler* handler);
DialogHandler& GetDialogHandler();

// Logs the text and answers Ignore.
class LogDialogHandler : public DialogHandler {
public:
    DialogChoice Show(const char* title, const char* text) override;
};

// An SDL message box with Abort, Retry and Ignore; needs a display.
class MessageBoxDialogHandler : public DialogHandler {
public:
    DialogChoice Show(const char* title, const char* text) override;
};
