/*
 * Connects objects that draw themselves with the viewports that collect their fragments.
 * DrawRenderable passes the renderer to a Renderable, which can queue fragments through
 * DrawFragment. Both draw calls take effect only between Begin and End.
 */
#pragma once

#include "hxrender/Renderer/RenderQueue.h"

#include <list>

class DisplayDevice;
class Renderable;
class Renderer;
class Viewport;
class ViewportBase;

// Anything that queues its own fragments each frame.
class Renderable {
public:
    virtual ~Renderable() = default;
    virtual void SetTransform(const Matrix44& m) = 0;
    virtual const Matrix44* GetTransform() const = 0;
    virtual void Render(ViewportBase* viewport, Renderer* renderer) = 0;
};

// The frame-level front of rendering: viewports in priority order and the fragments queued on them.
class Renderer {
public:
    explicit Renderer(DisplayDevice* device) : mDevice(device) {}
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    DisplayDevice* GetDisplayDevice() const { return mDevice; }
    Viewport* CreateViewport(std::uint8_t priority, std::uint32_t lightCount, std::uint32_t queueCapacity);
    void AddViewport(ViewportBase* viewport);
    void RemoveViewport(ViewportBase* viewport);
    const std::list<ViewportBase*>& GetViewports() const { return mViewports; }

    void Begin();
    void End();
    bool IsInFrame() const { return mInFrame != 0; }

    // Returns null outside a frame or for a custom viewport, so check the result before using it.
    const RenderQueueEntry* DrawFragment(ViewportBase* viewport, hxRender::Fragment* fragment, const Matrix44& world);
    void DrawRenderable(ViewportBase* viewport, Renderable* renderable);

private:
    // Runs after each addition; a priority changed later has no effect on the order until then.
    void Sort();

    DisplayDevice* mDevice;
    // Holds owned and borrowed viewports alike; each viewport's own flag tells which ones to
    // delete.
    std::list<ViewportBase*> mViewports;
    std::uint32_t mInFrame = 0;
};
