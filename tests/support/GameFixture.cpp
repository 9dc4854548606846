/*
 * Runs the game application headless inside a test, with scripted input, a fake UI kit, captured
 * log lines and a fixed frame time. StartGame brings up the whole application, and Frame then
 * steps it together with its sound output. StartLevelWorld builds on StartGame: it sets up
 * physics, camera, viewport and managers by hand and publishes them through the level services,
 * and GameFrame steps that world without the application's own update. TearDown takes down the
 * level world first, because it borrows the application's display device and physics world.
 */
#include "GameFixture.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "Level/LevelSoundTables.h"
#include "Level/Static/StaticCollisionObject.h"
#include "Managers/LevelManagers.h"
#include "Managers/ParticleManager.h"
#include "Objects/Light/Light.h"
#include "SaveGame/SaveGameManager.h"
#include "hxaudio/AudioManager.h"
#include "hxaudio/Channel.h"
#include "hxaudio/PC/PCAudioManager.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/input/InputManager.h"
#include "hxcore/platform/CommandLine.h"
#include "hxcore/string/StringManager.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsWorld.h"
#include "hxrender/Camera/OrbitCamera.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"
#include "platform/sound/System.h"
#include "platform/uikit/fake/FakeKit.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/animation/SkeletonWriter.h"
#include "tools/model/ModelWriter.h"
#include "tools/particles/PoolEffect.h"
#include "tools/sound/SoundWriter.h"

#include <cmath>
#include <cstdio>

