#pragma once

#include <string>

// The switches of a run that CI and tests use, read once from the command line. The display
// switches ("-log", "-windowed", "-fullscreen", "-w", "-h") are read where they are used and only
// checked here.
struct RunOptions {
    static constexpr std::size_t kMaxLevelName = 63;

    bool help = false;
    bool headless = false;
    bool testRun = false;
    std::string levelName = "test";
    bool startInLevel = false; // "-level" given: a plain run starts in that level, not the front end
    bool harness = false;
    bool record = false;
    float duration = 60.0f;
    float fixedDt = 0.0f; // 0: the real frame time
    std::string resultsDir;
    int frames = 0; // 0: no cap
    bool noAutoSave = false;
    std::string analyticsUrl;
    std::string userDir;

    // False, with the reason in error, for an unknown switch or a bad or missing value.
    bool Parse(int argc, const char* const* argv, std::string& error);
};

// The text "--help" prints.
const char* GetRunOptionsHelp();
