#pragma once

#include <optional>
#include <string>

// The switches of a run, read once from the command line. Values are taken by the switch before
// them, so a value that looks like a switch ("-results -log") is never read as one.
struct RunOptions {
    static constexpr std::size_t kMaxLevelName = 63;

    bool help = false;
    bool headless = false;
    bool testRun = false;
    std::string levelName = "test";
    bool startInLevel = false; // "-level" given: a plain run goes to that level, not the front end
    bool harness = false;
    bool record = false;
    float duration = 60.0f;
    float fixedDt = 0.0f; // 0: the real frame time
    std::string resultsDir;
    int frames = 0; // 0: no cap
    bool noAutoSave = false;
    std::string analyticsUrl;
    std::string userDir;
    bool log = false;                 // "-log": the log also goes to a file
    bool windowed = false;            // "-windowed"; "-fullscreen" is accepted, full screen being the default
    std::optional<int> width, height; // the first "-w" and "-h"; unset: the desktop size

    // False, with the reason in error, for an unknown switch or a bad or missing value.
    bool Parse(int argc, const char* const* argv, std::string& error);
};

// The text "--help" prints.
const char* GetRunOptionsHelp();
