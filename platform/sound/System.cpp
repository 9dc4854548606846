/*
 * Configures and starts the sound system, creates sounds, assigns them to channels and runs the
 * per-frame update. Output settings are accepted only until Init has built the mixer, the channels
 * and the output; a non-null mOutput is the mark of a running system, which PlaySound and Update
 * require. CreateSound prepares a sample or stream and hands it to mSounds, and PlaySound puts it
 * on a channel. Update then keeps streams fed, collects the mixer's reports and delivers sync
 * callbacks after dropping the lock.
 */
#include "platform/sound/System.h"

#include <algorithm>
#include <cstdio>

namespace hxSound {

namespace {

constexpr size_t kSpanCapacity = 1024;

} // namespace

// One listener exists from the start, so 3D sounds can be placed even if Set3DNumListeners is
// never called.
System::System() : mMaster(*this), mListeners(1) {}

System::~System()
{
    // The output goes first: the sound card's thread mixes through this object.
    mOutput.reset();
    for (std::unique_ptr<Sound>& sound : mSounds) {
        // Sounds still held by their creators keep only Release.
        sound->mSystem = nullptr;
        // Gives up ownership without deleting, so the creator's pointer stays valid; mSounds is
        // left holding nulls, which its own destruction ignores.
        sound.release();
    }
}

Result System::GetVersion(uint32_t* version)
{
    *version = kVersion;
    return Ok;
}

Result System::SetOutput(OutputType type)
{
    auto lock = Lock();
    if (mOutput != nullptr)
        return ErrInvalidParam;
    mOutputType = type;
    return Ok;
}

Result System::GetOutput(OutputType* type)
{
    auto lock = Lock();
    *type = mOutputType;
    return Ok;
}

Result System::GetNumDrivers(int* count)
{
    auto lock = Lock();
    // The answer follows the chosen type, so it is available before Init. After Auto has fallen
    // back to silence the type is NoSound and the count is 0.
    switch (mOutputType) {
    case OutputType::NoSound: *count = 0; break;
    case OutputType::Manual: *count = 1; break;
    case OutputType::Auto:
    case OutputType::Sdl: *count = SdlOutput::CountDevices(); break;
    }
    return Ok;
}

Result System::GetDriverCaps(int driver, uint32_t* caps, SpeakerMode* mode)
{
    // Driver 0 always answers: without a device it is the silent one.
    int drivers = 0;
    GetNumDrivers(&drivers);
    // A count of 0 is raised to 1, so driver 0 is accepted and driver 1 refused.
    if (driver < 0 || driver >= std::max(drivers, 1))
        return ErrInvalidParam;
    *caps = CapsEmulated;
    *mode = SpeakerMode::Stereo;
    return Ok;
}

Result System::SetSpeakerMode(SpeakerMode mode)
{
    auto lock = Lock();
    if (mOutput != nullptr)
        return ErrInvalidParam;
    mSpeakerMode = mode;
    return Ok;
}

Result System::SetDSPBufferSize(uint32_t frames, int count)
{
    auto lock = Lock();
    // Refused once running because Init reads both values when it opens the device.
    if (mOutput != nullptr || frames < 64 || frames > 16384 || count < 2)
        return ErrInvalidParam;
    mBufferFrames = frames;
    mBufferCount = count;
    return Ok;
}

Result System::Init(int maxChannels)
{
    auto lock = Lock();
    // A second Init is refused, but one that failed to open its device left mOutput null and may
    // be tried again.
    if (mOutput != nullptr)
        return ErrInvalidParam;
    if (maxChannels < 1 || maxChannels > kMaxChannels)
        return ErrInvalidParam;
    // The mixer stands before a device may pull from it.
    const size_t commands = std::max<size_t>(4096, 8 * static_cast<size_t>(maxChannels));
    // The command queue grows with the channels above 512: 100 channels get the minimum of 4096
    // entries, 1024 channels get 8192.
    mMixer = std::make_unique<Mixer>(maxChannels, commands, kSpanCapacity);
    mMaster.UpdateGain();
    mChannels.clear();
    for (int i = 0; i < maxChannels; ++i)
        mChannels.push_back(std::unique_ptr<Channel>(new Channel(*this, i)));
    switch (mOutputType) {
    case OutputType::Manual: mOutput = std::make_unique<ManualOutput>(*this, kOutputRate); break;
    case OutputType::NoSound: mOutput = std::make_unique<NullOutput>(*this, kOutputRate); break;
    case OutputType::Auto:
    case OutputType::Sdl:
        std::unique_ptr<Output> device(SdlOutput::Open(*this, kOutputRate, mBufferFrames, mBufferCount));
        // An explicit request for the device fails outright and undoes the mixer and channels
        // built above, whereas Auto carries on with the silent output.
        if (device == nullptr && mOutputType == OutputType::Sdl) {
            mChannels.clear();
            mMixer.reset();
            return ErrOutputCreateBuffer;
        }
        if (device == nullptr) {
            // Recording the fallback makes GetOutput report what is really running.
            mOutputType = OutputType::NoSound;
            device = std::make_unique<NullOutput>(*this, kOutputRate);
        }
        mOutput = std::move(device);
        break;
    }
    return Ok;
}

Result System::Update()
{
    auto lock = Lock();
    if (mOutput == nullptr)
        return ErrNotReady;
    mOutput->Update();
    Feed();
    // Lets go of the plays the mixer has finished, after taking their last reports.
    for (const std::unique_ptr<Channel>& channel : mChannels)
        channel->Busy();
    TakeSpans();
    // Memory of a released sound is kept until the mixer's applied serial reaches the one noted at
    // release: an entry marked 12 stays while the mixer has applied only 11.
    FreeRetired();
    if (const uint32_t lost = mMixer->TakeLostSpans(); lost > 0)
        std::fprintf(stderr, "sound: %u reports of played frames were lost; their sync points are skipped\n", lost);
    std::vector<SyncEvent> events;
    // Swapping empties the shared list before any callback runs, so a callback that calls Update
    // itself does not deliver these events again.
    events.swap(mSyncEvents);
    // Callbacks run unlocked so that other threads may call the system meanwhile.
    lock.unlock();
    // The callback gets the sync point's index and its offset in PCM frames, both copied when the
    // event was queued. Its result is ignored.
    for (const SyncEvent& event : events)
        event.callback(event.channel, CallbackType::SyncPoint, event.point, static_cast<int>(event.offset),
                       event.callbackData);
    return Ok;
}

Result System::CreateSound(const char* nameOrData, uint32_t mode, const CreateInfo* info, Sound** sound)
{
    *sound = nullptr;
    const CreateInfo noInfo;
    const CreateInfo& facts = info != nullptr ? *info : noInfo;
    // Memory data carries no size of its own; the length has to come from the create info.
    if ((mode & OpenMemory) && info == nullptr)
        return ErrInvalidParam;

    std::unique_ptr<Sound> made(new Sound(this, mode));
    Result result = Ok;
    // A user sound that is not a stream is filled by InitUserSample and needs neither a byte
    // source nor a decoder.
    if ((mode & OpenUser) && !(mode & Mode::CreateStream)) {
        result = made->InitUserSample(facts);
    } else {
        std::unique_ptr<ByteSource> source;
        // A user stream has no bytes to open, so its decoder is created with a null source and the
        // sound itself.
        if (!(mode & OpenUser))
            result = ByteSource::Open(nameOrData, mode, facts, source);
        std::unique_ptr<Decoder> decoder;
        if (result == Ok)
            result = Decoder::Create(std::move(source), mode, facts, made.get(), decoder);
        if (result == Ok && (mode & Mode::CreateStream)) {
            // The decoder moves into the sound first, because the seek below goes through
            // mDecoder. An initial position is applied to streams only; samples ignore it.
            made->InitStream(std::move(decoder));
            uint32_t frame = 0;
            if (facts.initialSeekPosition > 0)
                result = made->ToFrames(facts.initialSeekPosition, facts.initialSeekPosType, &frame);
            if (result == Ok && frame > 0)
                result = made->mDecoder->Seek(frame);
        } else if (result == Ok) {
            result = made->InitSample(std::move(decoder));
        }
    }
    // On failure the half-made sound is destroyed here and the caller's pointer stays null.
    if (result != Ok)
        return result;
    made->mUserData = facts.userData;

    // Locking starts only now that the sound is complete, so this function does not hold up other
    // threads while it opens and decodes.
    auto lock = Lock();
    *sound = made.get();
    mSounds.push_back(std::move(made));
    return Ok;
}

Result System::CreateStream(const char* nameOrData, uint32_t mode, const CreateInfo* info, Sound** sound)
{
    return CreateSound(nameOrData, mode | Mode::CreateStream, info, sound);
}

// Larger priority numbers are less important. For a sound at 128 with busy channels at 100, 128
// and 200, the one at 200 is taken; if all were at 100 the answer is null. Equal candidates go to
// the lowest index. The caller must hold the system lock.
Channel* System::FindChannelFor(const Sound& sound)
{
    for (const std::unique_ptr<Channel>& channel : mChannels)
        if (!channel->Busy())
            return channel.get();
    Channel* victim = nullptr;
    for (const std::unique_ptr<Channel>& channel : mChannels)
        if (channel->mPriority >= sound.mDefaultPriority &&
            (victim == nullptr || channel->mPriority > victim->mPriority))
            victim = channel.get();
    return victim;
}

Result System::PlaySound(int index, Sound* sound, bool paused, Channel** channel)
{
    *channel = nullptr;
    auto lock = Lock();
    if (mOutput == nullptr)
        return ErrNotReady;
    // Only the upper bound is tested because a negative index asks for a channel to be chosen.
    if (sound == nullptr || sound->mSystem != this || index >= static_cast<int>(mChannels.size()))
        return ErrInvalidParam;
    Channel* target = index >= 0 ? mChannels[static_cast<size_t>(index)].get() : FindChannelFor(*sound);
    if (target == nullptr)
        return ErrChannelAlloc;
    // A stream has one decoder, so it plays on one channel at a time.
    if (sound->IsStream())
        for (const std::unique_ptr<Channel>& other : mChannels)
            if (other->mSound == sound)
                other->Halt();
    // A channel named by index is halted whatever its priority; the importance rule applies only
    // when the system chooses.
    target->Halt();
    target->Start(*sound, paused);
    *channel = target;
    // Start returns no result, so a channel left without a sound is how its failure is recognised.
    // The channel pointer is set even then.
    return target->mSound != nullptr ? Ok : ErrFormat;
}

Result System::GetChannel(int index, Channel** channel)
{
    auto lock = Lock();
    *channel = nullptr;
    if (index < 0 || index >= static_cast<int>(mChannels.size()))
        return ErrInvalidParam;
    *channel = mChannels[static_cast<size_t>(index)].get();
    return Ok;
}

Result System::GetChannelsPlaying(int* count)
{
    auto lock = Lock();
    *count = static_cast<int>(
        std::count_if(mChannels.begin(), mChannels.end(), [](const std::unique_ptr<Channel>& c) { return c->Busy(); }));
    return Ok;
}

// Needs no lock: the group is a member of the system, so its address stays the same and is valid
// as long as the system is.
Result System::GetMasterChannelGroup(ChannelGroup** group)
{
    *group = &mMaster;
    return Ok;
}

Result System::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (dopplerScale < 0.0f || distanceFactor <= 0.0f || rolloffScale < 0.0f)
        return ErrInvalidParam;
    auto lock = Lock();
    mSettings3D = {dopplerScale, distanceFactor, rolloffScale};
    // Channels already playing 3D sounds are recalculated with the new settings; 2D and empty
    // channels are skipped.
    UpdateMixes(true);
    return Ok;
}