namespace hxTest {

bool ScriptedActionMapper::IsPressed(std::uint32_t action, std::uint32_t focus) const
{
    return Answers(focus) && mPressed.contains(action);
}

// A scripted press counts as held even when no value was set for the action, and a value other
// than zero counts as held without a press.
bool ScriptedActionMapper::IsHeld(std::uint32_t action, std::uint32_t focus) const
{
    return IsPressed(action, focus) || (Answers(focus) && GetValue(action, focus) != 0.0f);
}

// An action without a scripted value reads as 0, the same as a control at rest.
float ScriptedActionMapper::GetValue(std::uint32_t action, std::uint32_t focus) const
{
    const auto found = mValues.find(action);
    return Answers(focus) && found != mValues.end() ? found->second : 0.0f;
}

void HeldKeys::Read(VirtualKeyStates& keys)
{
    // The whole table is cleared on each read, so a key taken out of the held set reads as up the
    // next time.
    keys.fill(false);
    for (std::uint8_t key : held)
        keys[key] = true;
}

void TestGameApp::VPrint(const char* format, va_list args)
{
    // Longer messages are cut to 1023 characters, so Logged cannot find text beyond that.
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    mLines.emplace_back(line);
}

void TestGameApp::CreateDevice()
{
    // The base class runs first, so that the test's directory is the root that stays. An empty
    // root leaves the base class's setting alone.
    VexaroonApp::CreateDevice();
    if (!mDataRoot.empty())
        FileManager::GetInstance().SetDeviceRoot("host", mDataRoot.c_str());
}

vxInputActionMapper* TestGameApp::CreateInputMapper()
{
    // In this mode the game's own mapper reads the scripted pad, and mpMapper is not set here.
    // Frame checks it for null for that reason.
    if (mPadInput)
        return VexaroonApp::CreateInputMapper();
    mpMapper = new ScriptedActionMapper();
    return mpMapper;
}

InputManager* TestGameApp::NewInputManager()
{
    auto keys = std::make_unique<HeldKeys>();
    // The plain pointers are taken before ownership moves to the input manager. Tests use them to
    // change the input while the game is running.
    mpKeys = keys.get();
    auto pad = std::make_unique<ScriptedPad>();
    mpPad = pad.get();
    return new PCInputManager(std::move(pad), std::move(keys));
}

std::unique_ptr<hxUiKit::Kit> TestGameApp::CreateUiKit()
{
    return mRealUiKit ? VexaroonApp::CreateUiKit() : std::make_unique<hxUiKit::FakeKit>();
}

RunOptions GameFixture::Headless()
{
    RunOptions options;
    options.headless = true;
    return options;
}

// Everything that shapes the start is set before Initialise: the command line, the stored save,
// the run options and the fixture's choices of data root, kit and input.
void GameFixture::StartGame(const RunOptions& options, std::vector<const char*> arguments, const std::string& dataRoot)
{
    // The list is a member, so the pointer array handed to the command line lasts beyond this
    // call.
    mArguments = {"vexaroon", "-headless"};
    mArguments.insert(mArguments.end(), arguments.begin(), arguments.end());
    CommandLine::GetInstance().Set(static_cast<int>(mArguments.size()), mArguments.data());
    // The save manager is shared by the whole process, so a save left by an earlier test is
    // cleared here.
    SaveGameManager::GetInstance().SetStoredSave(std::nullopt);
    app = std::make_unique<TestGameApp>();
    // A fixed frame, so that no frame waits for the clock.
    RunOptions fixed = options;
    // A frame time chosen by the caller is kept; zero means none was chosen.
    if (fixed.fixedDt == 0.0f)
        fixed.fixedDt = kFrameTime;
    app->SetRunOptions(fixed);
    // The overrides above read these members when the application calls them, so they have to be
    // in place before it starts.
    app->mDataRoot = dataRoot;
    app->mRealUiKit = mRealUiKit;
    app->mPadInput = mPadInput;
    app->Initialise();
    app->Start();
}

void GameFixture::TearDown()
{
    // A test that did not start the game has nothing to take down.
    if (!app)
        return;
    StopLevelWorld();
    app->Shutdown();
    app.reset();
}

void GameFixture::Frame(int count)
{
    const float dt = app->GetRunOptions().fixedDt;
    for (int i = 0; i < count; ++i) {
        // The result is kept for the test to look at. Zero means the frame is not rendered, but
        // input and sound below still move on.
        mLastUpdate = app->Update(dt);
        if (mLastUpdate != 0)
            app->Render();
        // Runs after both update and render, so the two see the same input within a frame.
        if (app->mpMapper != nullptr)
            app->mpMapper->EndFrame();
        // There may be no sound system, or one with another output, and then no sound is rendered
        // here. Otherwise it advances by the same time as the game: at 48 kHz a frame of 1/60 s is
        // 800 sound frames.
        hxSound::System* sound = hxAudio::PCAudioManager::GetSoundSystem();
        if (hxSound::ManualOutput* output = sound ? sound->GetManualOutput() : nullptr)
            output->Render(static_cast<std::uint32_t>(std::lround(output->Rate() * dt)));
    }
}

// Each step holds its buttons and stick for its number of frames. The pad is cleared at the end
// without running a frame, so the game sees the release in the next Frame call.
void GameFixture::Play(std::initializer_list<PadStep> steps)
{
    for (const PadStep& step : steps) {
        Pad().Set(step.buttons, step.leftX, step.leftY);
        Frame(step.frames);
    }
    Pad().Set(0);
}

bool GameFixture::Logged(const std::string& fragment) const
{
    // The text has to lie within one logged line; a message printed in two calls is not joined.
    for (const std::string& line : app->mLines)
        if (line.find(fragment) != std::string::npos)
            return true;
    return false;
}

void GameFixture::LoadStrings(std::vector<std::uint8_t> table)
{
    StringManager& strings = StringManager::GetInstance();
    // The old table is unloaded before mStrings is replaced, since it may be the one loaded from
    // there by an earlier call.
    strings.Unload(strings.GetCurrentLanguage());
    // The table is kept in a member because the string manager is given a pointer into it.
    mStrings = std::move(table);
    strings.LoadStringTableFromMemory(mStrings.data(), 0, static_cast<int>(mStrings.size()),
                                      strings.GetCurrentLanguage());
}

const char* GameFixture::CurrentState() const
{
    // Having no current state gives an empty string, so a test can compare the result without
    // checking for null.
    const VexaroonApp::AppState* state = app->GetCurrentState();
    return state ? state->GetName() : "";
}

} // namespace hxTest

