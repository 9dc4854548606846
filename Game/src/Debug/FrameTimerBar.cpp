/*
 * Measures time between Start and Stop and draws it as a coloured bar with a peak tail, frame
 * ticks, a name and a value. Stop adds to a running sum, and Start with newFrame set moves that
 * sum to mLast and begins again, so Render shows the last finished frame while the current one is
 * still adding up. Further Start and Stop pairs without newFrame join the same frame. The quads
 * are rewritten into the bar's own vertex buffers on each Render.
 */
#include "Debug/FrameTimerBar.h"

#include "hxcore/platform/Timer.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxcore/string/WideString.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Font/FontRenderer.h"
#include "hxrender/Renderer/Renderer.h"

#include <algorithm>
#include <cstdio>

namespace {

// One frame at 60 frames a second; the next constant is two such frames.
constexpr float kFrameMs = 16.666668f;
constexpr float kTwoFramesMs = 33.333336f;
constexpr float kAreaWidth = 1000.0f;
constexpr std::uint32_t kTickVertices = 66; // 11 quads: scale 9 draws 10 ticks
constexpr float kTickWidth = 2.0f;
constexpr float kTickHeight = 12.0f;
constexpr float kLabelDrop = 8.0f;
constexpr float kIndentWidth = 8.0f;
const Colour cWhite(255, 255, 255, 255);
const Colour cPeakGrey(127, 127, 127, 127);

float Milliseconds(std::uint64_t microseconds) { return static_cast<float>(microseconds) / 1000.0f; }

} // namespace

// The full width stands for scale frames. At scale 2 a millisecond is 30 pixels: 10 ms gives a
// green bar of 300, 20 ms a yellow one of 600, and 40 ms a red one cut from 1200 to 1000.
TimerBarShape ShapeTimerBar(std::uint64_t lastMicroseconds, std::uint64_t peakMicroseconds, std::uint32_t scale)
{
    // A scale of 0 counts as 1, which avoids dividing by zero.
    const float pixelsPerMs = kAreaWidth / (static_cast<float>(std::max(scale, 1u)) * kFrameMs);
    const float lastMs = Milliseconds(lastMicroseconds);
    const Colour colour = lastMs > kTwoFramesMs ? Colour(255, 0, 0, 255)
                          : lastMs > kFrameMs   ? Colour(255, 255, 0, 255)
                                                : Colour(0, 255, 0, 255);
    return {std::min(lastMs * pixelsPerMs, kAreaWidth),
            std::min(Milliseconds(peakMicroseconds) * pixelsPerMs, kAreaWidth), colour};
}

FrameTimerBar::FrameTimerBar(DisplayDevice* device, std::unique_ptr<Timer> timer, const char* name, std::uint32_t scale,
                             std::uint32_t indent)
    : mDevice(device), mTimer(std::move(timer)), mName(name), mScale(scale), mIndent(indent)
{
    mMaterial.mEffect = static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", "diffuse.kfx"));
    // One quad is two triangles, hence 6 vertices.
    InitFragment(mBar, 6);
    InitFragment(mPeakTail, 6);
    InitFragment(mTicks, kTickVertices);
}

FrameTimerBar::~FrameTimerBar()
{
    // The device is used here, so it must outlive the bar.
    for (hxRender::Fragment* fragment : {&mBar, &mPeakTail, &mTicks})
        mDevice->DestroyVertexBuffer(fragment->GetVertexBuffer());
    if (mMaterial.mEffect)
        ResourceManager::GetInstance().Release(mMaterial.mEffect);
}

void FrameTimerBar::InitFragment(hxRender::Fragment& fragment, std::uint32_t vertices)
{
    fragment.SetMaterial(&mMaterial);
    fragment.SetPrimitiveType(ePrimitive_TriangleList);
    fragment.SetVertexBuffer(mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(),
                                                         static_cast<std::int32_t>(vertices),
                                                         VertexBuffer::eUsageFlag_Dynamic, nullptr));
}

void FrameTimerBar::Start(bool newFrame)
{
    if (newFrame) {
        // The finished sum has to be saved before it is cleared.
        mLast = mAccumulated;
        mAccumulated = 0;
    }
    mTimer->Reset();
}

