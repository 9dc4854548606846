/*
 * Turns the command line into the fields of RunOptions. Parse walks the arguments once, and a
 * switch that takes a value checks it, stores it and steps over it. ReadFloat and ReadInt accept a
 * number only if it fills the whole argument. The first error ends the walk with a message,
 * leaving the fields set so far as they are, so a caller must not use them after false. Rules
 * between switches are checked after the loop.
 */
#include "RunOptions.h"

#include "Characters/Player/PlayerCharacter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A fixed frame is one the hero plays: up to its slowest frame, and from 240 a second, which stays
// above its fastest once the fixed timer rounds it to whole microseconds.
constexpr float kMinFixedDt = 1.0f / 240.0f;
// The help and the -fixeddt error quote both limits as plain text, so a change to either limit
// must be made there too.
constexpr float kMaxFixedDt = PlayerCharacter::kSlowestFrame;
// One microsecond is more than rounding can take off: 0.0041667 becomes 0.0041657, which must
// still exceed the hero's fastest frame or the build stops.
static_assert(kMinFixedDt - 1e-6f > PlayerCharacter::kFastestFrame);

// Writes out only on success, so a caller's default survives a bad value.
bool ReadFloat(const char* text, float& out)
{
    // errno is cleared first because strtof sets it on a range error but does not reset it on
    // success. "5s" fails as end stops at the s, "1e50" by errno, and "inf", which parses without
    // error, by isfinite.
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(value) || value <= 0.0f)
        return false;
    out = value;
    return true;
}

bool ReadInt(const char* text, int& out, int lowest)
{
    char* end = nullptr;
    errno = 0;
    // Base 10 makes "0x10" stop at the x and fail. The cap of 1000000000 fits a 32-bit int, so the
    // cast below loses nothing even where long is 64 bits.
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < lowest || value > 1000000000L)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

const char* GetRunOptionsHelp()
{
    return "Usage: vexaroon [switches]\n"
           "  -windowed            open in a window (full screen otherwise)\n"
           "  -w N, -h N           window size in pixels\n"
           "  -log                 also write the log to vexaroon-<time>.log\n"
           "  -headless            no window or sound: null graphics, null sound; movies play unseen\n"
           "  -testrun             start in the level and end after -duration seconds of game time\n"
           "  -level NAME          go to level NAME.inf (its opening movie when due, the loading screen);\n"
           "                       a test run starts in test.inf and replays NAME.dem\n"
           "                       (\"test\" by default, up to 63 characters)\n"
           "  -harness             replay the input recording NAME.dem\n"
           "  -record              with -harness: record the input instead of replaying it\n"
           "  -duration S          test-run length in seconds of game time\n"
           "  -fixeddt S           every frame lasts S seconds (1/240 to 0.5), with no waiting\n"
           "  -results DIR         folder for results and recordings (the working folder by default)\n"
           "  -frames N            end after N frames; a test run not ended by then fails\n"
           "  -noautosave          start without autosave\n"
           "  -analytics URL       post usage events to URL (http or https)\n"
           "  -userdir DIR         folder for saves and the install id\n"
           "  --help               this text\n";
}

bool RunOptions::Parse(int argc, const char* const* argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Only a look ahead, null at the last argument; the branches that use it advance i
        // themselves.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const auto needValue = [&](const char* what) {
            if (value)
                return true;
            error = name + " needs " + what;
            return false;
        };
        // Builds its message from value, so it may be called only after needValue has returned
        // true.
        const auto bad = [&](const char* what) {
            error = "bad value \"" + std::string(value) + "\" for " + name + ": " + what;
            return false;
        };
        // Does not end the walk: a bad switch after it still makes Parse fail.
        if (name == "--help" || name == "-help") {
            help = true;
        } else if (name == "-headless") {
            headless = true;
        } else if (name == "-testrun") {
            testRun = true;
        } else if (name == "-harness") {
            harness = true;
        } else if (name == "-record") {
            // Only noted here, since -harness may come later on the line.
            record = true;
        } else if (name == "-noautosave") {
            noAutoSave = true;
        } else if (name == "-log") {
            log = true;
        } else if (name == "-windowed") {
            windowed = true;
        } else if (name == "-fullscreen") {
            // Full screen is the default.
        } else if (name == "-w" || name == "-h") {
            int size = 0;
            if (!needValue("a size in pixels"))
                return false;
            if (!ReadInt(value, size, 0))
                return bad("a whole number of pixels");
            // A repeated size is still checked and stepped over but changes nothing; the other
            // switches with values keep the last one given.
            std::optional<int>& kept = name == "-w" ? width : height;
            if (!kept) // the first one counts
                kept = size;
            ++i;
        } else if (name == "-level") {
            if (!needValue("a level name"))
                return false;
            if (std::strlen(value) == 0 || std::strlen(value) > kMaxLevelName)
                return bad("1 to 63 characters");
            levelName = value;
            // Set even for "-level test", which leaves levelName equal to its default.
            startInLevel = true;
            ++i;
        } else if (name == "-duration" || name == "-fixeddt") {
            if (!needValue("seconds"))
                return false;
            float seconds = 0.0f;
            // Zero is refused here for both switches, so the real frame time is had only by
            // leaving -fixeddt out.
            if (!ReadFloat(value, seconds))
                return bad("a number of seconds above 0");
            if (name == "-duration") {
                duration = seconds;
            } else if (seconds >= kMinFixedDt && seconds <= kMaxFixedDt) {
                fixedDt = seconds;
            } else {
                // The lower limit is quoted rounded up, so typing 0.0041667 itself passes while
                // 0.004 does not.
                return bad("a number of seconds from 0.0041667 (1/240) to 0.5, the frames the hero plays");
            }
            ++i;
        } else if (name == "-frames") {
            if (!needValue("a frame count"))
                return false;
            // The lowest value is 1 because 0 in frames stands for no cap.
            if (!ReadInt(value, frames, 1))
                return bad("a whole number above 0");
            ++i;
        } else if (name == "-results" || name == "-userdir") {
            if (!needValue("a folder"))
                return false;
            if (*value == '\0')
                return bad("a folder name");
            (name == "-results" ? resultsDir : userDir) = value;
            ++i;
        } else if (name == "-analytics") {
            if (!needValue("a URL"))
                return false;
            if (std::strncmp(value, "http://", 7) != 0 && std::strncmp(value, "https://", 8) != 0)
                return bad("an http or https URL");
            analyticsUrl = value;
            ++i;
        } else {
            // A stray word without a dash ends here too, such as one placed after -log, which
            // takes no value.
            error = "unknown switch " + name + " (--help lists them)";
            return false;
        }
    }
    // The recorder is the harness's: a run without it would record nothing.
    if (record && !harness) {
        error = "-record needs -harness";
        return false;
    }
    return true;
}