namespace hxTest {

// The order matters here. The scratch directory becomes the data root of the application, the
// services are filled from what the application created, and the managers come last, when the
// services and the particle files are ready.
void GameFixture::StartLevelWorld()
{
    mLevelDir = std::make_unique<ScratchDir>();
    StartGame(Headless(), {}, mLevelDir->Name());
    app->CreatePhysicsWorld();
    LevelServices& services = GetLevelServices();
    services.mpDisplayDevice = app->GetDisplayDevice();
    // The game camera looks down -z at the room's origin from 30 units.
    OrbitCamera* camera = app->GetGameCamera();
    camera->SetPitch(0.0f);
    camera->SetYaw(0.0f);
    camera->SetTarget(0.0f, 0.0f, 0.0f);
    camera->SetDistance(kCameraDistance);
    // The returned matrix is not used. The call is made for its effect on the camera, after the
    // new pose is set and before the frustum is updated.
    camera->GetViewMatrix();
    camera->GetFrustum()->Update();
    mpSceneViewport = std::make_unique<Viewport>(app->GetDisplayDevice(), 1, kSceneLights, 512);
    mpSceneViewport->SetCamera(camera);
    services.mpSceneViewport = mpSceneViewport.get();
    services.mpGameCamera = camera;
    services.mpPhysicsWorld = static_cast<hxPhysics::PhysicsWorld*>(app->GetPhysicsWorld());
    auto clock = std::make_unique<ManualTimer>();
    // The debris manager takes ownership of the clock. This pointer lets a test move the time and
    // is good for as long as mpDebris lives.
    mpSoundClock = clock.get();
    mpDebris = std::make_unique<DebrisManager>(std::move(clock));
    mpCuller = std::make_unique<ObjectCuller>();
    services.mpDebrisManager = mpDebris.get();
    services.mpObjectCuller = mpCuller.get();
    // A file is written for each pool under the name the particle manager expects, so that loading
    // the pools does not depend on game data.
    for (std::uint32_t i = 0; i < ParticleManager::kPoolCount; ++i) {
        const char* file = ParticleManager::GetPoolFile(i);
        WriteDataFile(std::string("particlefx/") + file, PtlWriter::WritePoolEffect({file}));
    }
    LevelManagers::Create();
}

// The level's exit order: the managers go first, then debris, then the rooms.
void GameFixture::StopLevelWorld()
{
    // The directory marks whether a level world exists. It is reset at the very end, so calling
    // this twice, or without a level, does nothing.
    if (!mLevelDir)
        return;
    LevelManagers::Destroy();
    mpDebris->Clear();
    // The room is destroyed and the dead objects purged before their types are unloaded, and all
    // of it while the physics world still exists.
    Objects().DestroyObject(mRoom);
    mRoom.Reset();
    Objects().PurgeDeadObjects();
    Objects().UnloadMetaTypes();
    // The static bodies were added to the physics world, so they are freed before it is destroyed
    // below.
    mStatics.clear();
    if (mpSounds)
        mpSounds->Release();
    mpSounds.reset();
    // The services hold plain pointers to the debris manager, culler and viewport, so they are
    // cleared before those objects are freed.
    GetLevelServices() = {};
    mpDebris.reset();
    mpCuller.reset();
    mpSceneViewport.reset();
    app->DestroyPhysicsWorld();
    mLevelDir.reset();
}

void GameFixture::WriteDataFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    mLevelDir->Write(path, bytes);
}

// Files go under one fixed name, so a second call overwrites the first room's file and its handle.
// Types are optional, and are loaded first so that the room's objects can refer to them.
Room* GameFixture::LoadRoom(const hxTools::RecordFileWriter& objects, const hxTools::RecordFileWriter* types)
{
    if (types != nullptr) {
        WriteDataFile("testroom.omt", types->Bytes());
        Objects().LoadMetaTypes("testroom.omt");
    }
    WriteDataFile("testroom.hxo", objects.Bytes());
    mRoom = Objects().CreateObjectByName("Room", "testroom", 0);
    return mRoom.Get();
}

// The numbers are indices into the game's own tables of sound names and must lie within them. The
// same tone is written for each, since the tests care about which sound plays and not how it
// sounds.
void GameFixture::WriteTones(const ScratchDir& dir, const std::vector<std::uint32_t>& positional,
                             const std::vector<std::uint32_t>& plain)
{
    const std::vector<std::uint8_t> tone = ToneFile();
    for (std::uint32_t index : positional)
        dir.Write(std::string("sfx3d/") + kPositionalSoundFiles[index].mpName, tone);
    for (std::uint32_t index : plain)
        dir.Write(std::string("sfx/") + kPlainSoundFiles[index].mpName, tone);
}

void GameFixture::LoadLevelSounds(const std::vector<std::uint32_t>& positional, const std::vector<std::uint32_t>& plain)
{
    // The files must exist before Load reads them, and the sounds are published to the level
    // services once they are loaded.
    WriteTones(*mLevelDir, positional, plain);
    mpSounds = std::make_unique<LevelSounds>();
    mpSounds->Load(0);
    GetLevelServices().mpLevelSounds = mpSounds.get();
}

// 4800 samples at 48 kHz make a tone of 0.1 seconds.
std::vector<std::uint8_t> GameFixture::ToneFile()
{
    return hxTools::MakeSoundFile(hxTools::SoundFileKind::Effect,
                                  hxTools::MakeWav(hxTools::ToPcm16(hxTools::Tone(440.0f, 4800, 1, 48000)), 1, 48000));
}

