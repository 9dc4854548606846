#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The kit plays no sound itself: it asks a sound renderer the host installs. Every object here is
// reference counted; a new object starts with one reference, which its maker hands on.
namespace hxUiKit {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    void AddRef() { mRefs.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (mRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int GetRefCount() const { return mRefs.load(std::memory_order_relaxed); }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<int> mRefs{1};
};

// Holds one reference; Adopt takes over the reference a maker handed out.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : mObject(object) // NOLINT: a raw object gains a reference
    {
        if (mObject)
            mObject->AddRef();
    }
    static Ref Adopt(T* object)
    {
        Ref ref;
        ref.mObject = object;
        return ref;
    }
    Ref(const Ref& other) : Ref(other.mObject) {}
    Ref(Ref&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(mObject, other.mObject);
        return *this;
    }
    ~Ref()
    {
        if (mObject)
            mObject->Release();
    }
    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    T* mObject = nullptr;
};

// A sound a movie carries, or names by file.
class SoundData : public RefCounted {
public:
    enum : std::uint32_t {
        eWidthMask = 0x7,
        eWidth16 = 2,
        eStereo = 0x8,
        eCodingMask = 0x700,
        eCodingPcm = 0x100,
        eCodingMpeg = 0x200,
        eStreamed = 0x1000,
        eFile = 0x2000
    };
    std::uint32_t format = 0;
    std::uint32_t rate = 0;
    std::uint32_t startSample = 0;
    std::vector<std::uint8_t> bytes;
    std::string fileName; // with eFile

    std::uint32_t Channels() const { return format & eStereo ? 2u : 1u; }
    std::uint32_t BitsPerSample() const { return (format & eWidthMask) == eWidth16 ? 16u : 8u; }
};

// PCM made as it is asked for: a timeline's stream sound.
class PcmStreamer : public RefCounted {
public:
    // Bytes written, 0 at the end.
    virtual std::uint32_t ReadPcm(std::uint8_t* buffer, std::uint32_t size) = 0;
    virtual bool SetPosition(float seconds) = 0;
};

class SoundRenderer;
class SoundSample;

class SoundChannel : public RefCounted {
public:
    virtual SoundRenderer* GetRenderer() = 0;
    virtual SoundSample* GetSample() = 0;
    virtual void Stop() = 0;
    virtual void Pause(bool paused) = 0;
    virtual bool IsPlaying() = 0;
    virtual void SetPosition(float seconds) = 0;
    virtual float GetPosition() = 0;
    virtual void Loop(std::int32_t count, float startSeconds, float endSeconds) = 0;
    virtual float GetVolume() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetPan() = 0;
    virtual void SetPan(float pan) = 0;
};

class SoundSample : public RefCounted {
public:
    virtual SoundRenderer* GetRenderer() = 0;
    virtual bool IsDataValid() = 0;
    virtual float GetDuration() = 0;
    virtual std::uint32_t GetBytesTotal() = 0;
    virtual std::uint32_t GetBytesLoaded() = 0;
    // A new channel (one reference for the caller), or null.
    virtual SoundChannel* Play(bool paused) = 0;
};

// The makers answer a new object with one reference for the caller, or null.
class SoundRenderer : public RefCounted {
public:
    enum PcmFormat : std::uint32_t { ePcmS16 = 0, ePcmFloat = 1 };
    virtual bool GetRenderCaps(std::uint32_t* caps) = 0;
    virtual SoundSample* CreateSampleFromFile(const char* file, bool streaming) = 0;
    virtual SoundSample* CreateSampleFromData(SoundData* data) = 0;
    virtual SoundSample* CreateSampleFromStreamer(PcmStreamer*, std::uint32_t, std::uint32_t, PcmFormat)
    {
        return nullptr;
    }
    virtual SoundChannel* PlaySample(SoundSample* sample, bool paused) = 0;
    virtual float GetMasterVolume() = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // Seconds until the next call is needed.
    virtual float Update() = 0;
    virtual void Mute(bool mute) = 0;
};

// The renderer with the kit's synchronisation settings.
struct AudioState {
    Ref<SoundRenderer> renderer;
    float maxTimeDifference = 0.1f;
    std::uint32_t checkFrameInterval = 15;
    std::int32_t syncType = 2;
};

} // namespace hxUiKit
