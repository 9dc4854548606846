#pragma once

#include "hxcore/filesystem/PackFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace hxTest {

// A file of the demo data set the build compiles; empty when it is missing.
inline std::vector<std::uint8_t> ReadDataFile(const std::string& path)
{
    std::ifstream in(std::string(HX_DEMO_DATA) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One pack of the demo data set, read whole, and the entries in it.
class DemoPack {
public:
    explicit DemoPack(const std::string& name) : mImage(ReadDataFile(name))
    {
        mPack = PackFile::Create(mImage.data(), static_cast<std::uint32_t>(mImage.size()), PackFile::kResident, 0);
    }

    bool IsOpen() const { return mPack != nullptr; }
    PackFile& Pack() { return *mPack; }

    // The entry's bytes, empty when the pack lacks it.
    std::vector<std::uint8_t> Entry(const std::string& path)
    {
        const std::int32_t size = mPack->GetFileSize(path.c_str());
        void* data = nullptr;
        if (size <= 0 || !mPack->LoadFile(path.c_str(), &data, static_cast<std::uint32_t>(size), 16, 0, 0, nullptr))
            return {};
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        std::vector<std::uint8_t> copy(bytes, bytes + size);
        mPack->UnloadFile(data);
        return copy;
    }

private:
    std::vector<std::uint8_t> mImage;
    std::unique_ptr<PackFile> mPack;
};

} // namespace hxTest
