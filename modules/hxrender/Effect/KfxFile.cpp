/*
 * Turns a KFX effect image into a File by walking it once from front to back with a single cursor.
 * Parse takes three counts from the header, then has the Reader fill that many parameters,
 * samplers and techniques in that order; a technique reads its passes, and a pass is followed
 * directly by its vertex code, pixel code and render states. Nothing in the file stores an offset,
 * so every read depends on the ones before it having moved the cursor by exactly their record
 * size. The first failure is logged with the path and ends the parse.
 */
#include "hxrender/Effect/KfxFile.h"

#include "hxcore/Application.h"
#include "hxrender/Data/ByteView.h"

#include <cstring>

namespace Kfx {
namespace {

// Keeps mPos at or below the image size: the cursor moves only after the bytes it passes over were
// found to be present. The size subtraction in ReadTechnique relies on this.
class Reader {
public:
    Reader(const void* data, std::size_t size, const char* path) : mView(data, size), mPath(path) {}

    // Returns false so that a check can log and leave in a single return statement.
    bool Fail(const char* reason)
    {
        hxCore::Print("ERROR!  %s: %s\n", mPath, reason);
        return false;
    }

    // The samplers' count is stored ahead of the parameters' count, although the parameter records
    // come first in the file. The size test must stay first, since the bytes after it are indexed
    // directly.
    bool ReadHeader(std::uint8_t& samplers, std::uint8_t& parameters, std::uint8_t& techniques)
    {
        if (mView.Size() < kKfxHeaderSize || std::memcmp(mView.Data(), "KFX ", 4) != 0)
            return Fail("Not an KFX File");
        if (mView.Data()[5] != kKfxPlatform)
            return Fail("KFX not processed for this platform");
        if (mView.Data()[4] != kKfxVersion)
            return Fail("Invalid KFX File Version");
        samplers = mView.Data()[16];
        parameters = mView.Data()[17];
        techniques = mView.Data()[18];
        if (techniques == 0)
            return Fail("Effect File Contains no techniques!");
        mPos = kKfxHeaderSize;
        return true;
    }

    bool ReadParameter(ParameterDesc& out)
    {
        // Two 64-byte text fields and one count byte make up the 129-byte record, so reading the
        // byte at 128 also proves that the whole record is there.
        if (!mView.ReadText(mPos, 64, out.name) || !mView.ReadText(mPos + 64, 64, out.semantic) ||
            !mView.Read(mPos + 128, out.count))
            return Fail("parameter descriptor is cut short or unterminated");
        mPos += kParameterDescSize;
        return true;
    }

    bool ReadSampler(SamplerDesc& out)
    {
        std::uint8_t bytes[6];
        // The fields end at byte 198 but the record takes 200, so the Contains test covers the two
        // bytes that no read touches.
        if (!mView.ReadText(mPos, 64, out.textureName) || !mView.ReadText(mPos + 64, 64, out.samplerName) ||
            !mView.ReadText(mPos + 128, 64, out.defaultTexture) || !mView.Read(mPos + 192, bytes) ||
            !mView.Contains(mPos, kSamplerDescSize))
            return Fail("sampler descriptor is cut short or unterminated");
        out.address = bytes[0];
        out.minFilter = bytes[1];
        out.magFilter = bytes[2];
        out.slot = bytes[3];
        out.materialSlot = bytes[4];
        out.renderTarget = bytes[5];
        if (out.slot > 3 || out.materialSlot > 3)
            return Fail("sampler slot out of range");
        mPos += kSamplerDescSize;
        return true;
    }

    bool ReadTechnique(Technique& out)
    {
        std::uint32_t passCount = 0;
        // The four fields cover bytes 0 to 9 of a 12-byte record; Contains accounts for the last
        // two before the cursor moves over them.
        if (!mView.Read(mPos, out.id) || !mView.Read(mPos + 4, passCount) || !mView.Read(mPos + 8, out.type) ||
            !mView.Read(mPos + 9, out.tag) || !mView.Contains(mPos, kTechniqueRecordSize))
            return Fail("technique record is cut short");
        mPos += kTechniqueRecordSize;
        // Each pass needs at least its record, so a count beyond that cannot be honest.
        if (passCount > (mView.Size() - mPos) / kPassRecordSize)
            return Fail("technique pass count exceeds the file");
        out.passes.resize(passCount);
        for (Pass& pass : out.passes)
            if (!ReadPass(pass))
                return false;
        return true;
    }

