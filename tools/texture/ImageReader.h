#pragma once

#include "tools/texture/TexWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hxTools {

// Each returns false, with the reason in *error, for data it cannot read whole.
bool ReadPng(const std::vector<std::uint8_t>& data, RgbaImage& out, std::string* error);
bool ReadJpeg(const std::vector<std::uint8_t>& data, RgbaImage& out, std::string* error);
// Uncompressed or run-length true-colour (24, 32 bits) and grey (8 bits) images.
bool ReadTga(const std::vector<std::uint8_t>& data, RgbaImage& out, std::string* error);

// Chooses the reader by the file's first bytes (TGA has no signature, so it is the fallback).
bool ReadImage(const std::vector<std::uint8_t>& data, RgbaImage& out, std::string* error);

} // namespace hxTools
