/*
 * Turns a blast on the ranking balls into the end of the level in two steps: OnExplosionImpact
 * hides the balls it reaches and sets mHit, and the next Update acts on that through EndLevel,
 * which clears mActive so that both stay idle until the next OnActivate. Models and animators live
 * from OnCreate to OnDestroy, while the animation resource and the hum belong to the time between
 * OnActivate and OnDeactivate. UpdateRing turns the ring time into ball positions, which place the
 * models and also serve the blast test. A ball without a model still has a position and still
 * counts as hit.
 */
#include "Objects/MapObjects/EndOfLevelGoal.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "Level/LevelState.h"
#include "Objects/Actor/ExplosionImpact.h"
#include "SaveGame/Progress.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioManager.h"
#include "hxaudio/Channel.h"
#include "hxcore/Random.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxrender/Animation/AnimationData.h"
#include "hxrender/Animation/Animator.h"
#include "hxrender/Model/Model.h"
#include "hxrender/Renderer/Viewport.h"

#include <cmath>

HX_REGISTER_CLASS(EndOfLevelGoal, Actor, "Visible")
HX_REGISTER_PROPERTIES(EndOfLevelGoal)

namespace {

constexpr const char* kBallModel = "ranking_ball.mdl";
constexpr const char* kBallAnimation = "ranking_ball_anim.ani";
constexpr int32_t kRegular = 0;
constexpr float kCycle = 2.0f;
constexpr float kSmallestRadius = 0.5f;
constexpr float kRadiusRange = 2.25f;
constexpr float kFullTurn = 6.2831855f;
constexpr uint32_t kExplosionSound = 40;
constexpr uint32_t kAllBallsSound = 41;
constexpr uint32_t kHumSound = 42;
constexpr float kMusicShare = 0.8f;

hxAudio::AudioManager& Audio() { return hxAudio::AudioManager::GetInstance(); }

} // namespace

void EndOfLevelGoal::DeclareProperties(hxGame::Serialiser<EndOfLevelGoal>& table)
{
    using T = EndOfLevelGoal;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ENUM<T>>("AnimationType", &T::AnimationType, "Regular", "none", "Regular,0,"));
    table.Add(std::make_unique<Serialise_S32<T>>("SRank_Enemies", &T::SRank_Enemies, 0, 0, 1000, "none"));
    table.Add(std::make_unique<Serialise_S32<T>>("SRank_Credits", &T::SRank_Credits, 0, 0, 1000, "none"));
}

void EndOfLevelGoal::ModelDeleter::operator()(Model* model) const
{
    model->Unload();
    DeleteModel(model);
}

// Defined here because the header only forward-declares Animator, and destroying the unique_ptr to
// it needs the full type.
EndOfLevelGoal::~EndOfLevelGoal() = default;

// Expects a time within the 2 s cycle, which UpdateRing provides; at 4 s the wave would already
// reach 2 and the radius 5.
float EndOfLevelGoal::RingRadius(float seconds)
{
    // A triangle wave between 0 and 1 and back.
    const float a = seconds > 1.0f ? std::fabs(seconds - kCycle) : seconds;
    // At 0.5 s the radius is 0.5 * 2.25 + 0.5 = 1.625; at 1.5 s, |1.5 - 2| gives the same 0.5 on
    // the way back in.
    return a * kRadiusRange + kSmallestRadius;
}

void EndOfLevelGoal::OnCreate()
{
    ClearCollisionFilter();
    CollisionShape = 0;
    CollisionWDH = Vector3(3.5f, 3.5f, 1.0f);
    Actor::OnCreate();
    DisplayDevice* device = GetLevelServices().mpDisplayDevice;
    for (Ball& ball : mBalls) {
        ball.animator = std::make_unique<Animator>();
        std::unique_ptr<Model, ModelDeleter> model(NewModel());
        // A model that fails to load is destroyed with the local pointer and the ball stays
        // without one. The animator exists either way, so OnActivate and OnDeactivate use it
        // unchecked.
        if (device != nullptr && model->Load(device, kBallModel))
            ball.model = std::move(model);
    }
}

void EndOfLevelGoal::OnDestroy()
{
    for (Ball& ball : mBalls) {
        ball.model.reset();
        ball.animator.reset();
    }
    Actor::OnDestroy();
}

void EndOfLevelGoal::OnActivate()
{
    Actor::OnActivate();
    DisplayDevice* device = GetLevelServices().mpDisplayDevice;
    for (Ball& ball : mBalls) {
        ball.animator->Initialise(device, 1);
        ball.animator->SetSkeleton(ball.model ? ball.model->GetSkeleton() : nullptr);
        // The cast gives null for a resource of another type, and Update then skips the ball's
        // animation. The random start time keeps the nine loops out of step.
        ball.animation = dynamic_cast<AnimationData*>(ResourceManager::GetInstance().Load("anim", kBallAnimation));
        if (ball.animation != nullptr)
            ball.animator->SetChannel(0, ball.animation, 1.0f, 1.0f, AnimChannel::kLoop, AnimChannel::kForward,
                                      Random::NextUnit() * ball.animation->GetDuration(), 0);
        ball.visible = ball.model ? 1 : 0;
    }
    mRingTime = 0.0f;
    mActive = 1;
    mHit = 0;
    mBallsHit = 0;
    // The balls have their places before the first update: a blast may come first.
    UpdateRing();
    const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
    mHumChannel = sounds != nullptr ? sounds->PlaySound3D(kHumSound, Position, 1) : -1;
    RemoveBodyFromWorld();
}

