#pragma once

#include "hxcore/Application.h"

#include <mutex>
#include <string>
#include <vector>

namespace hxTest {

// An application that keeps every log line, so tests can check what was reported. Lines may come from
// several threads, as the game's log takes them; read mLines directly only while no other thread logs.
class RecordingApp : public hxCore::Application {
public:
    int Start() override { return 0; }
    int Initialise() override { return 0; }
    void Shutdown() override {}
    int Update(float) override { return 0; }
    void Render() override {}
    void VPrint(const char* format, va_list args) override;

    bool Logged(const std::string& fragment) const;
    std::string All() const;

    std::vector<std::string> mLines;

private:
    mutable std::mutex mMutex;
};

} // namespace hxTest
