// Feeds arbitrary bytes to the ".dem" frame reader and to the recording text it is made from.
#include "Input/RecordingText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<DemFrame> frames;
    std::string error;
    if (ReadDemFrames(data, size, frames, error)) {
        // Accepted frames are whole, in time order, and write back to the bytes they came from.
        if (frames.size() != size / kDemFrameSize)
            __builtin_trap();
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (!std::isfinite(frames[i].time) || (i > 0 && frames[i].time < frames[i - 1].time))
                __builtin_trap();
        const std::vector<std::uint8_t> written = WriteDemFrames(frames);
        for (std::size_t i = 0; i < written.size(); ++i)
            if (written[i] != data[i])
                __builtin_trap();
    }
    std::vector<DemFrame> parsed;
    ParseRecordingText(std::string(reinterpret_cast<const char*>(data), size), parsed, error);
    return 0;
}
