/*
 * Checks the validation and loading of particle effect files. The first tests build a complete
 * file in memory, damage one field at a time and expect CheckParticleFile to refuse it with a
 * matching log line; another probes the limit on particle memory. The fixture tests then write
 * files to a scratch folder and load them through ParticleFX and the resource manager, both intact
 * and refused.
 */
#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleFX.h"
#include "hxrender/Particles/ParticleSystemData.h"
#include "hxrender/Particles/PtlCheck.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "tools/particles/PtlWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace F = PtlFormat;

namespace {

// Emitter bodies of the file below: lit (type 1), then mesh, then quad; then the effect's affectors.
constexpr uint32_t kLitBody = F::kHeaderSize + 4;
// An emitter record is a 4-byte type followed by its body, so the next body starts at the end of
// this one plus 4.
constexpr uint32_t kMeshBody = kLitBody + F::Lit::kSize + 4;
constexpr uint32_t kQuadBody = kMeshBody + F::Mesh::kSize + 4;
// Points at the first affector's type word, not its body, hence no 4 here and the extra 4 where a
// ramp field is addressed.
constexpr uint32_t kAffectors = kQuadBody + F::Quad::kSize;

// The kinds and order of the emitters must match the offsets above. A change here without one
// there would make the damage cases write into the wrong fields.
std::vector<uint8_t> FullEffect()
{
    PtlWriter::Effect effect;
    effect.id = 77;
    effect.duration = 2.0f;
    effect.delay = 0.5f;
    effect.loopMode = 1;

    PtlWriter::Emitter lit = PtlWriter::MakeEmitter(F::kPlaneBoundedEmitter, 1, 4);
    // Four floats per colour, so this is two keys, red and then blue.
    lit.colourKeys = {1, 0, 0, 1, 0, 0, 1, 1};
    lit.affectors.push_back(PtlWriter::MakeAffector(F::kTurbulenceAffector, 9));
    PtlWriter::TextureAnimationBlock animation;
    animation.id = 3;
    animation.keys.push_back(TextureAnimation::Key{0, 0, 0, 0.25f, 0.5f, 4, 2, 8, 0.0f, 1});
    lit.textureAnimation.push_back(animation);
    effect.emitters.push_back(lit);

    PtlWriter::Emitter mesh = PtlWriter::MakeEmitter(F::kMeshEmitter, 2, 2);
    mesh.modelNames = {"rock.mdl", "pebble.mdl"};
    effect.emitters.push_back(mesh);

    PtlWriter::Emitter quad = PtlWriter::MakeEmitter(F::kQuadEmitter, 3, 2);
    // The stored bytes cover both particles of the quad's pool, since a snapshot smaller than the
    // pool is refused.
    quad.snapshot.push_back(PtlWriter::Snapshot{3, 1, std::vector<uint8_t>(2 * F::Quad::kParticleSize, 0)});
    effect.emitters.push_back(quad);

    PtlWriter::Affector attractor = PtlWriter::MakeAffector(F::kAttractorAffector, 5);
    attractor.ramp = {0.0f, 1.0f};
    effect.affectors.push_back(attractor);
    effect.affectors.push_back(PtlWriter::MakeAffector(F::kDragAffector, 6));
    return PtlWriter::Write(effect);
}

uint32_t U32At(const std::vector<uint8_t>& bytes, uint32_t at)
{
    // Copied bytewise, since an offset in the byte vector need not be aligned for a 32-bit read.
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void SetU32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

struct BadFile {
    const char* what; // expected in the log line
    // Changes a fresh copy of the full file in place, by a field overwrite or by cutting it short.
    std::function<void(std::vector<uint8_t>&)> spoil;
};

} // namespace

TEST(PtlReaderTest, AcceptsAFileWithEveryKindOfRecord)
{
    hxTest::RecordingApp app;
    const std::vector<uint8_t> bytes = FullEffect();
    EXPECT_TRUE(CheckParticleFile(bytes.data(), bytes.size(), "full.ptl")) << app.All();
}

TEST(PtlReaderTest, RefusesFilesWhoseRecordsDoNotFit)
{
    // Several values are chosen so that 32-bit sums would wrap and look harmless. A ramp of
    // 0x40000001 floats takes 0x100000004 bytes, which cut to 32 bits is 4, and 0x10000000 colour
    // keys of 16 bytes come to 0. The checks have to refuse these sizes as well as plainly large
    // ones.
    const BadFile cases[] = {
        {"shorter than its header", [](auto& b) { b.resize(30); }},
        {"emitter record outside the file", [](auto& b) { SetU32(b, F::kEmitterOffset, uint32_t(b.size()) - 2); }},
        {"unknown emitter type", [](auto& b) { SetU32(b, F::kEmitterCount, 4); }}, // runs into an affector
        {"unknown emitter type", [](auto& b) { SetU32(b, kLitBody - 4, F::kRepulsorAffector); }},
        {"unknown affector type", [](auto& b) { SetU32(b, kAffectors + F::Affector::kFramedSize, F::kQuadEmitter); }},
        {"affector record outside the file", [](auto& b) { SetU32(b, F::kAffectorOffset, uint32_t(b.size()) - 10); }},
        {"affector ramp outside the file",
         [](auto& b) { SetU32(b, kAffectors + 4 + F::Affector::kRampOffset, 0xFFFFFFF0u); }},
        {"affector ramp outside the file",
         [](auto& b) { SetU32(b, kAffectors + 4 + F::Affector::kRampCount, 0x40000001u); }},
        {"key table outside the file", [](auto& b) { SetU32(b, kLitBody + F::Lit::kColourKeyCount, 0x10000000u); }},
        {"key table outside the file", [](auto& b) { SetU32(b, kMeshBody + F::Mesh::kRotationKeys, 0xFFFFFFFFu); }},
        {"affector records too small", [](auto& b) { SetU32(b, kLitBody + F::Lit::kAffectorBodySize, 10); }},
        {"unknown affector type",
         [](auto& b) { SetU32(b, kLitBody + U32At(b, kLitBody + F::Lit::kAffectorOffset), F::kMeshEmitter); }},
        {"affector record outside the file",
         [](auto& b) {
             // The mesh emitter was written without affectors, so its count has to be raised
             // before the bad offset matters.
             SetU32(b, kMeshBody + F::Mesh::kAffectorCount, 1);
             SetU32(b, kMeshBody + F::Mesh::kAffectorOffset, 0xFFFFFF00u);
         }},
        {"texture animation outside the file",
         [](auto& b) { SetU32(b, kLitBody + F::Lit::kTextureAnimation, 0x7FFFFFFFu); }},
        {"texture-animation keys outside the file",
         [](auto& b) {
             // Offsets stored in an emitter body count from the start of that body, so the stored
             // value is added to kLitBody to reach the block. The snapshot cases below do the same
             // with kQuadBody.
             SetU32(b, kLitBody + U32At(b, kLitBody + F::Lit::kTextureAnimation) + F::TexAnim::kKeyCount, 1000);
         }},
        {"texture name without terminator",
         [](auto& b) { std::memset(b.data() + kLitBody + F::Lit::kNormalMapName, 'a', F::Lit::kNameSize); }},
        {"texture name without terminator",
         [](auto& b) { std::memset(b.data() + kQuadBody + F::Quad::kTextureName, 'a', F::Quad::kNameSize); }},
        {"mesh emitter without model names", [](auto& b) { SetU32(b, kMeshBody + F::Mesh::kModelCount, 0); }},
        {"model name without terminator", [](auto& b) { SetU32(b, kMeshBody + F::Mesh::kModelNameStride, 4); }},
        {"model names outside the file", [](auto& b) { SetU32(b, kMeshBody + F::Mesh::kModelCount, 1u << 30); }},
        {"emitter capacity too large",
         [](auto& b) { SetU32(b, kQuadBody + F::Quad::kCapacity, kMaxParticleCapacity + 1); }},
        {"particle snapshot smaller than the pool",
         [](auto& b) {
             // 191 bytes is less than the quad's two particles need.
             SetU32(b, kQuadBody + U32At(b, kQuadBody + F::Quad::kSnapshot) + F::Snapshot::kByteSize, 191);
         }},
        {"particle snapshot data outside the file",
         [](auto& b) {
             SetU32(b, kQuadBody + U32At(b, kQuadBody + F::Quad::kSnapshot) + F::Snapshot::kDataOffset, 17);
         }},
        {"particle snapshot outside the file", [](auto& b) { SetU32(b, kQuadBody + F::Quad::kSnapshot, 0x7FFFFFF0u); }},
    };
    for (const BadFile& bad : cases) {
        // A new log and a new file per case, so neither a message nor damage from an earlier case
        // can make this one pass.
        hxTest::RecordingApp app;
        std::vector<uint8_t> bytes = FullEffect();
        bad.spoil(bytes);
        EXPECT_FALSE(CheckParticleFile(bytes.data(), bytes.size(), "bad.ptl")) << bad.what;
        // The reason is checked too, because a file refused for some other fault would not show
        // that this check works.
        EXPECT_TRUE(app.Logged("ERROR!  particle effect \"bad.ptl\" refused: " + std::string(bad.what)))
            << bad.what << "\n"
            << app.All();
    }
}

TEST(PtlReaderTest, RefusesEffectsWhosePoolsPassTheBudget)
{
    // Full emitters of one kind, then one more whose pool ends just under or just over the budget.
    const struct {
        uint32_t type;
        uint32_t particleSize;
    } kinds[] = {{F::kQuadEmitter, F::Quad::kParticleSize},
                 {F::kMeshEmitter, F::Mesh::kParticleSize},
                 {F::kSphereBoundedEmitter, F::Lit::kParticleSize}};
    for (const auto& kind : kinds) {
        // Widened to 64 bits before multiplying, so that the pool size cannot wrap.
        const uint64_t full = uint64_t{kMaxParticleCapacity} * kind.particleSize;
        const uint64_t fullCount = kMaxEffectParticleBytes / full;
        // Rounds down to what still fits. With a budget of 1000 bytes, particles of 16 and a
        // capacity of 20, a full pool is 320; three take 960, and the 40 left hold 2 particles.
        // One more would need 48 and pass the budget.
        const auto rest = static_cast<uint32_t>((kMaxEffectParticleBytes - fullCount * full) / kind.particleSize);
        for (const uint32_t extra : {0u, 1u}) {
            PtlWriter::Effect effect;
            // The bound is inclusive: indices below fullCount are the full emitters, and index
            // fullCount is the one with the remainder. That is also the record number expected in
            // the message.
            for (uint32_t i = 0; i <= fullCount; ++i)
                effect.emitters.push_back(
                    PtlWriter::MakeEmitter(kind.type, i, i < fullCount ? kMaxParticleCapacity : rest + extra));
            const std::vector<uint8_t> bytes = PtlWriter::Write(effect);
            hxTest::RecordingApp app;
            EXPECT_EQ(CheckParticleFile(bytes.data(), bytes.size(), "big.ptl"), extra == 0) << kind.type;
            // Compared with extra == 1 so that the message must appear for the file over the
            // budget and must be absent for the one that fits.
            EXPECT_EQ(app.Logged("ERROR!  particle effect \"big.ptl\" refused: particle pools larger than the effect "
                                 "allows (record " +
                                 std::to_string(fullCount) + ")"),
                      extra == 1)
                << kind.type << "\n"
                << app.All();
        }
    }
}

namespace {

// The managers are process-wide singletons: leave them as they were found.
class ParticleFileTest : public ::testing::Test {
protected:
    ParticleFileTest()
    {
        // The root and the handler have to be in place before a test calls Load. The handler's
        // name matches the folder the tests write to, particlefx.
        files.SetDeviceRoot("host", dir.Name().c_str());
        resources.RegisterHandler("particlefx", std::make_unique<ParticleFXResHandler>());
    }
    ~ParticleFileTest() override
    {
        // The manager took ownership of the handler, so unregistering is the fixture's part in its
        // cleanup. Clearing the root keeps later tests from looking in this scratch folder.
        resources.UnregisterHandler("particlefx");
        files.SetDeviceRoot("host", "");
    }

