// Twenty movie views stepped and drawn per frame, against the same work done without the kit: the
// scripts' per-frame code in bare Lua and their quads sent straight to the same vertex list. The
// ratio printed at the end is the kit's cost as a multiple of that baseline (goal: at most 2).
// Also one view of 9000 clips stepped against ten views of 900: a step's cost follows the clips, so
// the ratio stays near 1.

#include "RatioReporter.h"
#include "platform/uikit/kit/KitSupport.h"
#include "platform/uikit/kit/MovieData.h"
#include "platform/uikit/lua/LuaKit.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kViews = 20;
constexpr int kRects = 10;

// The arithmetic must stay in step with kBare, or the ratio compares different work. The 10 in
// both scripts is kRects, which Baseline uses to read the items back.
constexpr const char* kMovie = R"(
    stage{frames = 30}
    local items = {}
    for i = 1, 10 do items[i] = rect(_root, "r" .. i, {x = i * 10, y = 5, width = 20, height = 10, color = 0xFF0000FF}) end
    function onEnterFrame()
        for i = 1, 10 do local r = items[i]; r._x = (r._x + 1) % 1280; r._rotation = r._rotation + 1 end
    end
)";

constexpr const char* kBare = R"(
    items = {}
    for i = 1, 10 do items[i] = {x = i * 10, y = 5, rotation = 0} end
    function step()
        for i = 1, 10 do local r = items[i]; r.x = (r.x + 1) % 1280; r.rotation = r.rotation + 1 end
    end
)";

struct Vertex {
    float x, y;
    std::uint32_t colour;
};

// Four corners of a w x h quad placed by a 2D transform.
void PushQuad(std::vector<Vertex>& out, const hxUiKit::Transform& t, float w, float h, std::uint32_t colour)
{
    // The corners go round the quad in order. With no rotation and an offset of (10, 5), a 20 by
    // 10 quad gives (10, 5), (30, 5), (30, 15) and (10, 15).
    for (const auto& [u, v] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}})
        out.push_back({t.a * u + t.c * v + t.tx, t.b * u + t.d * v + t.ty, colour});
}

// Collects what the kit draws into the same kind of vertex list Baseline fills. Images become
// white quads and text is dropped; the movie here draws rectangles, so neither affects the
// comparison.
class Quads final : public hxUiKit::Canvas {
public:
    void DrawRect(const hxUiKit::Transform& t, float w, float h, std::uint32_t rgba) override
    {
        PushQuad(vertices, t, w, h, rgba);
    }
    void DrawImage(const hxUiKit::Transform& t, float w, float h, const hxUiKit::ImageInfo&, float) override
    {
        PushQuad(vertices, t, w, h, 0xFFFFFFFFu);
    }
    void DrawText(const hxUiKit::Transform&, const char*, const char*, std::uint32_t) override {}
    bool MeasureText(const char*, const char*, float*, float*) override { return false; }
    std::vector<Vertex> vertices;
};

// Packs a script as a movie once and serves those bytes whatever name is asked for. The files it
// opens point into mBytes, so this object must outlive them.
class MovieBytes final : public hxUiKit::FileOpener {
public:
    explicit MovieBytes(std::string source)
    {
        hxUiKit::MovieData data;
        data.source = std::move(source);
        mBytes = data.Write();
    }
    std::unique_ptr<hxUiKit::File> OpenFile(const char*, std::int32_t, std::int32_t) override
    {
        return std::make_unique<hxUiKit::MemoryFile>(mBytes.data(), mBytes.size());
    }

private:
    std::vector<std::uint8_t> mBytes;
};