// The smallest skinned model the tests need: one mesh of three vertices and a root joint with one
// child. The joint count is given separately and has to agree with the two joints of the skeleton.
std::vector<std::uint8_t> GameFixture::TwoJointModel()
{
    ModelWriter::Model source;
    source.materials = {{"default.kfx", {}}};
    source.meshes.resize(1);
    source.meshes[0].vertices.resize(3);
    hxTools::SkeletonSource joints;
    joints.joints.resize(2);
    joints.joints[0].name = "root";
    joints.joints[1].name = "tip";
    joints.joints[1].parent = 0;
    source.skeleton = hxTools::WriteSkeleton(joints);
    source.jointCount = 2;
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ModelWriter::Write(source, bytes, error)) << error;
    return bytes;
}

// One translation key at zero keeps the pose still, while the duration still makes the clip take
// the given time to play.
std::vector<std::uint8_t> GameFixture::StillAnimation(float seconds)
{
    hxTools::AnimSource source;
    source.frameCount = 1;
    source.duration = seconds;
    hxTools::AnimChannelSource channel;
    channel.kind = AnimKind::Translation;
    channel.samples.push_back(Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    source.channels.push_back(channel);
    return hxTools::WriteAnimation(source);
}

std::pair<int, float> GameFixture::PositionalSoundChannel(std::uint32_t index) const
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return SoundChannel(sounds != nullptr ? sounds->GetSound3D(index) : nullptr);
}

std::pair<int, float> GameFixture::PlainSoundChannel(std::uint32_t index) const
{
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    return SoundChannel(sounds != nullptr ? sounds->GetSound(index) : nullptr);
}

// Gives the first channel that is playing the sound, with its volume freed of the general effects
// volume: 0.4 on the channel at an effects volume of 0.8 gives 0.5. A null sound or one that is
// not playing gives -1 and 0.
std::pair<int, float> GameFixture::SoundChannel(const hxAudio::AudioResource* sound)
{
    hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
    // The manager lists how many channels play, not which: a sound may sit past that count.
    for (int channel = 0; sound != nullptr && channel < hxSound::System::kMaxChannels; ++channel)
        if (audio.GetSoundEffectOnChannel(channel) == sound && audio.IsSoundEffectPlaying(channel))
            return {channel, audio.GetChannel(channel)->GetVolume() / audio.GetSoundEffectVolume()};
    return {-1, 0.0f};
}

// The body gets the flags, group and mask that the game gives its static collision, so it collides
// as level geometry with that tag would. The fixture owns it, and the returned pointer is good
// until StopLevelWorld.
hxPhysics::PhysicsObject* GameFixture::AddStaticBox(const Vector3& centre, const Vector3& size, int tag)
{
    auto body = std::make_unique<hxPhysics::PhysicsObject>(new hxPhysics::BoxPrimitive(size), 0.0f,
                                                           hxPhysics::kKindStatic, true);
    // The body is placed before it joins the world, so it does not appear at the origin first.
    body->SetTransform(Matrix44::MakeTranslation(centre));
    body->SetTag(tag);
    body->AddToWorld(GetLevelServices().mpPhysicsWorld, StaticCollisionObject::kAxisLockFlags,
                     StaticCollisionObject::GroupOfTag(static_cast<std::uint32_t>(tag)), StaticCollisionObject::kMask,
                     0);
    mStatics.push_back(std::move(body));
    return mStatics.back().get();
}

// Steps the level by hand: player, objects, physics, then culling and drawing, so that what is
// drawn reflects the movement of the same frame. The result is the fragment count of the last
// frame, or 0 when no frame is run.
std::uint32_t GameFixture::GameFrame(int count, float dt)
{
    std::uint32_t fragments = 0;
    for (int i = 0; i < count; ++i) {
        // The light table is emptied before the objects update, so lights from the last frame do
        // not pile up.
        Light::ResetLightTable();
        if (PlayerCharacter* player = GetPlayerCharacter())
            player->Update(dt);
        Objects().Update(dt);
        if (hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld)
            world->Step(dt);
        mpCuller->Update();
        Renderer* renderer = app->GetRenderer();
        renderer->Begin();
        mpSceneViewport->Begin();
        Objects().Render();
        // The player is looked up again, because the updates above may have changed or removed it.
        if (PlayerCharacter* hero = GetPlayerCharacter(); hero != nullptr && hero->IsActive() && hero->IsVisible())
            hero->Render();
        // Read after the objects and the player have been drawn, so that both are in the count.
        fragments = mpSceneViewport->GetFragmentCount();
        renderer->End();
    }
    return fragments;
}

} // namespace hxTest
