// The enemies' packs as the data build writes them: each holds its enemy's figure and every
// animation the enemy loads, and they read back.
#include "Characters/AI/AICharacterDropship.h"
#include "Characters/AI/AICharacterSticky.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Model/ModelFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct EnemyPack {
    const char* pack;
    const char* figure;
    const char* const* animations;
    std::int32_t animationCount;
};

TEST(EnemyPacks, EachHoldsItsFigureAndEveryAnimationItsEnemyLoads)
{
    const EnemyPack packs[] = {
        {"sticky", "sticky.mdl", AICharacterSticky::kAnimationNames, AICharacterSticky::kAnimationCount},
        {"dropship", AICharacterDropship::kMeshName, AICharacterDropship::kAnimationNames,
         AICharacterDropship::kAnimationCount},
    };
    for (const EnemyPack& p : packs) {
        std::ifstream in(std::string(HX_DEMO_DATA) + "/" + p.pack + ".pak", std::ios::binary);
        std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::unique_ptr<PackFile> pack(
            PackFile::Create(image.data(), static_cast<std::uint32_t>(image.size()), PackFile::kResident, 0));
        ASSERT_NE(pack, nullptr) << p.pack;
        const auto entry = [&](const std::string& path) {
            const std::int32_t size = pack->GetFileSize(path.c_str());
            void* data = nullptr;
            if (size <= 0 || !pack->LoadFile(path.c_str(), &data, static_cast<std::uint32_t>(size), 16, 0, 0, nullptr))
                return std::vector<std::uint8_t>();
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            std::vector<std::uint8_t> copy(bytes, bytes + size);
            pack->UnloadFile(data);
            return copy;
        };

        const std::vector<std::uint8_t> model = entry(std::string(p.pack) + "/model/" + p.figure);
        Mdl::File figure;
        ASSERT_TRUE(Mdl::Parse(model.data(), model.size(), p.figure, figure)) << p.pack;
        EXPECT_GT(figure.skeletonSize, 0u) << p.pack;
        for (std::int32_t i = 0; i < p.animationCount; ++i) {
            const std::vector<std::uint8_t> bytes = entry(std::string(p.pack) + "/anim/" + p.animations[i] + ".ani");
            ASSERT_FALSE(bytes.empty()) << p.animations[i];
            const AlignedBytes block = MakeAlignedBytes(bytes.size());
            std::memcpy(block.get(), bytes.data(), bytes.size());
            EXPECT_TRUE(CheckAnimationBlock(block.get(), bytes.size())) << p.animations[i];
        }
        EXPECT_EQ(pack->GetEntryCount(), 1 + p.animationCount) << p.pack;
    }
}

} // namespace
