/*
 * Plays one channel into a stereo float buffer, adding to what is already there. Commands change
 * the playback state through Apply; Mix then takes the live gains and step once and goes to
 * MixSample for data in memory or to MixStream for a ring of decoded frames. Both step a 32.32
 * cursor, blend neighbouring frames and report through Passed and Publish, or through End when the
 * play runs out. Apply and Mix share plain fields, so they must stay on one thread; only the
 * atomics cross to the game thread.
 */
#include "platform/sound/mixer/Voice.h"

#include "platform/sound/mixer/PcmRing.h"
#include "platform/sound/mixer/Samples.h"

#include <algorithm>

namespace hxSound {
namespace {

// The low 32 bits of a cursor say how far it is past its frame. Scaled by the constant below,
// 0x80000000 becomes 0.5.
constexpr uint64_t kFraction = Voice::kOne - 1;
constexpr float kFractionScale = 1.0f / 4294967296.0f;

// Mixes n output frames of a sample whose cursor stays inside the data, so each frame and the one
// after it can be read without checks. A cursor on whole frames at the output's rate just adds.
template <SampleFormat F, int C>
void MixFrames(const uint8_t* __restrict data, uint64_t& cursor, uint64_t step, uint32_t n, float* __restrict out,
               float left, float right)
{
    // The sample format's scale rides on the gains.
    left *= SampleScale<F>;
    right *= SampleScale<F>;
    uint64_t at = cursor;
    // With no fraction and a step of one frame, the next frame's weight would be zero every time,
    // so leaving out the blend gives the same result.
    if (step == Voice::kOne && (at & kFraction) == 0) {
        const size_t first = static_cast<size_t>(at >> 32) * C;
        for (size_t i = 0; i < n; ++i) {
            const float l = RawSample<F>(data, first + i * C);
            // Mono data has no second sample to read, so the left one serves both sides.
            const float r = C == 2 ? RawSample<F>(data, first + i * C + 1) : l;
            out[2 * i] += l * left;
            out[2 * i + 1] += r * right;
        }
        cursor = at + (uint64_t{n} << 32);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t a = static_cast<size_t>(at >> 32) * C;
        const float t = static_cast<float>(at & kFraction) * kFractionScale;
        const float al = RawSample<F>(data, a);
        const float bl = RawSample<F>(data, a + C);
        const float ar = C == 2 ? RawSample<F>(data, a + 1) : al;
        const float br = C == 2 ? RawSample<F>(data, a + C + 1) : bl;
        out[2 * i] += (al + (bl - al) * t) * left;
        out[2 * i + 1] += (ar + (br - ar) * t) * right;
        at += step;
    }
    cursor = at;
}

using MixFramesFn = void (*)(const uint8_t*, uint64_t&, uint64_t, uint32_t, float*, float, float);

// Chosen once per MixSample call, so the loops above need no test of the format for each frame.
// Any channel count other than 2 is taken as mono.
MixFramesFn PickMixFrames(SampleFormat format, int channels)
{
    const bool stereo = channels == 2;
    switch (format) {
    case SampleFormat::Pcm8: return stereo ? MixFrames<SampleFormat::Pcm8, 2> : MixFrames<SampleFormat::Pcm8, 1>;
    case SampleFormat::Pcm16: return stereo ? MixFrames<SampleFormat::Pcm16, 2> : MixFrames<SampleFormat::Pcm16, 1>;
    case SampleFormat::PcmFloat:
        return stereo ? MixFrames<SampleFormat::PcmFloat, 2> : MixFrames<SampleFormat::PcmFloat, 1>;
    case SampleFormat::None: break;
    }
    return nullptr;
}

void ReadFrame(const VoiceSource& source, uint32_t frame, float out[2])
{
    LoadFrame(source.data, source.format, source.channels, frame, out);
}

} // namespace

// The three values are stored separately, so one mix may pair a new gain with an old step.
void Voice::SetMix(float left, float right, double step)
{
    mLeft.store(left, std::memory_order_relaxed);
    mRight.store(right, std::memory_order_relaxed);
    // The lower bound keeps the step at one unit or more, because MixSample divides by it. The
    // upper one, about 232,800 frames per output frame, keeps the conversion to an integer in
    // range.
    const double fixed = std::clamp(step * static_cast<double>(kOne), 1.0, 1e15);
    mStep.store(static_cast<uint64_t>(fixed), std::memory_order_relaxed);
}

// Start takes over the voice whatever it was playing. The other commands count only if they name
// the play now held, so a late Stop for play 7 cannot silence play 8.
void Voice::Apply(const Command& command)
{
    if (command.kind == Command::Kind::Start) {
        mChannel = command.channel;
        mPlay = command.play;
        mSource = command.source;
        mLoop = command.loop;
        mPaused = command.flag;
        mSync = command.sync;
    } else if (command.play != mPlay) {
        return;
    }
    switch (command.kind) {
    case Command::Kind::Start:
    case Command::Kind::Seek:
        // A seek may also bring back a play that has just run out.
        mActive = mSource.ring != nullptr || (mSource.data != nullptr && mSource.frames > 0);
        // Goes into the position published below, which lets the game thread tell it from one
        // published before the seek.
        mEpoch = command.epoch;
        // A stream's place is the ring's read index, moved by Consume below, so its cursor
        // restarts with no fraction. A sample's frame goes in the upper half.
        mCursor = mSource.ring != nullptr ? 0 : uint64_t{command.position} << 32;
        mSyncFrom = command.position;
        mLastFrame = command.position;
        if (mSource.ring != nullptr)
            mSource.ring->Consume(command.flushTo);
        Publish(command.position);
        break;
    case Command::Kind::Stop:
        // mEndedEpoch is left alone: a stopped play does not count as one that ran out.
        mActive = false;
        mSource = {};
        break;
    case Command::Kind::Pause: mPaused = command.flag; break;
    case Command::Kind::LoopMode: mLoop.on = command.flag; break;
    case Command::Kind::LoopCount: mLoop.count = command.loop.count; break;
    case Command::Kind::LoopPoints:
        mLoop.start = command.loop.start;
        mLoop.end = command.loop.end;
        break;
    case Command::Kind::Sync: mSync = command.flag; break;
    }
}

void Voice::Mix(float* out, uint32_t frames, float master, SpanSink& sink)
{
    if (!mActive || mPaused)
        return;
    const float left = mLeft.load(std::memory_order_relaxed) * master;
    const float right = mRight.load(std::memory_order_relaxed) * master;
    const uint64_t step = mStep.load(std::memory_order_relaxed);
    if (mSource.ring != nullptr)
        MixStream(out, frames, left, right, step, sink);
    else
        MixSample(out, frames, left, right, step, sink);
}

// Each turn of the loop wraps or ends when the cursor is past the span, mixes a run of frames
// below the last one, or blends the last frame by itself. Looping and SpanLast are asked again
// every turn, because a wrap can use up the loop count and so move the span's end.
void Voice::MixSample(float* out, uint32_t frames, float left, float right, uint64_t step, SpanSink& sink)
{
    const MixFramesFn mixFrames = PickMixFrames(mSource.format, mSource.channels);
    uint32_t done = 0;
    while (done < frames) {
        const bool looping = Looping();
        const uint32_t last = SpanLast();
        const uint32_t frame = static_cast<uint32_t>(std::min<uint64_t>(mCursor >> 32, UINT32_MAX));
        if (frame > last) {
            // Past this test the loop start is at or before the last frame, so the length below is
            // at least one frame and the remainder never divides by zero.
            if (!looping || mLoop.start > last) {
                End(last, sink);
                return;
            }
            Passed(last, sink);
            // A count of 2 wraps twice, so the loop is heard three times before the play runs on
            // to the sample's last frame. A negative count is never lowered and loops without end.
            if (mLoop.count > 0)
                --mLoop.count;
            const uint64_t length = uint64_t{last + 1 - mLoop.start} << 32;
            // The overshoot is kept so that timing stays even across the wrap, and the remainder
            // copes with a step longer than the loop. With a loop from 100 to 199, a cursor at
            // 450.25 is 250.25 past the end and lands on 150.25.
            mCursor = (uint64_t{mLoop.start} << 32) + (mCursor - (uint64_t{last + 1} << 32)) % length;
            mSyncFrom = mLoop.start;
            continue;
        }
        if (frame < last) {
            // Output frames whose cursor stays below the last frame of the span.
            const uint64_t room = ((uint64_t{last} << 32) - mCursor + step - 1) / step;
            // room is rounded up: from 8.0 to a last frame of 10 with a step of 1.5 it is 2, for
            // the cursors 8.0 and 9.5. It is at least 1 here, so the loop always moves on.
            const auto n = static_cast<uint32_t>(std::min<uint64_t>(room, frames - done));
            mixFrames(mSource.data, mCursor, step, n, out + 2 * size_t{done}, left, right);
            done += n;
            continue;
        }
        // On the last frame: it leads into the loop start, or into silence at the end.
        float a[2] = {0.0f, 0.0f};
        float b[2] = {0.0f, 0.0f};
        ReadFrame(mSource, last, a);
        if (looping)
            ReadFrame(mSource, mLoop.start, b);
        const float t = static_cast<float>(mCursor & kFraction) * kFractionScale;
        out[2 * done] += (a[0] + (b[0] - a[0]) * t) * left;
        out[2 * done + 1] += (a[1] + (b[1] - a[1]) * t) * right;
        mCursor += step;
        ++done;
    }
    // Past the span's end the next mix wraps or ends; report what was played up to here.
    const auto frame = static_cast<uint32_t>(std::min<uint64_t>(mCursor >> 32, SpanLast()));
    Passed(frame, sink);
    Publish(frame);
}

// read is a local copy of the ring's index, handed back through Consume on the way out. Position
// gives the source frame at an index and may jump where the index does not.
void Voice::MixStream(float* out, uint32_t frames, float left, float right, uint64_t step, SpanSink& sink)
{
    PcmRing& ring = *mSource.ring;
    // The end is marked after its frames are published, so it is read first.
    const uint64_t end = ring.End();
    const uint64_t written = ring.Available();
    uint64_t read = ring.ReadIndex();
    for (uint32_t done = 0; done < frames; ++done) {
        // read no longer points to a frame whose position could be asked, so the play ends at
        // mLastFrame.
        if (read >= end) {
            ring.Consume(read);
            End(mLastFrame, sink);
            return;
        }
        // Short of decoded frames: wait for the game thread rather than play on.
        const bool lastOfStream = read + 1 == end;
        // Blending needs the next frame too, except at the stream's end. With read 99 and written
        // 100 the voice waits, unless the end is also 100; the rest of the buffer then gets
        // nothing from it.
        if (read >= written || (read + 1 >= written && !lastOfStream))
            break;
        const float* a = ring.Frame(read);
        const float* b = lastOfStream ? nullptr : ring.Frame(read + 1);
        const float t = static_cast<float>(mCursor & kFraction) * kFractionScale;
        out[2 * done] += (a[0] + ((b != nullptr ? b[0] : 0.0f) - a[0]) * t) * left;
        out[2 * done + 1] += (a[1] + ((b != nullptr ? b[1] : 0.0f) - a[1]) * t) * right;
        mCursor += step;
        // A fraction of 0.75 and a step of 1.5 make 2.25, so two frames are passed and 0.25 is
        // kept. If the decoded frames give out first, the surplus stays in mCursor.
        for (; mCursor >= kOne && read < written; mCursor -= kOne) {
            const uint32_t previous = ring.Position(read);
            ++read;
            if (read < written && ring.Position(read) != previous + 1) {
                // A loop or a seek: report the run that ended.
                Passed(previous, sink);
                mSyncFrom = ring.Position(read);
            }
            mLastFrame = previous;
        }
    }
    ring.Consume(read);
    if (read < written) {
        mLastFrame = ring.Position(read);
        Passed(mLastFrame, sink);
    }
    Publish(mLastFrame);
}

// Needs a source of at least one frame, which Apply checks before it makes a sample active. The
// loop end is inclusive and held to the data: 5000 in a sample of 1000 frames gives 999.
uint32_t Voice::SpanLast() const
{
    const uint32_t last = mSource.frames - 1;
    return Looping() ? std::min(mLoop.end, last) : last;
}

// Reports mSyncFrom to last, both included, and moves on even when sync is off or the ring is
// full, so a lost span is not sent again. Nothing is pushed when last was already reported, as
// with a slow step that stays on one frame.
void Voice::Passed(uint32_t last, SpanSink& sink)
{
    if (mSync && last >= mSyncFrom && !sink.spans.Push({mChannel, mEpoch, mSyncFrom, last}))
        sink.lost.fetch_add(1, std::memory_order_relaxed);
    mSyncFrom = last + 1;
}

// The source is kept, so that a Seek can start the same play again.
void Voice::End(uint32_t last, SpanSink& sink)
{
    Passed(last, sink);
    Publish(last);
    mActive = false;
    // Stored after the final position, so a game thread that sees this epoch also sees that
    // position.
    mEndedEpoch.store(mEpoch, std::memory_order_release);
}

} // namespace hxSound