    hxTest::RecordingApp app;
    hxTest::ScratchDir dir;
    FileManager& files = FileManager::GetInstance();
    ResourceManager& resources = ResourceManager::GetInstance();
};

// Effect-wide affectors only: every record type this needs can be made here.
std::vector<uint8_t> AffectorEffect()
{
    PtlWriter::Effect effect;
    effect.id = 12;
    effect.duration = 3.0f;
    effect.loopMode = 2;
    PtlWriter::Affector attractor = PtlWriter::MakeAffector(F::kAttractorAffector, 5);
    attractor.ramp = {0.0f, 0.5f, 1.0f};
    effect.affectors.push_back(attractor);
    effect.affectors.push_back(PtlWriter::MakeAffector(F::kTurbulenceAffector, 6));
    return PtlWriter::Write(effect);
}

} // namespace

TEST_F(ParticleFileTest, LoadsTheHeaderAndAffectorsAndReloadsWithoutLeaking)
{
    dir.Write("particlefx/spark.ptl", AffectorEffect());
    ParticleFX fx;
    // The device is null here; the file has no emitters that would need one for drawing.
    ASSERT_TRUE(fx.Load(nullptr, "spark.ptl")) << app.All();
    ASSERT_TRUE(fx.Load(nullptr, "spark.ptl")); // the first load's members are freed
    EXPECT_TRUE(fx.IsLoaded());
    EXPECT_TRUE(fx.IsStopped());
    EXPECT_EQ(fx.GetId(), 12u);
    EXPECT_EQ(fx.GetDuration(), 3.0f);
    EXPECT_EQ(fx.GetLoopMode(), 2u);
    EXPECT_EQ(fx.GetEmitterCount(), 0u);
    ASSERT_EQ(fx.GetAffectorCount(), 2u);
    EXPECT_EQ(fx.GetAffector(0)->GetType(), uint32_t{F::kAttractorAffector});
    // The count and the middle value together show that the ramp was found through its offset in
    // the file.
    EXPECT_EQ(fx.GetAffector(0)->GetRampCount(), 3u);
    EXPECT_EQ(fx.GetAffector(0)->GetRampValue(1), 0.5f);
    EXPECT_TRUE(fx.GetAffector(1)->IsEnabled());
    fx.Unload();
    // Unloading also lets go of the file data, so GetData has nothing left to point at.
    EXPECT_EQ(fx.GetData(), nullptr);
}

TEST_F(ParticleFileTest, AMissingOrRefusedFileLeavesTheEffectEmptyAndStopped)
{
    std::vector<uint8_t> bad = AffectorEffect();
    // The file has two affectors but now claims three, so the check runs out of bytes at the
    // third.
    SetU32(bad, F::kAffectorCount, 3);
    dir.Write("particlefx/bad.ptl", bad);
    for (const char* name : {"bad.ptl", "absent.ptl"}) {
        ParticleFX fx;
        EXPECT_FALSE(fx.Load(nullptr, name));
        EXPECT_TRUE(fx.IsStopped());
        EXPECT_EQ(fx.GetAffectorCount(), 0u);
        EXPECT_EQ(fx.GetData(), nullptr);
        // Starting and updating after a failed load must be harmless: there are no emitters, so no
        // particles appear.
        fx.Start();
        fx.Update(0.5f);
        EXPECT_EQ(fx.GetParticleCount(), 0u);
    }
    // The fixture's log spans both loop rounds, so these lines are looked for once at the end.
    EXPECT_TRUE(app.Logged("ERROR!  particle effect \"")) << app.All();
    EXPECT_TRUE(app.Logged("refused: affector record outside the file")) << app.All();
}
