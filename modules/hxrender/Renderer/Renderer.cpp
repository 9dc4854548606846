/*
 * Runs the frame over a list of viewports kept in ascending priority. Begin opens the frame on
 * each viewport, the draw calls queue work while it is open, and End renders the viewports and
 * closes it. Viewports made by CreateViewport are deleted here, while added ones stay the
 * caller's.
 */
#include "hxrender/Renderer/Renderer.h"

#include "hxcore/debug/Assert.h"
#include "hxrender/Renderer/Viewport.h"

Renderer::~Renderer()
{
    for (ViewportBase* viewport : mViewports)
        if (viewport->IsOwned())
            delete viewport;
}

Viewport* Renderer::CreateViewport(std::uint8_t priority, std::uint32_t lightCount, std::uint32_t queueCapacity)
{
    auto* viewport = new Viewport(mDevice, priority, lightCount, queueCapacity);
    viewport->SetOwned(1);
    mViewports.push_back(viewport);
    Sort();
    return viewport;
}

void Renderer::AddViewport(ViewportBase* viewport)
{
    // The caller must remove the viewport before destroying it, since the list, and the destructor
    // too, still use the pointer.
    viewport->SetOwned(0);
    mViewports.push_back(viewport);
    Sort();
}

void Renderer::RemoveViewport(ViewportBase* viewport)
{
    for (auto it = mViewports.begin(); it != mViewports.end(); ++it)
        if (*it == viewport) {
            mViewports.erase(it);
            // An owned viewport is gone after this call; one not in the list is left alone.
            if (viewport->IsOwned())
                delete viewport;
            return;
        }
}

// std::list::sort is a stable merge sort: equal priorities keep the order they were added in.
void Renderer::Sort()
{
    mViewports.sort([](const ViewportBase* a, const ViewportBase* b) { return a->GetPriority() < b->GetPriority(); });
}

void Renderer::Begin()
{
    mInFrame = 1;
    for (ViewportBase* viewport : mViewports)
        viewport->Begin();
}

void Renderer::End()
{
    for (ViewportBase* viewport : mViewports)
        viewport->Render();
    // Cleared last, so the frame still counts as open while viewports render.
    mInFrame = 0;
}

const RenderQueueEntry* Renderer::DrawFragment(ViewportBase* viewport, hxRender::Fragment* fragment,
                                               const Matrix44& world)
{
    // The type must match before the cast below, which checks nothing itself.
    if (viewport->GetTypeId() != Viewport::kTypeId) {
        HX_FATAL_CHECK(false, "Cannot draw fragments on custom viewports.");
        return nullptr;
    }
    if (!mInFrame)
        return nullptr;
    return static_cast<Viewport*>(viewport)->AddFragment(fragment, world);
}

void Renderer::DrawRenderable(ViewportBase* viewport, Renderable* renderable)
{
    if (viewport->GetTypeId() != Viewport::kTypeId) {
        HX_FATAL_CHECK(false, "Cannot draw renderables on custom viewports.");
        return;
    }
    if (mInFrame)
        renderable->Render(viewport, this);
}
