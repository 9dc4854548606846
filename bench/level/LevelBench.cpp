// The level services against plain baselines in the same run:
// - the scene grid's update of 10,000 filed objects for a view of 5 % of the grid, moving between two
//   views, against a brute-force pass that tests every object against the view;
// - a model pool's acquire and release against loading and unloading the model;
// - loading the demo level's rooms and activating its spawn room, and one frame of the loaded level,
//   against reading the level's files (the absolute times are the ones to watch: 100 ms and 1 ms);
// - the hero's frame (its update and the physics step) running across a floor of one box 600 long,
//   against the same run on a floor 100 long; the goal is 1.0 to 1.2.
#include "BenchGame.h"
#include "RatioReporter.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelInfo.h"
#include "Level/LevelRooms.h"
#include "Level/LevelServices.h"
#include "Level/ModelCache.h"
#include "Level/ModelPoolManager.h"
#include "Level/SceneManager.h"
#include "Level/Static/StaticResources.h"
#include "Objects/MapObjects/MapObject.h"
#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/IPhysicsWorld.h"
#include "hxphysics/PhysicsWorld.h"
#include "hxrender/Model/Model.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Viewport.h"
#include "tools/effect/KfxWriter.h"
#include "tools/level/LevelCompiler.h"
#include "tools/model/ModelWriter.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 10000;

class QuietApp : public hxCore::Application {
public:
    int Start() override { return 0; }
    int Initialise() override { return 0; }
    void Shutdown() override {}
    int Update(float) override { return 0; }
    void Render() override {}
    void VPrint(const char*, va_list) override {}
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A host folder of the run's own, a recording display device with the render, texture and level
// handlers, an object manager, a physics world and a scene viewport.
class LevelWorld {
public:
    LevelWorld() : mFolder("bench_level_" + std::to_string(::getpid()))
    {
        std::filesystem::create_directories(mFolder);
        FileManager::GetInstance().SetDeviceRoot("host", mFolder.c_str());
        mDevice = std::make_unique<PCDisplayDevice>(GpuBackend::Null);
        DisplayConfig config;
        config.SetDefaults();
        mDevice->Initialise(nullptr, &config);
        RegisterRenderResourceHandlers(mDevice.get());
        RegisterTextureResourceHandler(mDevice.get());
        RegisterStaticResourceHandlers();
        hxGame::ObjectManager::Initialise(new hxGame::ObjectManager);
        mViewport = std::make_unique<Viewport>(mDevice.get(), 1, 4, 4096);
        GetLevelServices() = {mDevice.get(), mViewport.get(), nullptr, &mWorld};
        KfxWriter::Effect effect;
        KfxWriter::Pass pass;
        pass.vertexCode = "uniform mat4 WvpXf;\nuniform vec4 Tint;\nvoid main() { gl_Position = WvpXf * Tint; }\n";
        effect.techniques = {{"Main", 0, 0, {pass}}};
        std::vector<uint8_t> bytes;
        std::string error;
        KfxWriter::Write(effect, bytes, error);
        for (const char* name : {"default.kfx", "diffuse_tex.kfx", "skybox.kfx"})
            Write(std::string("effect/") + name, bytes);
    }
    ~LevelWorld()
    {
        ModelCache::Clear();
        hxGame::ObjectManager::Shutdown();
        GetLevelServices() = {};
        UnregisterStaticResourceHandlers();
        UnregisterTextureResourceHandler();
        UnregisterRenderResourceHandlers();
        mViewport.reset();
        mDevice.reset();
        FileManager::GetInstance().SetDeviceRoot("host", "");
        std::filesystem::remove_all(mFolder);
    }

