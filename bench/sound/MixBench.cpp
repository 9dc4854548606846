// One second of 32 voices through the mixer (16-bit samples, pan, volume) against a plain float sum of
// the same samples: at the output's rate, and resampled from 44.1 kHz (interpolating every frame).
// The mixer's time is printed as a multiple of the sum's.

#include "RatioReporter.h"

#include "platform/sound/System.h"
#include "tools/sound/SoundWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kVoices = 32;
constexpr int kRate = hxSound::System::kOutputRate;

// The first argument is 110 for voice 0 and 3520 for voice 31, so the voices differ. PlainSum
// reads kRate samples from each, so a voice must hold at least that many at the default rate.
std::vector<float> VoiceSamples(int voice, int rate = kRate)
{
    return hxTools::Tone(110.0f * static_cast<float>(voice + 1), rate, 1, rate, 0.02f);
}

void PlainSum(benchmark::State& state)
{
    std::vector<std::vector<float>> voices;
    for (int v = 0; v < kVoices; ++v)
        voices.push_back(VoiceSamples(v));
    std::vector<float> out(static_cast<size_t>(kRate) * 2);
    for (auto _ : state) {
        // The loop below adds to the buffer, so without this the sums would pile up from one
        // iteration to the next.
        std::fill(out.begin(), out.end(), 0.0f);
        for (const std::vector<float>& voice : voices)
            for (int i = 0; i < kRate; ++i) {
                // Frames are interleaved stereo: sample 3 goes to slots 6 and 7, at equal level on
                // both sides.
                out[2 * static_cast<size_t>(i)] += voice[static_cast<size_t>(i)];
                out[2 * static_cast<size_t>(i) + 1] += voice[static_cast<size_t>(i)];
            }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Mixer(benchmark::State& state, int sourceRate)
{
    hxSound::System system;
    system.SetOutput(hxSound::OutputType::Manual);
    system.Init(kVoices);
    // Sounds are opened on these bytes in memory. The files stay alive until after the sounds are
    // released, and their bytes do not move when the outer vector grows.
    std::vector<std::vector<uint8_t>> files;
    std::vector<hxSound::Sound*> sounds;
    for (int v = 0; v < kVoices; ++v) {
        files.push_back(hxTools::MakeWav(hxTools::ToPcm16(VoiceSamples(v, sourceRate)), 1, sourceRate));
        hxSound::CreateInfo info;
        info.length = static_cast<uint32_t>(files.back().size());
        hxSound::Sound* sound = nullptr;
        system.CreateSound(reinterpret_cast<const char*>(files.back().data()),
                           hxSound::OpenMemory | hxSound::LoopNormal, &info, &sound);
        sounds.push_back(sound);
        hxSound::Channel* channel = nullptr;
        system.PlaySound(-1, sound, false, &channel);
        // Spreads the voices from left to right: voice 0 gets -1, voice 16 gets 0 and voice 31
        // gets 0.9375.
        channel->SetPan(static_cast<float>(v) / kVoices * 2.0f - 1.0f);
    }
    std::vector<float> out;
    for (auto _ : state) {
        // Renders one second of frames, the same amount PlainSum adds up.
        system.GetManualOutput()->Render(kRate, &out);
        benchmark::DoNotOptimize(out.data());
    }
    for (hxSound::Sound* sound : sounds)
        sound->Release();
}

BENCHMARK(PlainSum)->Name("Mix32Voices/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mixer, mixer, kRate)->Name("Mix32Voices/mixer")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mixer, resampled, 44100)->Name("Mix32Voices/resampled")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
