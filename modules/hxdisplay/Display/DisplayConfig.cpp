/*
 * Fills a display configuration with its starting values, copies one into another and derives the
 * aspect ratio.
 */
#include "hxdisplay/Display/DisplayConfig.h"

void DisplayConfig::SetDefaults()
{
    mWidth = 1280;
    mHeight = 720;
    mDepthBits = 24;
    mStencilBits = 8;
    mColourBits = 8;
    mAlphaBits = 8;
    mMultiSample = 0;
    mVSync = 1;
    mFurtherFlag = 1;
    mWindowed = 1;
    mCompactVertices = 0;
    mClearColour = Colour(32, 32, 32, 255);
    mLightCount = 8;
    mWindowHandle = nullptr;
}

// Both sides become floats before the division, so 1280 by 720 gives about 1.78 and not the
// integer 1.
float DisplayConfig::GetAspectRatio() const
{
    return mHeight == 0 ? 0.0f : static_cast<float>(mWidth) / static_cast<float>(mHeight);
}

// The fields are listed by hand, so a new one needs a line here and in SetDefaults.
void DisplayConfig::CopyFrom(const DisplayConfig& other)
{
    mWidth = other.mWidth;
    mHeight = other.mHeight;
    mDepthBits = other.mDepthBits;
    mStencilBits = other.mStencilBits;
    mColourBits = other.mColourBits;
    mAlphaBits = other.mAlphaBits;
    mMultiSample = other.mMultiSample;
    mVSync = other.mVSync;
    mFurtherFlag = other.mFurtherFlag;
    mWindowed = other.mWindowed;
    mCompactVertices = other.mCompactVertices;
    mClearColour = other.mClearColour;
    mLightCount = other.mLightCount;
    // Only the pointer is copied; both configurations then name the same window.
    mWindowHandle = other.mWindowHandle;
}

void DisplayConfig::Assign(const DisplayConfig& other) { CopyFrom(other); }

DisplayConfig* NewDisplayConfig() { return new DisplayConfig(); }

void DeleteDisplayConfig(DisplayConfig* config) { delete config; }
