// Feeds arbitrary bytes to the string-table reader and reads every text a found key leads to.
#include "hxcore/Application.h"
#include "hxcore/debug/DialogHandler.h"
#include "hxcore/string/StringTable.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Refusals are expected by the thousand; keep them off the terminal.
class QuietApp : public hxCore::Application {
public:
    int Start() override { return 0; }
    int Initialise() override { return 0; }
    void Shutdown() override {}
    int Update(float) override { return 0; }
    void Render() override {}
    void VPrint(const char*, va_list) override {}
};

class QuietDialog : public DialogHandler {
public:
    DialogChoice Show(const char*, const char*) override { return DialogChoice::Ignore; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietApp app;
    static QuietDialog dialog;
    SetDialogHandler(&dialog);

    // The engine hands the reader 16-byte aligned images.
    std::vector<uint8_t> image(data, data + size);
    StringTable table;
    if (!table.LoadFromMemory(image.data(), 0, static_cast<int>(size)))
        return 0;
    // Keys taken from the image itself reach real entries as well as missing ones.
    for (size_t at = 0; at + 8 <= size; at += 4) {
        uint64_t key;
        std::memcpy(&key, data + at, sizeof(key));
        if (const char16_t* text = table.Find(key))
            while (*text)
                ++text;
    }
    return 0;
}
