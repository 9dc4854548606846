/*
 * Tests what an actor shows on screen: its model, hit flash, particle effects and attached lights,
 * along with the scene's light slots. The fixture writes a small effect file and a model that uses
 * it, and the tests load rooms whose records name that model. ShowcaseActor opens a few inherited
 * members, so tests can compare an actor's inner state with what reaches the material. Most checks
 * depend on frame counts, because flashes, effects and lights advance with each game frame.
 */
#include "ActorRecords.h"
#include "CaseName.h"
#include "GameFixture.h"

#include "Level/LevelServices.h"
#include "Managers/ParticleManager.h"
#include "Objects/Light/Light.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Model/Model.h"
#include "hxrender/Particles/ParticleFX.h"
#include "tools/effect/KfxWriter.h"
#include "tools/model/ModelWriter.h"

namespace hxTest {

// An actor that flashes for half a second, with its flash and pivot open to tests.
class ShowcaseActor : public Actor {
    HX_CLASS(ShowcaseActor)

public:
    // The duration is fixed here so that the flash test can count on 0.5 seconds per hit.
    ShowcaseActor() { mHitFlashDuration = 0.5f; }
    void SetPivotAtBase() { mModelPivotAtBase = 1; }
    float FlashTime() const { return mHitFlashTime; }
    float FlashPhase() const { return mHitFlashPhase; }
    // The index is not checked; callers must stay within the actor's state particles.
    uint32_t StateParticle(int index) const { return mStateParticles[index]; }
};

// Registration ties the class to its id, which the room records below use to ask for a
// ShowcaseActor.
HX_REGISTER_CLASS(ShowcaseActor, Actor, nullptr)

namespace {

// The actor effect: the four model parameters, techniques of tags 0 and 3.
std::vector<std::uint8_t> ActorEffect()
{
    KfxWriter::Effect effect;
    effect.parameters = {{"WvpXf", "WORLDVIEWPROJECTION", 1},
                         {"AdditiveColour", "", 1},
                         {"EmissiveBoost", "", 1},
                         {"DiffuseTintColour", "", 1},
                         {"DiffuseTint", "", 1}};
    KfxWriter::Pass pass;
    // The shader reads every uniform in its result, since a GLSL compiler may drop those that do
    // not affect the output, and the parameters could then not be found.
    pass.vertexCode = "uniform mat4 WvpXf;\nuniform vec4 AdditiveColour;\nuniform float EmissiveBoost;\n"
                      "uniform vec4 DiffuseTintColour;\nuniform float DiffuseTint;\nvoid main() { gl_Position = "
                      "WvpXf * (AdditiveColour + DiffuseTintColour * (EmissiveBoost + DiffuseTint)); }\n";
    pass.pixelCode = "void main() { hxFragColour = vec4(1.0); }\n";
    // Both techniques share one pass; only the tag differs. The flash test tells them apart by it,
    // 0 for normal drawing and 3 during a flash.
    effect.techniques = {{"Main", 0, 0, {pass}}, {"Flash", 0, 3, {pass}}};
    std::vector<std::uint8_t> bytes;
    std::string error;
    // A fatal ASSERT needs a function returning void, so a failed write is reported here and the
    // bytes are still returned.
    EXPECT_TRUE(KfxWriter::Write(effect, bytes, error)) << error;
    return bytes;
}

// A 2-unit box around its origin on the actor effect.
std::vector<std::uint8_t> BoxModel()
{
    ModelWriter::Model model;
    // The name must match the file that SetUp writes to the effect folder.
    model.materials.push_back({"actor.kfx", {}});
    ModelWriter::Mesh mesh;
    // Three corners are enough to span -1 to 1 on all three axes, which gives the box its size.
    for (const Vector3& p : {Vector3(-1, -1, -1), Vector3(1, 1, 1), Vector3(-1, 1, 1)}) {
        ModelWriter::Vertex v;
        v.position = p;
        mesh.vertices.push_back(v);
    }
    model.meshes.push_back(mesh);
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ModelWriter::Write(model, bytes, error)) << error;
    return bytes;
}

class ActorModelTest : public GameFixture {
protected:
    void SetUp() override
    {
        // The files are written once the world has started but before any test calls Load, as the
        // records refer to the model by name.
        StartLevelWorld();
        WriteDataFile("effect/actor.kfx", ActorEffect());
        WriteDataFile("model/box.mdl", BoxModel());
    }

