/*
 * Turns a text list of pool effects into PoolEffect records, and each record into the bytes of a
 * particle-effect file. ReadPoolList fills one record per line, keeping the defaults for settings
 * the line leaves out. WritePoolEffect builds an effect with a single quad emitter from such a
 * record and lets Write lay it out. Neither touches the disk.
 */
#include "tools/particles/PoolEffect.h"

#include "tools/particles/PtlWriter.h"
#include "tools/support/NumberText.h"

#include <sstream>
#include <type_traits>

namespace PtlWriter {

std::vector<uint8_t> WritePoolEffect(const PoolEffect& pool)
{
    Effect effect;
    effect.duration = pool.duration;
    effect.loopMode = pool.loopMode;
    effect.emitters.push_back(MakeEmitter(PtlFormat::kQuadEmitter, 1, pool.capacity));
    std::vector<uint8_t> bytes = Write(effect);
    // Effect has no field for the group, so the byte is set in the finished image.
    bytes[kUpdateGroupOffset] = pool.updateGroup;
    return bytes;
}

bool ReadPoolList(const std::string& text, std::vector<PoolEffect>& out, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // With no '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        PoolEffect pool;
        // Blank and comment-only lines add no record but still count towards the line number in
        // errors.
        if (!(words >> pool.file))
            continue;
        for (std::string word; words >> word;) {
            const size_t equals = word.find('=');
            const std::string key = word.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
            // Refuses a value its field cannot hold rather than cutting it: group 256 would be 0, -1 would be 255.
            const auto read = [&](auto& field) {
                // The type of `field` selects both the accepted range and the range named in the
                // error.
                if (hxTools::TryParseNumber(value, field))
                    return true;
                error = "line " + std::to_string(number) + ": " + word + " is not " +
                        hxTools::NumberRangeText<std::remove_reference_t<decltype(field)>>();
                return false;
            };
            bool ok = false;
            if (key == "duration")
                ok = read(pool.duration);
            else if (key == "loop")
                ok = read(pool.loopMode);
            else if (key == "group")
                ok = read(pool.updateGroup);
            else if (key == "capacity")
                ok = read(pool.capacity);
            else
                error = "line " + std::to_string(number) + ": cannot read \"" + word + "\"";
            // Records from earlier lines stay in `out` after a failure.
            if (!ok)
                return false;
        }
        out.push_back(pool);
    }
    return true;
}

} // namespace PtlWriter
