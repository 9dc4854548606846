/*
 * Serialises an in-memory effect into the bytes of a .kfx file. Write checks the counts, then
 * appends a 20-byte header, the parameter, sampler and technique records in that order, and each
 * technique's passes through WritePass. Both append through one Output, which grows a shared byte
 * vector and cannot seek back, so the order of the calls is the file layout.
 */
#include "tools/effect/KfxWriter.h"

#include "hxcore/Hash.h"
#include "tools/support/FieldText.h"

#include <cstring>

namespace KfxWriter {
namespace {

class Output {
public:
    explicit Output(std::vector<std::uint8_t>& bytes) : mBytes(bytes) {}

    template <typename T>
    void Put(T value)
    {
        // Appends the value's raw bytes, so its type sets the field's width: a literal of the
        // wrong type shifts everything after it. memcpy is used since the end of the vector need
        // not be aligned for T.
        const auto at = mBytes.size();
        mBytes.resize(at + sizeof(T));
        std::memcpy(mBytes.data() + at, &value, sizeof(T));
    }

    // A NUL-terminated text in a field of width bytes.
    bool PutText(const std::string& text, std::size_t width, std::string& error)
    {
        return hxTools::PutFieldText(mBytes, text, width, error);
    }

    void PutZeros(std::size_t n) { mBytes.resize(mBytes.size() + n, 0); }
    void PutBytes(const std::string& bytes)
    {
        const auto at = mBytes.size();
        mBytes.resize(at + bytes.size());
        std::memcpy(mBytes.data() + at, bytes.data(), bytes.size());
    }

private:
    std::vector<std::uint8_t>& mBytes;
};

bool WritePass(Output& o, const Pass& pass, std::string& error)
{
    if (pass.bindings.size() > 4) {
        error = "a pass takes at most four sampler bindings";
        return false;
    }
    o.Put(static_cast<std::uint32_t>(pass.vertexCode.size()));
    o.Put(static_cast<std::uint32_t>(pass.pixelCode.size()));
    // The size is in bytes: a state is written below as two 32-bit numbers, so three states give
    // 24.
    o.Put(static_cast<std::uint32_t>(pass.states.size() * 8));
    for (std::uint8_t b :
         {pass.mode, pass.lightingMode, pass.clearFlags, pass.targetFormat, pass.targetDepthFormat, pass.targetTag})
        o.Put(b);
    o.PutZeros(2);
    if (!o.PutText(pass.targetName, 96, error))
        return false;
    o.Put(pass.targetWidth);
    o.Put(pass.targetHeight);
    o.Put(pass.clearColour);
    o.Put(pass.clearDepth);
    o.Put(pass.passMask);
    o.Put(static_cast<std::uint32_t>(pass.bindings.size()));
    // The four name ids come first, then the four indices, with unused slots zero, so the part
    // before the shader code does not vary in length with the bindings.
    for (std::size_t k = 0; k < 4; ++k)
        o.Put(k < pass.bindings.size() ? pass.bindings[k].first : 0u);
    for (std::size_t k = 0; k < 4; ++k)
        o.Put(k < pass.bindings.size() ? pass.bindings[k].second : 0u);
    o.PutBytes(pass.vertexCode);
    o.PutBytes(pass.pixelCode);
    for (const auto& [kind, value] : pass.states) {
        o.Put(kind);
        o.Put(value);
    }
    return true;
}

} // namespace

bool Write(const Effect& effect, std::vector<std::uint8_t>& out, std::string& error)
{
    if (effect.parameters.size() > 255 || effect.samplers.size() > 255 || effect.techniques.size() > 255 ||
        effect.techniques.empty()) {
        error = "an effect has 1 to 255 techniques and at most 255 parameters and samplers";
        return false;
    }
    // Built in a local vector and moved to out at the end, so a failed call leaves out as it was.
    std::vector<std::uint8_t> bytes;
    Output o(bytes);
    o.PutBytes("KFX ");
    o.Put(std::uint8_t{110});
    o.Put(std::uint8_t{1});
    o.PutZeros(10);
    // Each count is one byte, which the limit of 255 above guarantees. The sampler count comes
    // before the parameter count, although the parameter records come first.
    o.Put(static_cast<std::uint8_t>(effect.samplers.size()));
    o.Put(static_cast<std::uint8_t>(effect.parameters.size()));
    o.Put(static_cast<std::uint8_t>(effect.techniques.size()));
    o.PutZeros(1);
    for (const Parameter& p : effect.parameters) {
        if (!o.PutText(p.name, 64, error) || !o.PutText(p.semantic, 64, error))
            return false;
        o.Put(p.count);
    }
    for (const Sampler& s : effect.samplers) {
        if (!o.PutText(s.textureName, 64, error) || !o.PutText(s.samplerName, 64, error) ||
            !o.PutText(s.defaultTexture, 64, error))
            return false;
        for (std::uint8_t b : {s.address, s.minFilter, s.magFilter, s.slot, s.materialSlot, s.renderTarget})
            o.Put(b);
        o.PutZeros(2);
    }
    for (const Technique& t : effect.techniques) {
        o.Put(CRC32String(t.name.c_str(), 1));
        o.Put(static_cast<std::uint32_t>(t.passes.size()));
        o.Put(t.type);
        o.Put(t.tag);
        o.PutZeros(2);
        for (const Pass& pass : t.passes)
            if (!WritePass(o, pass, error))
                return false;
    }
    out = std::move(bytes);
    return true;
}

} // namespace KfxWriter
