#include "tools/particles/PoolEffect.h"

#include "tools/particles/PtlWriter.h"

#include <sstream>

namespace PtlWriter {

std::vector<uint8_t> WritePoolEffect(const PoolEffect& pool)
{
    Effect effect;
    effect.duration = pool.duration;
    effect.loopMode = pool.loopMode;
    effect.emitters.push_back(MakeEmitter(PtlFormat::kQuadEmitter, 1, pool.capacity));
    std::vector<uint8_t> bytes = Write(effect);
    bytes[kUpdateGroupOffset] = pool.updateGroup;
    return bytes;
}

bool ReadPoolList(const std::string& text, std::vector<PoolEffect>& out, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        PoolEffect pool;
        if (!(words >> pool.file))
            continue;
        for (std::string word; words >> word;) {
            const size_t equals = word.find('=');
            const std::string key = word.substr(0, equals);
            const std::string value = equals == std::string::npos ? "" : word.substr(equals + 1);
            try {
                if (key == "duration")
                    pool.duration = std::stof(value);
                else if (key == "loop")
                    pool.loopMode = static_cast<uint32_t>(std::stoul(value));
                else if (key == "group")
                    pool.updateGroup = static_cast<uint8_t>(std::stoul(value));
                else if (key == "capacity")
                    pool.capacity = static_cast<uint32_t>(std::stoul(value));
                else
                    throw std::invalid_argument(key);
            } catch (const std::exception&) {
                error = "line " + std::to_string(number) + ": cannot read \"" + word + "\"";
                return false;
            }
        }
        out.push_back(pool);
    }
    return true;
}

} // namespace PtlWriter