    void Load(const RoomRecords& records)
    {
        LoadRoom(records.file);
        ActivateRoom();
    }

    // An actor with the box model and a static body, so it stays where it is placed. Tests that
    // need a falling actor use Placed directly.
    static hxTools::PropertyWriter Boxed(const char* name, float x, float y)
    {
        return Placed(name, x, y).S32("PhysicsMode", 0).Text("MeshName", "box.mdl", 64);
    }
};

TEST_F(ActorModelTest, HitFlashesPulseAndLengthen)
{
    RoomRecords records;
    records.Add(ShowcaseActor::sClassId, "flash", Boxed("flash", 0.0f, 0.0f));
    Load(records);
    auto* actor = Find<ShowcaseActor>("flash");
    ASSERT_NE(actor->GetModel(), nullptr);
    Material* material = actor->GetModel()->GetMaterial(0);
    ASSERT_NE(material, nullptr);
    // A frame without a hit sets the baseline: the normal technique, tag 0.
    GameFrame();
    EXPECT_EQ(material->mTechniqueTag, 0u);

    actor->StartHitFlash();
    GameFrame();
    EXPECT_EQ(material->mTechniqueTag, 3u);
    EXPECT_NE(material->mRenderStates, nullptr);
    ASSERT_FALSE(material->GetEntries().empty());
    // The value is -(sin(phase * 30) + 1) / 2, so a phase of 0 gives -0.5.
    EXPECT_NEAR(material->GetEntries().front().values.floats[3], -0.5f, 1e-5f) << "the pulse starts halfway";
    GameFrame();
    // Both frames since the hit have advanced the phase, although the first one was drawn with
    // phase 0.
    const float phase = 2.0f * kFrameTime;
    EXPECT_NEAR(actor->FlashPhase(), phase, 1e-6f);

    // A second hit lengthens the flash without restarting the pulse.
    actor->StartHitFlash();
    // The new 0.5 is added to the full first 0.5, although two frames have passed: the flash time
    // is the total length and the phase tells how much of it is used.
    EXPECT_NEAR(actor->FlashTime(), 1.0f, 1e-6f);
    GameFrame();
    // The frame draws with the phase it began with, so two frame times are expected here, not
    // three. With frames of 1/60 s that is sin(1), giving about -0.92.
    EXPECT_NEAR(material->GetEntries().front().values.floats[3], -(std::sin(phase * 30.0f) + 1.0f) * 0.5f, 1e-5f);
}

// One-shot effects the manager frees when they end; the next actor starting the same effect file
// is given the freed pool instance.
struct EndedEffectCase {
    const char* name;
    bool ambient; // the one-shot ambient "ParticleEffect", else the combo state marker
};

class ActorEndedEffectTest : public ActorModelTest, public ::testing::WithParamInterface<EndedEffectCase> {
protected:
    // Returns the id of the effect under test, so that both cases can share one test body.
    uint32_t EffectOf(const ShowcaseActor& actor) const
    {
        return GetParam().ambient ? actor.GetAmbientParticle() : actor.StateParticle(0);
    }
};

TEST_P(ActorEndedEffectTest, AnActorNeverTouchesTheEffectThatReusesItsEndedEffectsInstance)
{
    const bool ambient = GetParam().ambient;
    RoomRecords records;
    for (const char* name : {"a", "b"}) {
        // The actors stand 20 units apart, so an effect's x tells which of them it follows.
        hxTools::PropertyWriter properties = Placed(name, name[0] == 'a' ? 0.0f : 20.0f, 0.0f).S32("PhysicsMode", 0);
        if (ambient)
            properties.Text("ParticleEffect", "hit_01.ptl", 64).S32("ParticleEmitMode", 1);
        records.Add(ShowcaseActor::sClassId, name, properties);
    }
    Load(records);
    ParticleManager* particles = ParticleManager::Find();
    auto* a = Find<ShowcaseActor>("a");
    auto* b = Find<ShowcaseActor>("b");
    if (!ambient)
        a->SetParticleEffect(0);
    // The id is how the manager is asked for an effect; the raw pointer is kept only to recognise
    // the pool instance later.
    const uint32_t id = EffectOf(*a);
    const ParticleFX* instance = particles->GetParticleFX(id);
    ASSERT_NE(instance, nullptr);
    // The effect's length is not assumed: frames run until the id no longer finds an effect, and
    // the limit of 600 stops the test from hanging if it never ends.
    for (int frame = 0; frame < 600 && particles->GetParticleFX(id) != nullptr; ++frame)
        GameFrame();
    ASSERT_EQ(particles->GetParticleFX(id), nullptr) << "the manager freed the ended effect";

    // The ambient effect starts on activation, so b has to be switched off and on to start a new
    // one. The state marker starts on request.
    if (ambient) {
        b->SetActive(0);
        b->SetActive(1);
    } else {
        b->SetParticleEffect(0);
    }
    const uint32_t reused = EffectOf(*b);
    // Without this reuse the checks below would pass without proving anything, so the test stops
    // here if it does not happen.
    ASSERT_EQ(particles->GetParticleFX(reused), instance) << "the freed instance is handed out again";
    GameFrame();
    // This frame gives a the chance to move the instance through its old id. It would then sit
    // near x = 0 instead of b's 20, and 10 lies halfway.
    EXPECT_GT(instance->GetWorldTransform().GetTranslation().x, 10.0f) << "it stays at b";

    // Both ways in which a lets go of its effects are tried, and neither may end the one that now
    // belongs to b.
    a->SetParticleEffect(-1);
    a->SetActive(0);
    EXPECT_EQ(particles->GetParticleFX(reused), instance) << "b's effect lives on";
}

INSTANTIATE_TEST_SUITE_P(Cases, ActorEndedEffectTest,
                         ::testing::Values(EndedEffectCase{"StateMarker", false},
                                           EndedEffectCase{"OneShotAmbient", true}),
                         CaseName());

TEST_F(ActorModelTest, ModelsWithThePivotAtTheBaseSitHalfTheBodyLower)
{
    RoomRecords records;
    records.Add(ShowcaseActor::sClassId, "base", Boxed("base", 0.0f, 5.0f).Vector("CollisionWDH", 1.0f, 2.0f, 1.0f))
        .Add(ShowcaseActor::sClassId, "centre", Boxed("centre", 3.0f, 5.0f).Vector("CollisionWDH", 1.0f, 2.0f, 1.0f));
    Load(records);
    Find<ShowcaseActor>("base")->SetPivotAtBase();
    // The translation is set after the rotation is made, and setting it leaves the rotation in
    // place.
    Matrix44 body = Matrix44::MakeRotationZ(1.5707964f);
    body.SetTranslation(Vector3(0.0f, 5.0f, 0.0f));
    Find<ShowcaseActor>("base")->SetModelTransform(body);
    // Turned a quarter about z, the body's up points along -x.
    EXPECT_TRUE(
        Near(Find<ShowcaseActor>("base")->GetModel()->GetTransform()->GetTranslation(), Vector3(1.0f, 5.0f, 0.0f)));
    body.SetTranslation(Vector3(3.0f, 5.0f, 0.0f));
    Find<ShowcaseActor>("centre")->SetModelTransform(body);
    // With the same turn but without the base pivot, the model stays at the body's centre.
    EXPECT_TRUE(
        Near(Find<ShowcaseActor>("centre")->GetModel()->GetTransform()->GetTranslation(), Vector3(3.0f, 5.0f, 0.0f)));
}

TEST_F(ActorModelTest, ActorsOutOfViewAreUpdatedButNotDrawn)
{
    RoomRecords records;
    records.Add(Actor::sClassId, "seen", Boxed("seen", 0.0f, 0.0f))
        .Add(Actor::sClassId, "unseen", Placed("unseen", 300.0f, 0.0f).Text("MeshName", "box.mdl", 64));
    Load(records);
    const std::uint32_t both = GameFrame();
    // GameFrame returns how many models were drawn: of the two actors, only the one at the origin
    // counts.
    EXPECT_EQ(both, 1u);
    Find<Actor>("seen")->SetActive(0);
    EXPECT_EQ(GameFrame(), 0u);
    EXPECT_LT(Find<Actor>("unseen")->GetPosition().y, 0.0f) << "it still falls";
}

TEST_F(ActorModelTest, AttachedLightsFollowTheirActorAndAreNumberedThroughTheRun)
{
    RoomRecords records;
    records.Add(Actor::sClassId, "Crate01",
                Placed("Crate01", 0.0f, 10.0f)
                    .U32("AttachedLightType", Light::sClassId)
                    .Vector("AttachedLightOffset", 0.0f, 1.0f, 0.0f));
    // The counter is shared by all actors and outlives a room, so it is reset before activation
    // creates the first light. Otherwise the number in the name would depend on the tests run
    // earlier.
    Actor::sAttachedLightCount = 0;
    Load(records);
    Actor* crate = Find<Actor>("Crate01");
    ASSERT_NE(Find<Light>("Crate01_light_0"), nullptr);
    GameFrame(10);
    // The crate is falling, so the tolerance leaves room for the light to trail it slightly.
    EXPECT_TRUE(Near(Find<Light>("Crate01_light_0")->GetPosition(), crate->GetPosition() + Vector3(0, 1, 0), 0.2f));

    crate->SetActive(0);
    // The light is looked up only after the purge, which removes objects already marked as dead.
    Objects().PurgeDeadObjects();
    EXPECT_EQ(Find<Light>("Crate01_light_0"), nullptr);
    crate->SetActive(1);
    // The number is not reused: the same crate's next light is number 1.
    Light* second = Find<Light>("Crate01_light_1");
    ASSERT_NE(second, nullptr);

    // A light that leaves on its own is forgotten by its actor.
    second->DetachFromTarget();
    // An id of 0 means that the actor holds no light.
    EXPECT_EQ(crate->GetAttachedLight().GetId(), 0u);
}

TEST_F(ActorModelTest, LightsClaimTheSlotsInUpdateOrderKeepingOneForAnAmbient)
{
    RoomRecords records;
    // The ten point lights come before both ambient ones in the records, so they are first in line
    // for the slots.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "point" + std::to_string(i);
        records.Add(Light::sClassId, name.c_str(), Placed(name.c_str(), 0.0f, 0.0f));
    }
    // The first ambient is 5000 units away, so it is order and not distance that earns it the
    // slot.
    records.Add(Light::sClassId, "far ambient", Placed("far ambient", 5000.0f, 0.0f).S32("Type", Light::kAmbient))
        .Add(Light::sClassId, "second ambient", Placed("second ambient", 0.0f, 0.0f).S32("Type", Light::kAmbient));
    Load(records);
    GameFrame();
    EXPECT_EQ(Light::GetLightsAssigned(), kSceneLights);
    std::uint32_t ambient = 0;
    for (std::uint32_t i = 0; i < kSceneLights; ++i) {
        const LightState* slot = mpSceneViewport->GetLightState(i);
        EXPECT_EQ(slot->IsEnabled(), 1u);
        ambient += slot->GetType() == Light::kAmbient ? 1u : 0u;
    }
    // The kept slot serves one ambient only; the second finds the others taken by point lights.
    EXPECT_EQ(ambient, 1u) << "the first ambient light always gets the kept slot";
}

