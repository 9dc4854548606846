/*
 * Opens the effect pack that is embedded in the program, parses each listed effect and compiles
 * its vertex and pixel programs. The pack is created from the image in memory, each file is
 * loaded, parsed, checked and unloaded in turn, and one graphics device serves them all. The
 * expected draw tags are written out here, so a changed tag or an added effect needs a matching
 * change to the table.
 */
#include "hxrender/Effect/BuiltInEffects.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxrender/Effect/KfxFile.h"
#include "platform/gpu/Backends.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

TEST(BuiltInEffects, EachParsesWholeWithItsDrawTag)
{
    const EmbeddedImage image = hxRender::GetEffectPackImage();
    auto pack = PackFile::Create(image.data, image.size, PackFile::kResident, 0);
    ASSERT_NE(pack, nullptr);
    const struct {
        const char* name;
        std::uint8_t tag;
    } effects[] = {
        {"default_particle", 4}, {"normalparticle", 4},        {"normalparticle_post", 6}, {"normalparticle_pre", 2},
        {"particle_post", 6},    {"particle_pre", 2},          {"refract_particle", 5},    {"text", 7},
        {"v_normalparticle", 4}, {"v_normalparticle_post", 6}, {"v_normalparticle_pre", 2}};
    // Ties the table to the pack: an effect that is added without a row above fails here instead
    // of going unchecked.
    EXPECT_EQ(pack->GetEntryCount(), 11);
    // Their programs compile where GL is at hand; the recording backend runs the layer's own checks.
    std::unique_ptr<hxGpu::Device> gpu = hxGpu::CreateHeadlessGlDevice(4, 4);
    if (!gpu) {
        // On a machine where CI is set, a missing OpenGL context is an error. Otherwise the test
        // would pass there without a real compiler having seen the programs.
        ASSERT_EQ(std::getenv("CI"), nullptr) << "no headless OpenGL 4.5 context, and CI is set";
        gpu = hxGpu::CreateNullDevice(4, 4);
    }
    for (const auto& e : effects) {
        const std::string path = std::string("halcyx/effect/") + e.name + ".kfx";
        const std::int32_t size = pack->GetFileSize(path.c_str());
        // Checked before the value is cast to an unsigned size, where a negative result would turn
        // into a huge one.
        ASSERT_GT(size, 0) << path;
        void* data = nullptr;
        ASSERT_TRUE(pack->LoadFile(path.c_str(), &data, static_cast<std::uint32_t>(size), 16, 0, 0, nullptr)) << path;
        Kfx::File file;
        EXPECT_TRUE(Kfx::Parse(data, static_cast<std::size_t>(size), path.c_str(), file)) << path;
        ASSERT_EQ(file.techniques.size(), 1u);
        EXPECT_EQ(file.techniques[0].tag, e.tag) << path;
        ASSERT_EQ(file.techniques[0].passes.size(), 1u);
        EXPECT_EQ(file.techniques[0].passes[0].mode, 1);
        EXPECT_EQ(file.techniques[0].passes[0].passMask, 0xFFFFFFFFu);
        EXPECT_EQ(file.parameters[0].semantic, "WORLDVIEWPROJECTION");
        const Kfx::Pass& pass = file.techniques[0].passes[0];
        std::string log;
        EXPECT_NE(gpu->CreateProgram(hxGpu::Stage::Vertex, std::string(pass.vertexCode), &log), 0u) << path << log;
        EXPECT_NE(gpu->CreateProgram(hxGpu::Stage::Fragment, std::string(pass.pixelCode), &log), 0u) << path << log;
        // Unloaded only after the last use of the pass, so the code above works whether or not the
        // parsed file refers to this buffer.
        pack->UnloadFile(data);
    }
}

} // namespace
