/*
 * Builds texture files in memory, loads them through the display device and checks the resulting
 * PCTexture together with the calls recorded by the null device. Solid feeds PlainDds, whose
 * output WriteTex wraps as a single texture and FlipBook as an animated one. BadFiles derives its
 * broken inputs from one good file of each sort by patching or cutting bytes. Textures that load
 * are destroyed by the test that loaded them; refused ones must leave no device object behind.
 */
#include "DisplayFixture.h"

#include "hxcore/geometry/Rect.h"
#include "hxdisplay/Texture/PC/PCTexture.h"
#include "tools/texture/TexWriter.h"

#include <cmath>
#include <cstring>

namespace hxTest {
namespace {

using Op = hxGpu::NullDevice::Op;
using hxTools::FlipBookFrame;
using hxTools::FlipBookImage;

// The value fills all four channels, alpha included.
hxTools::RgbaImage Solid(int width, int height, std::uint8_t red)
{
    return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), red)};
}

std::vector<std::uint8_t> PlainDds(int size, std::uint8_t red, bool mips = false)
{
    return hxTools::WriteDds(hxTools::FromRgba(Solid(size, size, red), hxGpu::Format::A8R8G8B8, mips));
}

class TextureTest : public NullDisplay {
protected:
    PCTexture* Load(const std::vector<std::uint8_t>& file)
    {
        // A refused file gives null, which the cast keeps. A texture that loads belongs to the
        // caller, who hands it to DestroyTexture.
        return static_cast<PCTexture*>(mDevice->LoadTextureFromMemory(file.data(), file.size()));
    }
};

TEST_F(TextureTest, SingleLevelFilesGetTheirMipChain)
{
    PCTexture* generated = Load(hxTools::WriteTex(0, PlainDds(8, 10)));
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->GetWidth(), 8);
    // 8, 4, 2 and 1 pixels wide: four levels, though the file brings only the first.
    EXPECT_EQ(generated->GetLevelCount(), 4);
    EXPECT_EQ(mGpu->Count(Op::GenerateMips), 1);

    mGpu->ClearCalls();
    PCTexture* chain = Load(hxTools::WriteTex(0, PlainDds(8, 10, true)));
    EXPECT_EQ(chain->GetLevelCount(), 4);
    // One upload for each level in the file, and nothing left to generate.
    EXPECT_EQ(mGpu->Count(Op::UpdateTexture), 4);
    EXPECT_EQ(mGpu->Count(Op::GenerateMips), 0);

    // Block-compressed images cannot be drawn into, so they keep the levels they bring.
    hxTools::DdsSource dxt{hxGpu::TextureKind::Plane, hxGpu::Format::DXT1, 8, 8, {std::vector<std::uint8_t>(32)}};
    PCTexture* compressed = Load(hxTools::WriteTex(0, hxTools::WriteDds(dxt)));
    ASSERT_NE(compressed, nullptr);
    EXPECT_EQ(compressed->GetLevelCount(), 1);
    EXPECT_EQ(compressed->GetFormat(), eTextureFormat_DXT1);
    for (Texture* t :
         {static_cast<Texture*>(generated), static_cast<Texture*>(chain), static_cast<Texture*>(compressed)}) {
        mDevice->DestroyTexture(t);
    }
}

TEST_F(TextureTest, CubeFilesUploadSixFaces)
{
    hxTools::DdsSource cube{hxGpu::TextureKind::Cube, hxGpu::Format::L8, 2, 2, {}};
    for (int face = 0; face < 6; ++face) {
        // One byte per pixel makes 4 bytes a face. Each face has a single level, so the list holds
        // the six faces in order.
        cube.levels.emplace_back(4, static_cast<std::uint8_t>(face));
    }
    PCTexture* texture = Load(hxTools::WriteTex(1, hxTools::WriteDds(cube)));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetTextureType(), eTextureType_Cube);
    EXPECT_EQ(texture->GetFormat(), eTextureFormat_L8);
    int faces = 0;
    for (const auto& call : mGpu->Calls()) {
        // Counts only uploads to level 0, so further levels would not be taken for faces.
        faces += call.op == Op::UpdateTexture && call.b == 0 ? 1 : 0;
    }
    EXPECT_EQ(faces, 6);
    // Only plain textures take data.
    mGpu->ClearCalls();
    texture->SetData(cube.levels[0].data(), 4, 0, nullptr);
    EXPECT_EQ(mGpu->Count(Op::UpdateTexture), 0);
    mDevice->DestroyTexture(texture);
}