    void Write(const std::string& file, const std::vector<uint8_t>& bytes) { WriteFile(mFolder + "/" + file, bytes); }
    DisplayDevice* Device() const { return mDevice.get(); }
    Viewport* Scene() const { return mViewport.get(); }

private:
    QuietApp mApp;
    std::string mFolder;
    std::unique_ptr<PCDisplayDevice> mDevice;
    std::unique_ptr<Viewport> mViewport;
    hxPhysics::PhysicsWorld mWorld{nullptr, nullptr};
};

// kObjects map objects spread over a 100 x 100 grid of 10-unit cells centred on the origin.
class FiledObjects {
public:
    FiledObjects()
    {
        mGrid.Initialise(10.0f, 100, 100, Vector3(0, 0, 0));
        for (int i = 0; i < kObjects; ++i) {
            auto* object =
                static_cast<MapObject*>(hxGame::GetObjectManager()
                                            ->CreateObject(MapObject::sClassId, static_cast<uint32_t>(i + 1), 0)
                                            .GetPointer());
            object->SetPosition(Vector3(static_cast<float>(i % 100) * 10.0f - 495.0f,
                                        static_cast<float>(i / 100) * 10.0f - 495.0f, 0.0f));
            object->SetActive(1);
            mGrid.AddObject(object);
            mObjects.push_back(object);
        }
    }
    ~FiledObjects() { mGrid.Shutdown(); }

    // Two views of 5 % of the grid's area each, far apart.
    static AABB View(int which)
    {
        const float side = 223.6f; // sqrt(0.05) x 1000
        const Vector3 centre(which ? 200.0f : -200.0f, 0.0f, 0.0f);
        return AABB(centre, side, side, 1.0f);
    }

