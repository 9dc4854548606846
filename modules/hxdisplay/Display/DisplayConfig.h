#pragma once

#include "hxcore/maths/Colour.h"

#include <cstdint>

struct SDL_Window;

// What the application asks of the display: back-buffer size, presentation and a few hints.
class DisplayConfig {
public:
    DisplayConfig() = default;
    virtual void SetDefaults();
    virtual void Release() {}
    virtual ~DisplayConfig() = default;

    void SetWidth(std::uint32_t v) { mWidth = v; }
    std::uint32_t GetWidth() const { return mWidth; }
    void SetHeight(std::uint32_t v) { mHeight = v; }
    std::uint32_t GetHeight() const { return mHeight; }
    void SetDepthBits(std::int32_t v) { mDepthBits = v; }
    std::int32_t GetDepthBits() const { return mDepthBits; }
    void SetStencilBits(std::int32_t v) { mStencilBits = v; }
    std::int32_t GetStencilBits() const { return mStencilBits; }
    void SetColourBits(std::int32_t v) { mColourBits = v; }
    std::int32_t GetColourBits() const { return mColourBits; }
    void SetAlphaBits(std::int32_t v) { mAlphaBits = v; }
    std::int32_t GetAlphaBits() const { return mAlphaBits; }
    void SetMultiSample(std::int32_t v) { mMultiSample = v; }
    std::int32_t GetMultiSample() const { return mMultiSample; }
    void SetVSync(std::uint32_t v) { mVSync = v; }
    std::uint32_t GetVSync() const { return mVSync; }
    void SetWindowed(std::uint32_t v) { mWindowed = v; }
    std::uint32_t IsWindowed() const { return mWindowed; }
    void SetCompactVertices(std::int32_t v) { mCompactVertices = v; }
    std::int32_t GetCompactVertices() const { return mCompactVertices; }
    void SetClearColour(const Colour& c) { mClearColour = c; }
    const Colour* GetClearColour() const { return &mClearColour; }
    void SetLightCount(std::uint32_t v) { mLightCount = v; }
    std::uint32_t GetLightCount() const { return mLightCount; }
    // An existing window to draw into; null makes the device open its own.
    void SetWindowHandle(SDL_Window* window) { mWindowHandle = window; }
    SDL_Window* GetWindowHandle() const { return mWindowHandle; }

    // Width over height; 0 when the height is 0.
    float GetAspectRatio() const;

    void CopyFrom(const DisplayConfig& other);
    void Assign(const DisplayConfig& other);

private:
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    std::int32_t mDepthBits = 0;
    std::int32_t mStencilBits = 0;
    std::int32_t mColourBits = 0;
    std::int32_t mAlphaBits = 0;
    std::int32_t mMultiSample = 0;
    std::uint32_t mVSync = 0;
    std::int32_t mFurtherFlag = 0; // carried along; nothing reads it
    std::uint32_t mWindowed = 0;
    std::int32_t mCompactVertices = 0;
    Colour mClearColour{255, 255, 255, 255};
    std::uint32_t mLightCount = 0;
    SDL_Window* mWindowHandle = nullptr;
};

// A configuration whose clear colour is white and whose other settings wait for SetDefaults.
DisplayConfig* NewDisplayConfig();
void DeleteDisplayConfig(DisplayConfig* config);
