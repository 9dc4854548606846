#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Builds ".kfx" effect files: from a description in memory (tests) or from the readable
// effect text the data build compiles (CompileEffect).
namespace KfxWriter {

struct Parameter {
    std::string name;
    std::string semantic;
    std::uint8_t count = 1;
};

struct Sampler {
    std::string textureName;
    std::string samplerName;
    std::string defaultTexture;
    std::uint8_t address = 0;
    std::uint8_t minFilter = 1;
    std::uint8_t magFilter = 1;
    std::uint8_t slot = 0;
    std::uint8_t materialSlot = 0;
    std::uint8_t renderTarget = 0;
};

struct Pass {
    std::uint8_t mode = 1;
    std::uint8_t lightingMode = 0;
    std::uint8_t clearFlags = 0;
    std::uint8_t targetFormat = 0;
    std::uint8_t targetDepthFormat = 0;
    std::uint8_t targetTag = 0;
    std::string targetName;
    std::int32_t targetWidth = 0;
    std::int32_t targetHeight = 0;
    std::uint32_t clearColour = 0;
    float clearDepth = 1.0f;
    std::uint32_t passMask = 0xFFFFFFFFu;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> bindings; // {name id, index}
    std::string vertexCode;
    std::string pixelCode;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> states; // {kind, value}
};

struct Technique {
    std::string name;
    std::uint8_t type = 0;
    std::uint8_t tag = 0;
    std::vector<Pass> passes;
};

struct Effect {
    std::vector<Parameter> parameters;
    std::vector<Sampler> samplers;
    std::vector<Technique> techniques;
};

// False with a reason when a name does not fit its field or a count does not fit its byte.
bool Write(const Effect& effect, std::vector<std::uint8_t>& out, std::string& error);

// Reads the effect text; GLSL files it names are read relative to baseDir.
bool CompileEffect(std::string_view text, const std::string& baseDir, Effect& out, std::string& error);

} // namespace KfxWriter
