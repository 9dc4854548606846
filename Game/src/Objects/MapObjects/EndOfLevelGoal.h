#pragma once

#include "Objects/Actor/Actor.h"

#include <array>
#include <cstdint>
#include <memory>

class AnimationData;
class Animator;

// Ends the level: nine animated ranking balls, one at the centre and eight on a ring that breathes
// between radius 0.5 and 2.75 every 2 s. An explosion hides the balls within its radius; in the
// next update the goal records how many one explosion took, starts the hero's level end with the
// rank totals, plays its explosion sounds, stops its hum and lowers the music. After that it
// ignores explosions. Explosions reach it through the explodable list, not through physics.
class EndOfLevelGoal : public Actor {
    HX_CLASS(EndOfLevelGoal)

public:
    static constexpr int32_t kBallCount = 9;

    static void DeclareProperties(hxGame::Serialiser<EndOfLevelGoal>& table);
    // The ring's radius at a time of its cycle.
    static float RingRadius(float seconds);

    void Update(float seconds) override;
    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnExplosionImpact(const ExplosionImpact& impact) override;

    int32_t GetSRankEnemies() const { return SRank_Enemies; }
    int32_t GetSRankCredits() const { return SRank_Credits; }
    int32_t GetBallsHit() const { return mBallsHit; }
    // Whether explosions still count: false once the level end has started.
    bool IsWaiting() const { return mActive != 0; }
    const Vector3& GetBallPosition(int32_t ball) const { return mBalls[ball].position; }
    bool IsBallVisible(int32_t ball) const { return mBalls[ball].visible != 0; }
    // Null when the ball's model did not load: the ball is never drawn.
    const Model* GetBallModel(int32_t ball) const { return mBalls[ball].model.get(); }
    int32_t GetHumChannel() const { return mHumChannel; }

protected:
    ~EndOfLevelGoal() override;

private:
    struct ModelDeleter {
        void operator()(Model* model) const;
    };
    struct Ball {
        std::unique_ptr<Model, ModelDeleter> model;
        std::unique_ptr<Animator> animator;
        AnimationData* animation = nullptr; // null: the ball stays still
        int32_t visible = 0;
        Vector3 position{0.0f, 0.0f, 0.0f};
    };

    void UpdateRing();
    void EndLevel();
    void StopHum();

    std::array<Ball, kBallCount> mBalls;
    int32_t AnimationType = 0;
    float mRingTime = 0.0f;
    int32_t mActive = 1;
    int32_t mHit = 0;
    int32_t mBallsHit = 0;
    int32_t SRank_Enemies = 0;
    int32_t SRank_Credits = 0;
    int32_t mHumChannel = -1;
};