void EndOfLevelGoal::OnDeactivate()
{
    StopHum();
    for (Ball& ball : mBalls) {
        // One Release answers the Load in OnActivate. The pointer is cleared so that Update skips
        // the ball and a second deactivation releases nothing.
        if (ball.animation != nullptr)
            ResourceManager::GetInstance().Release(ball.animation);
        ball.animation = nullptr;
        ball.animator->Shutdown();
    }
    Actor::OnDeactivate();
}

void EndOfLevelGoal::StopHum()
{
    // Once stopped the channel is free for any other sound: it is forgotten.
    if (mHumChannel >= 0)
        Audio().StopSoundEffect(mHumChannel);
    mHumChannel = -1;
}

void EndOfLevelGoal::Update(float seconds)
{
    Actor::Update(seconds);
    if (mHumChannel >= 0)
        Audio().SetChannel3DAttributes(mHumChannel, &Position, nullptr);
    if (mActive != 0) {
        mRingTime += seconds;
        UpdateRing();
    }
    for (Ball& ball : mBalls) {
        ISkeleton* skeleton = ball.model ? ball.model->GetSkeleton() : nullptr;
        if (ball.animation == nullptr || skeleton == nullptr)
            continue;
        ball.animator->Update(seconds);
        ball.model->SetBonePalette(ball.animator->GetSkinningMatrices(), skeleton->GetJointCount());
    }
    if (mHit != 0 && mActive != 0)
        EndLevel();
}

void EndOfLevelGoal::UpdateRing()
{
    if (AnimationType != kRegular)
        return;
    // Subtracting keeps the overshoot: 2.03 s becomes 0.03 s, so the rhythm does not drift as it
    // would with a reset to 0. One subtraction is enough for frames of up to 2 s.
    if (mRingTime >= kCycle)
        mRingTime -= kCycle;
    const float radius = RingRadius(mRingTime);
    mBalls[0].position = Position;
    for (int32_t i = 1; i < kBallCount; ++i) {
        // Eighths of a turn, measured from +y because sine goes to x and cosine to y: ball 1 has
        // angle 0 and sits at +y, ball 3 has a quarter turn and sits at +x.
        const float angle = static_cast<float>(i - 1) / 8.0f * kFullTurn;
        mBalls[i].position = Position + Vector3(std::sin(angle) * radius, std::cos(angle) * radius, 0.0f);
    }
    for (Ball& ball : mBalls)
        if (ball.model)
            ball.model->SetTransform(Matrix44::MakeTranslation(ball.position));
}

void EndOfLevelGoal::EndLevel()
{
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        app->GetLevelProgress()->SetGoalsHit(mBallsHit);
    // Without a hero there is no level end to play; the goal still finishes.
    if (PlayerCharacter* player = GetPlayerCharacter())
        player->BeginEndLevel(SRank_Enemies, SRank_Credits);
    mActive = 0;
    PlayLevelSound3D(kExplosionSound, Position);
    if (mBallsHit == kBallCount)
        PlayLevelSound3D(kAllBallsSound, Position);
    StopHum();
    const LevelState* level = PlayerCharacter::GetLevelState();
    const int32_t music = level != nullptr ? level->GetMusicChannel() : -1;
    // The new volume is 0.8 of the sound effect volume, so 0.5 there gives 0.4. Without a level or
    // a music channel (-1) nothing changes.
    if (music != -1)
        if (hxAudio::Channel* channel = Audio().GetChannel(music))
            channel->SetVolume(kMusicShare * Audio().GetSoundEffectVolume());
}

void EndOfLevelGoal::Render()
{
    const LevelServices& services = GetLevelServices();
    if (services.mpRenderer == nullptr || services.mpSceneViewport == nullptr)
        return;
    for (Ball& ball : mBalls)
        if (ball.visible != 0 && ball.model)
            ball.model->Render(services.mpSceneViewport, services.mpRenderer);
}

// Replaces the actor's response: the goal takes no damage and no push.
void EndOfLevelGoal::OnExplosionImpact(const ExplosionImpact& impact)
{
    if (mActive == 0)
        return;
    // The count starts over for each explosion, and the loop tests hidden balls too, so it covers
    // the balls within reach of this one blast. A ball exactly at the radius counts.
    mBallsHit = 0;
    for (Ball& ball : mBalls)
        if (Length(ball.position - impact.GetCentre()) <= impact.GetRadius()) {
            ball.visible = 0;
            ++mBallsHit;
        }
    if (mBallsHit > 0)
        mHit = 1;
}