std::vector<std::uint8_t> FlipBook(const std::vector<FlipBookFrame>& frames, int images)
{
    std::vector<FlipBookImage> list;
    for (int i = 0; i < images; ++i) {
        // Each image gets its own grey value, 0, 10, 20 and so on, and its own position in the
        // list, which the frames refer to.
        list.push_back({0, PlainDds(2, static_cast<std::uint8_t>(i * 10))});
    }
    return hxTools::WriteAnimatedTex(frames, list);
}

struct BadFile {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

std::vector<BadFile> BadFiles()
{
    const auto good = hxTools::WriteTex(0, PlainDds(4, 1));
    // Each change works on a copy, so every bad file differs from the good one in a single place.
    const auto with = [&good](std::size_t at, std::uint8_t value) {
        auto copy = good;
        copy[at] = value;
        return copy;
    };
    const auto cut = [](std::vector<std::uint8_t> bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const auto book = FlipBook({{0.1f, 0}, {0.1f, 1}}, 2);
    const auto bookWith = [&book](std::size_t at, std::uint32_t value) {
        auto copy = book;
        std::memcpy(&copy[at], &value, 4);
        return copy;
    };
    const float nan = std::nanf("");
    std::uint32_t nanBits = 0;
    // bookWith takes raw 32-bit values, so the float's bits are copied across; a plain conversion
    // would change the number.
    std::memcpy(&nanBits, &nan, 4);
    // A plain file has a 20-byte header before the DDS data. There, 4 bytes of magic, 72 to the
    // pixel format and 12 more lead to the bit count, which becomes 153. A flip-book keeps its
    // frame count at 24, its image count at 28 and, from 32, frames of 8 bytes: duration, then
    // image index. Two frames end at 48, and the first image's size is at 52. The size 0xFFFFFFF0
    // would wrap in a 32-bit sum: plus 56 it gives 40.
    return {
        {"magic", with(0, 'X')},
        {"version", with(4, 103)},
        {"platform", with(5, 2)},
        {"type", with(16, 2)},
        {"cube type over a plain image", with(16, 1)},
        {"header only", cut(good, 20)},
        {"short header", cut(good, 10)},
        {"short image", cut(good, good.size() - 1)},
        {"unknown pixel format", with(20 + 4 + 72 + 12, 0x99)},
        {"frame texture index", bookWith(32 + 4, 2)},
        {"zero duration", bookWith(32, 0)},
        {"nan duration", bookWith(32, nanBits)},
        {"no frames", bookWith(24, 0)},
        {"frame count past the end", bookWith(24, 1000000)},
        {"texture count past the end", bookWith(28, 60000)},
        {"image size past the end", bookWith(32 + 16 + 4, 0xFFFFFFF0u)},
        {"flip-book cut short", cut(book, book.size() - 3)},
    };
}

TEST_F(TextureTest, BadFilesAreRefusedWhole)
{
    for (const BadFile& bad : BadFiles()) {
        mApp.mLines.clear();
        // Comparing the object count before and after shows that a file refused halfway gives back
        // what it had created.
        const int live = mGpu->LiveObjects();
        EXPECT_EQ(Load(bad.bytes), nullptr) << bad.name;
        EXPECT_TRUE(mApp.Logged("ERROR!  Texture refused")) << bad.name;
        EXPECT_EQ(mGpu->LiveObjects(), live) << bad.name;
    }
}

TEST_F(TextureTest, FlipBookAdvancesByFrameDuration)
{
    PCTexture* texture = Load(FlipBook({{0.1f, 0}, {0.2f, 1}, {0.1f, 2}}, 3));
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->IsAnimated());
    const hxGpu::Handle first = texture->GetSurface();
    const auto frame = [texture] {
        TextureAnimationInfo info{};
        texture->GetAnimationInfo(info);
        return info.currentFrame;
    };
    // Frame 0 lasts 0.1, so 0.15 lands 0.05 into frame 1. The next step reaches 0.15 of its 0.2
    // and stays; the one after passes the end with 0.05 over. Time left over is carried into the
    // next frame.
    texture->Update(mDevice.get(), 0.15f);
    EXPECT_EQ(frame(), 1u);
    EXPECT_NE(texture->GetSurface(), first);
    texture->Update(mDevice.get(), 0.1f);
    EXPECT_EQ(frame(), 1u);
    texture->Update(mDevice.get(), 0.1f);
    EXPECT_EQ(frame(), 2u);
    texture->Update(mDevice.get(), 0.1f);
    EXPECT_EQ(frame(), 0u); // flags 1 wrap
    EXPECT_EQ(texture->GetSurface(), first);

    const std::uint32_t hold = eAnimFlag_Forward | eAnimFlag_Hold;
    ASSERT_TRUE(texture->SetAnimationProperty(eAnimProp_Flags, &hold));
    // 2.5 seconds is far more than the 0.4 of the whole book, yet with Hold the last frame stays.
    for (int i = 0; i < 10; ++i) {
        texture->Update(mDevice.get(), 0.25f);
    }
    EXPECT_EQ(frame(), 2u);

    const std::uint32_t fromEnd = eAnimFlag_Forward | eAnimFlag_StartAtEnd;
    texture->SetAnimationProperty(eAnimProp_Flags, &fromEnd);
    EXPECT_EQ(frame(), 2u);
    texture->Update(mDevice.get(), 0.1f);
    // Without Hold, running past the last frame wraps to the first again.
    EXPECT_EQ(frame(), 0u);

    const std::uint32_t far = 99;
    texture->SetAnimationProperty(eAnimProp_CurrentFrame, &far);
    // A frame number beyond the end is limited to the last frame, index 2.
    EXPECT_EQ(frame(), 2u);
    const float stopped = 0.0f;
    texture->SetAnimationProperty(eAnimProp_Speed, &stopped);
    // At speed 0 even five seconds do not move the animation.
    texture->Update(mDevice.get(), 5.0f);
    EXPECT_EQ(frame(), 2u);
    EXPECT_FALSE(texture->SetAnimationProperty(77, &far));
    mDevice->DestroyTexture(texture);
}

TEST_F(TextureTest, SetDataWritesTheRectangleGiven)
{
    Texture* texture = mDevice->CreateTexture(16, 8, 1, eTextureFormat_A8R8G8B8, 1);
    const std::vector<std::uint8_t> data(16 * 8 * 4, 9);
    mGpu->ClearCalls();
    // Either way round, the rectangle covers columns 2-5 and rows 1-3 from the top.
    const Rect upright(1, 2, 4, 6);
    const Rect flipped(4, 2, 1, 6);
    for (const Rect* rect : {&upright, &flipped}) {
        texture->SetData(data.data(), 4 * 3 * 4, 0, rect);
    }
    ASSERT_EQ(mGpu->Count(Op::UpdateTexture), 2);
    for (const auto& call : mGpu->Calls()) {
        EXPECT_EQ(call.c, 4); // width
        EXPECT_EQ(call.d, 3); // height
    }
    mGpu->ClearCalls();
    // Three refusals: a right edge of 20 on a texture 16 wide, 10 bytes where the full level needs
    // 512, and level 1 of a texture with one level.
    const Rect outside(0, 10, 4, 20);
    texture->SetData(data.data(), data.size(), 0, &outside);
    texture->SetData(data.data(), 10, 0, nullptr);
    texture->SetData(data.data(), data.size(), 1, nullptr);
    EXPECT_EQ(mGpu->Count(Op::UpdateTexture), 0);
    // With no rectangle the data covers the whole level.
    texture->SetData(data.data(), data.size(), 0, nullptr);
    EXPECT_EQ(mGpu->Count(Op::UpdateTexture), 1);
    mDevice->DestroyTexture(texture);
}

} // namespace
} // namespace hxTest