    bool ReadPass(Pass& out)
    {
        std::uint32_t vertexSize = 0, pixelSize = 0, stateSize = 0;
        const std::size_t p = mPos;
        // One test for all 172 bytes lets the fixed-offset reads below go without checks of their
        // own; only the text can still fail, for want of a terminator.
        if (!mView.Contains(p, kPassRecordSize))
            return Fail("pass record is cut short");
        mView.Read(p, vertexSize);
        mView.Read(p + 4, pixelSize);
        mView.Read(p + 8, stateSize);
        mView.Read(p + 12, out.mode);
        mView.Read(p + 13, out.lightingMode);
        mView.Read(p + 14, out.clearFlags);
        mView.Read(p + 15, out.targetFormat);
        mView.Read(p + 16, out.targetDepthFormat);
        mView.Read(p + 17, out.targetTag);
        if (!mView.ReadText(p + 20, 96, out.targetName))
            return Fail("render-target name is unterminated");
        mView.Read(p + 116, out.targetWidth);
        mView.Read(p + 120, out.targetHeight);
        mView.Read(p + 124, out.clearColour);
        mView.Read(p + 128, out.clearDepth);
        mView.Read(p + 132, out.passMask);
        mView.Read(p + 136, out.bindingCount);
        mView.Read(p + 140, out.bindingIds);
        mView.Read(p + 156, out.bindingIndices);
        if (out.mode > 2)
            return Fail("pass mode out of range");
        // bindingCount says how many entries of the two four-element arrays are in use, so a
        // larger value would send a reader of the pass beyond them.
        if (out.bindingCount > kMaxSamplerBindings)
            return Fail("pass has more than four sampler bindings");
        // TakeStates steps by whole 8-byte pairs. A size of 20 would give 2 states and leave the
        // cursor 4 bytes short of the next record.
        if (stateSize % kRenderStateSize != 0)
            return Fail("render-state block is not whole pairs");
        mPos += kPassRecordSize;
        // The blocks lie in the file in this order, and && stops at the first that does not fit.
        return TakeBlock(vertexSize, out.vertexCode) && TakeBlock(pixelSize, out.pixelCode) &&
               TakeStates(stateSize, out);
    }

    bool TakeBlock(std::uint32_t size, std::string_view& out)
    {
        if (!mView.Contains(mPos, size))
            return Fail("program block runs past the end of the file");
        // The view carries its length and borrows the image's bytes, so program code may contain
        // zero bytes and is not copied.
        out = std::string_view(reinterpret_cast<const char*>(mView.Data() + mPos), size);
        mPos += size;
        return true;
    }

    bool TakeStates(std::uint32_t size, Pass& out)
    {
        if (!mView.Contains(mPos, size))
            return Fail("render states run past the end of the file");
        out.states.resize(size / kRenderStateSize);
        for (RenderState& state : out.states) {
            mView.Read(mPos, state.kind);
            mView.Read(mPos + 4, state.value);
            mPos += kRenderStateSize;
        }
        return true;
    }

    // Leftover bytes mean that the counts and the contents disagree, so they are refused like a
    // short file.
    bool AtEnd() { return mPos == mView.Size() || Fail("trailing bytes after the last technique"); }

private:
    hxRender::ByteView mView;
    const char* mPath;
    std::size_t mPos = 0;
};

} // namespace

bool Parse(const void* data, std::size_t size, const char* path, File& out)
{
    out = File();
    Reader reader(data, size, path);
    std::uint8_t samplerCount = 0, parameterCount = 0, techniqueCount = 0;
    // Filled apart from out, which is replaced only after the last check; a failure halfway
    // therefore leaves out empty. The move keeps the string views valid because they point into
    // the image, not into File.
    File file;
    if (!reader.ReadHeader(samplerCount, parameterCount, techniqueCount))
        return false;
    file.parameters.resize(parameterCount);
    for (ParameterDesc& parameter : file.parameters)
        if (!reader.ReadParameter(parameter))
            return false;
    file.samplers.resize(samplerCount);
    for (SamplerDesc& sampler : file.samplers)
        if (!reader.ReadSampler(sampler))
            return false;
    file.techniques.resize(techniqueCount);
    for (Technique& technique : file.techniques)
        if (!reader.ReadTechnique(technique))
            return false;
    if (!reader.AtEnd())
        return false;
    out = std::move(file);
    return true;
}

} // namespace Kfx