Result System::Set3DNumListeners(int count)
{
    if (count < 1 || count > kMaxListeners)
        return ErrInvalidParam;
    auto lock = Lock();
    // Shrinking drops the highest-numbered listeners. Added ones start at the origin, facing +z
    // with +y up.
    mListeners.resize(static_cast<size_t>(count));
    UpdateMixes(true);
    return Ok;
}

Result System::Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity,
                                       const Vector* forward, const Vector* up)
{
    auto lock = Lock();
    if (listener < 0 || listener >= static_cast<int>(mListeners.size()))
        return ErrInvalidParam;
    Listener& target = mListeners[static_cast<size_t>(listener)];
    // A null pointer leaves that attribute as it was, so a caller can move a listener without
    // restating its orientation.
    if (position != nullptr)
        target.position = *position;
    if (velocity != nullptr)
        target.velocity = *velocity;
    if (forward != nullptr)
        target.forward = *forward;
    if (up != nullptr)
        target.up = *up;
    UpdateMixes(true);
    return Ok;
}

ManualOutput* System::GetManualOutput()
{
    // The cast holds because Init builds a ManualOutput for this type and SetOutput refuses to
    // change the type afterwards. Before Init it yields null.
    return mOutputType == OutputType::Manual ? static_cast<ManualOutput*>(mOutput.get()) : nullptr;
}

// A value outside the enumerators reaches the final return, so the answer is never null. The texts
// are literals and must not be freed.
const char* ResultString(Result result)
{
    switch (result) {
    case Ok: return "No errors.";
    case ErrFormat: return "Unsupported or corrupt sound data.";
    case ErrChannelAlloc: return "No channel is free and none may be taken.";
    case ErrNotReady: return "The sound system is not running.";
    case ErrUnsupported: return "Not supported by this sound system.";
    case ErrFileBad: return "Error loading file.";
    case ErrFileCouldNotSeek: return "Couldn't perform seek operation.";
    case ErrOutputCreateBuffer: return "Error creating hardware sound buffer.";
    case ErrInvalidParam: return "An invalid parameter was passed.";
    case ErrInvalidHandle: return "The channel or sound is no longer valid.";
    }
    return "Unknown error.";
}

} // namespace hxSound