void Kit(benchmark::State& state)
{
    // The opener and the canvas are declared before the kit that holds their addresses, so they
    // are destroyed after it.
    MovieBytes bytes(kMovie);
    Quads quads;
    hxUiKit::LuaKit kit;
    kit.SetFileOpener(&bytes);
    kit.SetCanvas(&quads);
    std::shared_ptr<hxUiKit::MovieDef> def = kit.CreateMovie("bench.ffx", 0);
    std::vector<std::unique_ptr<hxUiKit::View>> views;
    for (int i = 0; i < kViews; ++i)
        views.push_back(def->CreateView(true));
    for (auto _ : state) {
        // Clearing keeps the capacity, so once the list has grown to its 800 vertices, later
        // iterations do not allocate for it.
        quads.vertices.clear();
        for (const auto& view : views) {
            // The step is one frame of a movie at 30 frames a second, to match the single step()
            // call per state in Baseline.
            view->Advance(1.0f / 30.0f, 0);
            view->Display();
        }
        benchmark::DoNotOptimize(quads.vertices.data());
    }
}

void Baseline(benchmark::State& state)
{
    // One Lua state per view, so each has its own items, as each view has its own clips.
    std::vector<lua_State*> states;
    for (int i = 0; i < kViews; ++i) {
        lua_State* lua = luaL_newstate();
        luaL_openlibs(lua);
        luaL_dostring(lua, kBare);
        states.push_back(lua);
    }
    std::vector<Vertex> vertices;
    for (auto _ : state) {
        vertices.clear();
        for (lua_State* lua : states) {
            lua_getglobal(lua, "step");
            lua_call(lua, 0, 0);
            lua_getglobal(lua, "items");
            for (int i = 1; i <= kRects; ++i) {
                lua_rawgeti(lua, -1, i);
                // Each push moves the item one place down the stack, hence -1, -2, -3. Afterwards
                // rotation is at -1, y at -2 and x at -3.
                lua_getfield(lua, -1, "x");
                lua_getfield(lua, -2, "y");
                lua_getfield(lua, -3, "rotation");
                const float radians = static_cast<float>(lua_tonumber(lua, -1)) * 0.0174532925f;
                const float c = std::cos(radians), s = std::sin(radians);
                // Builds a rotation from the angle in degrees: at 90 the corner (20, 0) lands 20
                // below the origin in y, with x unchanged. The size and colour repeat those in
                // kMovie.
                PushQuad(
                    vertices,
                    {c, s, -s, c, static_cast<float>(lua_tonumber(lua, -3)), static_cast<float>(lua_tonumber(lua, -2))},
                    20.0f, 10.0f, 0xFF0000FFu);
                // Drops the three fields and the item, leaving the items table on top for the next
                // turn.
                lua_pop(lua, 4);
            }
            lua_pop(lua, 1);
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    for (lua_State* lua : states)
        lua_close(lua);
}

// Views of playing clips, each stepped once an iteration.
void Clips(benchmark::State& state, int views, int clips)
{
    // The clips have two frames, so their playheads have somewhere to go at each step. No canvas
    // is set because these views are never drawn.
    MovieBytes bytes("stage{frames = 2}\nfor i = 1, " + std::to_string(clips) +
                     " do clip(_root, 'c' .. i, {frames = 2}) end");
    hxUiKit::LuaKit kit;
    kit.SetFileOpener(&bytes);
    std::shared_ptr<hxUiKit::MovieDef> def = kit.CreateMovie("clips.ffx", 0);
    std::vector<std::unique_ptr<hxUiKit::View>> stepped;
    for (int i = 0; i < views; ++i)
        stepped.push_back(def->CreateView(true));
    for (auto _ : state)
        for (const auto& view : stepped)
            view->Advance(1.0f / 30.0f, 0);
}

BENCHMARK(Baseline)->Name("Views/baseline");
BENCHMARK(Kit)->Name("Views/kit");
// Both sides step 9,000 clips in total. If a step's cost grew with the square of a view's clips,
// the ratio would come out near 10 instead of 1.
BENCHMARK_CAPTURE(Clips, ten, 10, 900)->Name("Clips/baseline");
BENCHMARK_CAPTURE(Clips, one, 1, 9000)->Name("Clips/one view of 9000");

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
