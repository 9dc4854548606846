#pragma once

#include "hxcore/debug/DialogHandler.h"

#include <string>
#include <vector>

namespace hxTest {

// Installs itself as the dialog handler for its lifetime and keeps every dialog text shown.
class RecordingDialog : public DialogHandler {
public:
    RecordingDialog() { SetDialogHandler(this); }
    ~RecordingDialog() override { SetDialogHandler(nullptr); }
    RecordingDialog(const RecordingDialog&) = delete;
    RecordingDialog& operator=(const RecordingDialog&) = delete;

    DialogChoice Show(const char* title, const char* text) override
    {
        mTitles.emplace_back(title);
        mTexts.emplace_back(text);
        return mChoice;
    }

    DialogChoice mChoice = DialogChoice::Ignore;

    std::vector<std::string> mTitles;
    std::vector<std::string> mTexts;
};

} // namespace hxTest
