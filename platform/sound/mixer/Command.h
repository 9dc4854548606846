#pragma once

#include "platform/sound/SoundTypes.h"

#include <cstdint>

namespace hxSound {

class PcmRing;

// What a voice plays: a sample's PCM in memory or a stream's ring of decoded frames.
struct VoiceSource {
    const uint8_t* data = nullptr;
    uint32_t frames = 0;
    SampleFormat format = SampleFormat::None;
    int channels = 0;
    PcmRing* ring = nullptr;
};

struct LoopSettings {
    bool on = false;
    int count = 0; // -1 forever, 0 no more passes
    uint32_t start = 0;
    uint32_t end = 0; // inclusive
};

// One change from the game thread to the mixer. A command names the play it belongs to, so one
// that arrives after its channel has been given to another sound changes nothing.
struct Command {
    enum class Kind : uint8_t { Start, Stop, Seek, Pause, LoopMode, LoopCount, LoopPoints, Sync };

    Kind kind = Kind::Stop;
    bool flag = false; // Start, Pause: paused; LoopMode: on; Sync: wanted
    int channel = 0;
    uint32_t play = 0;     // the play this command belongs to
    uint32_t epoch = 0;    // Start, Seek: the position epoch they open
    uint64_t serial = 0;   // increasing; the mixer reports the last one it has applied
    uint32_t position = 0; // Start, Seek
    uint64_t flushTo = 0;  // Start, Seek of a stream: ring frames before this are stale
    VoiceSource source;    // Start
    LoopSettings loop;     // Start; LoopCount uses count, LoopPoints start and end
    bool sync = false;     // Start: report the frames played
};

// Frames from..to (inclusive) of a play were mixed; sync points among them are due.
struct PlayedSpan {
    int channel = 0;
    uint32_t epoch = 0;
    uint32_t from = 0;
    uint32_t to = 0;
};

} // namespace hxSound