    SceneManager mGrid;
    std::vector<MapObject*> mObjects;
};

void SceneGrid(benchmark::State& state)
{
    LevelWorld world;
    FiledObjects objects;
    int which = 0;
    for (auto _ : state)
        objects.mGrid.Update(FiledObjects::View(which ^= 1));
}

void SceneBruteForce(benchmark::State& state)
{
    LevelWorld world;
    FiledObjects objects;
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    int which = 0;
    for (auto _ : state) {
        Vector3 min, max;
        FiledObjects::View(which ^= 1).GetMinMax(min, max);
        for (MapObject* object : objects.mObjects) {
            const Vector3& p = object->GetPosition();
            manager.EnableUpdate(object->GetId(), p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y);
        }
    }
}

void WriteModel(LevelWorld& world)
{
    ModelWriter::Model model;
    model.materials = {{"default.kfx", {}}};
    ModelWriter::Mesh mesh;
    mesh.vertices.resize(36);
    model.meshes = {mesh};
    std::vector<uint8_t> bytes;
    std::string error;
    ModelWriter::Write(model, bytes, error);
    world.Write("model/crate.mdl", bytes);
    world.Write("model/default.mdl", bytes);
}

void ModelLoad(benchmark::State& state)
{
    LevelWorld world;
    WriteModel(world);
    // One held copy keeps the shared data loaded, as it is while a level runs.
    Model* held = NewModel();
    held->Load(world.Device(), "crate.mdl");
    for (auto _ : state) {
        Model* model = NewModel();
        model->Load(world.Device(), "crate.mdl");
        model->Unload();
        DeleteModel(model);
    }
    held->Unload();
    DeleteModel(held);
}

void ModelPool(benchmark::State& state)
{
    LevelWorld world;
    WriteModel(world);
    ModelPoolManager pools;
    pools.SetDisplayDevice(world.Device());
    pools.Preload("crate.mdl", 1);
    for (auto _ : state) {
        Model* model = nullptr;
        const uint64_t handle = pools.Acquire("crate.mdl", &model);
        pools.Release(handle, &model);
    }
    pools.Clear();
}

// The demo level compiled from its sources into the run's folder.
bool CompileDemo(LevelWorld& world)
{
    LevelCompiler compiler;
    std::string error;
    for (const char* name : {"types.lvl", "rodar_01.lvl"}) {
        std::ifstream in(std::string(HX_LEVEL_SOURCES) + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        if (!compiler.Read(text.str(), name, error))
            return false;
    }
    std::vector<LevelCompiler::OutputFile> files;
    if (!compiler.Build(files, error))
        return false;
    for (const LevelCompiler::OutputFile& file : files)
        world.Write(file.name, file.bytes);
    return true;
}

// The demo level's rooms made, the spawn room active; unloaded again by the destructor.
class DemoLevel {
public:
    DemoLevel()
    {
        mInfo.Load("rodar_01.inf");
        mPak = ResourceManager::GetInstance().LoadPackFile("rodar_01.pak", 1, 16, 0);
        hxGame::GetObjectManager()->LoadMetaTypes("vexaroon.omt");
        mRooms.Create(mInfo);
        mRooms.SnapshotRooms();
        const int32_t spawn = mRooms.FindSpawnRoomIndex();
        if (spawn >= 0)
            mRooms.ChangeRoom(mRooms.GetRoom(static_cast<uint32_t>(spawn)));
    }
    ~DemoLevel()
    {
        mRooms.ChangeRoom({});
        mRooms.Destroy();
        hxGame::GetObjectManager()->PurgeDeadObjects();
        hxGame::GetObjectManager()->UnloadMetaTypes();
        if (mPak != nullptr)
            ResourceManager::GetInstance().UnloadPackFile(mPak);
    }

private:
    LevelInfo mInfo;
    PackFile* mPak = nullptr;
    LevelRooms mRooms;
};

void DemoReadFiles(benchmark::State& state)
{
    LevelWorld world;
    if (!CompileDemo(world))
        state.SkipWithError("the demo level does not compile");
    FileManager& files = FileManager::GetInstance();
    for (auto _ : state)
        for (const char* name : {"rodar_01.inf", "rodar_01.pak", "rodar_01_a.pak", "rodar_01_b.pak", "vexaroon.omt"}) {
            void* buffer = nullptr;
            uint32_t size = 0;
            files.LoadFile(name, &buffer, 0, 16, 0, 0, &size);
            files.UnloadFile(&buffer);
        }
}

void DemoLoad(benchmark::State& state)
{
    LevelWorld world;
    if (!CompileDemo(world))
        state.SkipWithError("the demo level does not compile");
    for (auto _ : state) {
        DemoLevel level;
        benchmark::DoNotOptimize(&level);
    }
}

void DemoFrame(benchmark::State& state)
{
    LevelWorld world;
    if (!CompileDemo(world))
        state.SkipWithError("the demo level does not compile");
    DemoLevel level;
    hxGame::ObjectManager& manager = *hxGame::GetObjectManager();
    for (auto _ : state) {
        world.Scene()->Begin();
        manager.Update(1.0f / 60.0f);
        manager.Render();
    }
}

// The hero spawns at x -40 on a floor of one box of the given length, centred on x 0, and runs right;
// past x 40 it is put back at the start, so on both floors it runs over the same ground.
void HeroRun(benchmark::State& state, int length)
{
    const std::string level = "level test pak=test\nroom run_room pak=run_room\n"
                              "object PlayerSpawnPoint run_spawn Position=-40,1,0\ncollision run_room.col\nbox 0 -1 " +
                              std::to_string(length) + " 2\n";
    hxBench::BenchGame game(level.c_str());
    if (!game.IsReady()) {
        state.SkipWithError("no hero on the floor");
        return;
    }
    PlayerCharacter& hero = *game.Hero();
    const Vector3 start = hero.GetPosition();
    game.SetStickX(1.0f);
    game.Frame();
    for (auto _ : state) {
        if (hero.GetPosition().x > 40.0f)
            hero.SetPosition(start);
        hero.Update(hxBench::BenchGame::kFrame);
        game.World().Step(hxBench::BenchGame::kFrame);
    }
}

BENCHMARK(SceneBruteForce)->Name("SceneUpdate10000/baseline");
BENCHMARK(SceneGrid)->Name("SceneUpdate10000/scene_manager");
BENCHMARK(ModelLoad)->Name("ModelTakeAndGive/baseline");
BENCHMARK(ModelPool)->Name("ModelTakeAndGive/model_pool");
BENCHMARK(DemoReadFiles)->Name("DemoLevel/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(DemoLoad)->Name("DemoLevel/load")->Unit(benchmark::kMillisecond);
BENCHMARK(DemoFrame)->Name("DemoLevel/frame")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeroRun, floor_100, 100)->Name("HeroRun/baseline");
BENCHMARK_CAPTURE(HeroRun, floor_600, 600)->Name("HeroRun/floor_600");

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