// Pair each Stop with its own Start, whose reset keeps an earlier stretch from being counted
// again.
void FrameTimerBar::Stop() { mAccumulated += mTimer->GetElapsedMicroseconds(); }

// Each quad is given as x, y, width and height.
void FrameTimerBar::WriteQuads(hxRender::Fragment& fragment, const float (*quads)[4], std::uint32_t count,
                               const Colour& colour)
{
    Vector4 c;
    colour.ToVector4(c);
    // Room for 11 quads, so count must not exceed that.
    StandardVertex vertices[kTickVertices];
    for (std::uint32_t q = 0; q < count; ++q) {
        const float x0 = quads[q][0], y0 = quads[q][1], x1 = x0 + quads[q][2], y1 = y0 + quads[q][3];
        // Two triangles that share the diagonal from (x0, y0) to (x1, y1).
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
        for (int v = 0; v < 6; ++v)
            vertices[q * 6 + v] = {{corners[v][0], corners[v][1], 0.0f, 1.0f}, {}, {c.x, c.y, c.z, c.w}, {}};
    }
    fragment.GetVertexBuffer()->SetData(vertices, 0, static_cast<std::int32_t>(count * 6));
    fragment.SetRange(0, count * 6);
}

void FrameTimerBar::Render(float x, float y, Renderer& renderer, ViewportBase* viewport, FontRenderer* text)
{
    // Updated before the shape is computed, so the peak is never shorter than the bar.
    mPeak = std::max(mPeak, mLast);
    const TimerBarShape shape = ShapeTimerBar(mLast, mPeak, mScale);
    const float start = x + kBarStart;
    const float bar[1][4] = {{start, y, shape.barLength, kBarHeight}};
    WriteQuads(mBar, bar, 1, shape.colour);
    renderer.DrawFragment(viewport, &mBar, Matrix44::Identity());
    // The tail covers only the part past the bar: a bar of 300 and a peak of 450 draw 150 pixels
    // of grey. A difference of one pixel or less is skipped, as is a peak cut to the same full
    // width.
    if (shape.peakLength > shape.barLength + 1.0f) {
        const float tail[1][4] = {{start + shape.barLength, y, shape.peakLength - shape.barLength, kBarHeight}};
        WriteQuads(mPeakTail, tail, 1, cPeakGrey);
        renderer.DrawFragment(viewport, &mPeakTail, Matrix44::Identity());
    }
    float ticks[kTickVertices / 6][4];
    // Limits the ticks because scale + 1 quads must fit the array.
    const std::uint32_t scale = std::clamp(mScale, 1u, kMaxScale);
    // Both ends get a tick: scale 2 puts them 0, 500 and 1000 pixels from the start.
    for (std::uint32_t i = 0; i <= scale; ++i) {
        const float tickX = start + static_cast<float>(i) * kAreaWidth / static_cast<float>(scale);
        ticks[i][0] = tickX;
        ticks[i][1] = y - 1.0f;
        ticks[i][2] = kTickWidth;
        ticks[i][3] = kTickHeight;
    }
    WriteQuads(mTicks, ticks, scale + 1, cWhite);
    renderer.DrawFragment(viewport, &mTicks, Matrix44::Identity());

    if (!text)
        return;
    const float labelY = y - kLabelDrop;
    const float indent = x + kIndentWidth * static_cast<float>(mIndent);
    // The name is indented from the left, 16 pixels at indent 2, and the value below is
    // right-aligned in the same strip, up to the start of the bar.
    text->AddTextString(WideString(mName), Rect(labelY + kTickHeight, indent, labelY, start), cWhite, eAlign_Left,
                        eDirection_LeftToRight, 0.0f);
    char value[32];
    // For 12345 microseconds the raw form prints 12345 and the other 12.3, in milliseconds.
    if (mRaw)
        std::snprintf(value, sizeof value, "%d ", static_cast<int>(mLast));
    else
        std::snprintf(value, sizeof value, "%.1f ", static_cast<double>(Milliseconds(mLast)));
    text->AddTextString(WideString(value), Rect(labelY + kTickHeight, x, labelY, start), cWhite, eAlign_Right,
                        eDirection_LeftToRight, 0.0f);
}