TEST_F(ActorModelTest, LightsBlinkBetweenTheirLevelsAndEndWithTheirLifetime)
{
    RoomRecords records;
    records
        .Add(
            Light::sClassId, "steady",
            Placed("steady", 0.0f, 0.0f).F32("MinBlinkDelay", 0.0f).F32("MaxBlinkDelay", 1.0f).F32("Attenuation", 2.0f))
        .Add(Light::sClassId, "blink",
             Placed("blink", 0.0f, 0.0f)
                 .F32("MinBlinkDelay", 0.5f)
                 .F32("MaxBlinkDelay", 0.5f)
                 .F32("MinBlinkMultiplier", 0.25f)
                 .F32("MaxBlinkMultiplier", 1.0f)
                 .F32("Attenuation", 2.0f)
                 .S32("FadeInAndOut", 0));
    Load(records);
    Light* blink = Find<Light>("blink");
    GameFrame(17); // half a period, then the first switch
    EXPECT_FLOAT_EQ(blink->GetAttenuation(), 0.5f);
    // Just over another half second brings the next switch, back to the bright level.
    GameFrame(31);
    EXPECT_FLOAT_EQ(blink->GetAttenuation(), 2.0f);
    EXPECT_FLOAT_EQ(Find<Light>("steady")->GetAttenuation(), 2.0f);

    // The lifetime counts from this call, not from the light's creation 48 frames ago. The checks
    // after 29 and 31 frames bracket its end, so rounding in the summed frame times does not
    // matter.
    Find<Light>("steady")->SetLifetime(0.5f);
    GameFrame(29);
    EXPECT_NE(Find<Light>("steady"), nullptr);
    GameFrame(2);
    EXPECT_EQ(Find<Light>("steady"), nullptr);
}

} // namespace
} // namespace hxTest
