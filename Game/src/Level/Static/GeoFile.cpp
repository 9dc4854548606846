/*
 * Turns the bytes of a static geometry file into materials, vertex buffers and fragments, checking
 * table offsets and counts against the file size before following them. Parse runs a Reader over
 * the header and then the tables in turn; the first failure prints its reason and ends the parse.
 * Fragments come last because their indices are checked against the other two lists. Vertices are
 * not copied: the buffers point into the given data, which must outlive the File.
 */
#include "Level/Static/GeoFile.h"

#include "hxcore/Application.h"
#include "hxrender/Data/ByteView.h"

#include <cstring>

namespace Geo {
namespace {

class Reader {
public:
    Reader(const void* data, uint32_t size, const char* path) : mView(data, size), mPath(path) {}

    bool Read(File& out)
    {
        // The size test comes first so that the compare does not read past the end of a short
        // file.
        if (mView.Size() < kGeoHeaderSize || std::memcmp(mView.Data(), "GEO ", 4) != 0)
            return Fail("not a static geometry file");
        return Relocations() && Materials(out) && VertexBuffers(out) && Fragments(out);
    }

private:
    bool Fail(const char* reason) const
    {
        hxCore::Print("ERROR!  %s: %s\n", mPath, reason);
        return false;
    }

    uint32_t Word(size_t at) const
    {
        uint32_t value = 0;
        mView.Read(at, value);
        return value;
    }

    // Dividing first keeps the product from overflowing: a count of 0x40000000 with stride 4 would
    // wrap to 0 in 32 bits. An empty table passes whatever its offset, and before the division, so
    // its stride may be 0.
    bool Table(uint32_t offset, uint32_t count, size_t stride) const
    {
        return count == 0 || (count <= mView.Size() / stride && mView.Contains(offset, count * stride));
    }

    // Every listed word lies in the file and holds an offset into it.
    bool Relocations() const
    {
        const uint32_t count = Word(16), table = Word(20);
        if (!Table(table, count, 4))
            return Fail("relocation table runs past the end of the file");
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t slot = Word(table + i * 4);
            // The slot is checked before it is read. In a file of 100 bytes slot 96 is the last
            // that fits, and its word may be 100, the very end, but not 101.
            if (!mView.Contains(slot, 4) || Word(slot) > mView.Size())
                return Fail("relocation names a word outside the file");
        }
        return true;
    }

    bool Materials(File& out) const
    {
        const uint32_t count = Word(24), table = Word(28);
        if (!Table(table, count, Mdl::kMaterialSize))
            return Fail("material records run past the end of the file");
        out.materials.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = table + size_t{i} * Mdl::kMaterialSize;
            Mdl::Material& m = out.materials[i];
            if (!mView.ReadText(at, Mdl::kEffectNameSize, m.effect))
                return Fail("material effect name is unterminated");
            const uint32_t parameters = Word(at + Mdl::kEffectNameSize);
            const uint32_t offset = Word(at + Mdl::kEffectNameSize + 4);
            if (!Table(offset, parameters, Mdl::kParameterSize))
                return Fail("material parameters run past the end of the file");
            m.parameters.resize(parameters);
            for (uint32_t p = 0; p < parameters; ++p)
                if (!Parameter(offset + size_t{p} * Mdl::kParameterSize, m.parameters[p]))
                    return false;
        }
        return true;
    }

    bool Parameter(size_t at, Mdl::Parameter& p) const
    {
        uint8_t kind = 0;
        mView.Read(at, kind);
        if (kind > Mdl::eParam_Float4)
            return Fail("material parameter kind out of range");
        p = {};
        p.kind = static_cast<Mdl::ParameterKind>(kind);
        if (!mView.ReadText(at + 1, Mdl::kParameterNameSize, p.name))
            return Fail("material parameter name is unterminated");
        const size_t value = at + 1 + Mdl::kParameterNameSize;
        uint8_t flag = 0;
        // The same bytes are read as flag, integer and floats, and the kind tells which reading
        // counts. Text is read for textures alone, since other values need not hold a terminator.
        mView.Read(value, flag);
        p.boolean = flag != 0;
        mView.Read(value, p.integer);
        mView.Read(value, p.floats);
        if (kind == Mdl::eParam_Texture && !mView.ReadText(value, Mdl::kValueSize, p.texture))
            return Fail("texture name is unterminated");
        return true;
    }

    bool VertexBuffers(File& out) const
    {
        const uint32_t count = Word(40), table = Word(44), stride = Word(48);
        if (count != 0 && stride < kMinBufferStride)
            return Fail("vertex buffer record stride is too small");
        if (!Table(table, count, stride))
            return Fail("vertex buffer records run past the end of the file");
        out.vertexBuffers.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            // Records are stepped by the stride the file gives, so they may be longer than the two
            // words read here.
            const size_t at = table + size_t{i} * stride;
            const uint32_t vertices = Word(at), data = Word(at + 4);
            if (!Table(data, vertices, kGeoVertexSize))
                return Fail("vertices run past the end of the file");
            // Table does not check the offset of an empty buffer, so it is not used: the pointer
            // falls back to the start of the file.
            out.vertexBuffers[i] = {vertices, mView.Data() + (vertices ? data : 0)};
        }
        return true;
    }

    bool Fragments(File& out) const
    {
        // Buffer index at 0, material index at 8, then bounds of 12 bytes each at 12 and 24, which
        // ends at 36. The word at 4 is not read.
        constexpr size_t kFragmentSize = 36;
        const uint32_t count = Word(32), table = Word(36);
        if (!Table(table, count, kFragmentSize))
            return Fail("fragment records run past the end of the file");
        out.fragments.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = table + size_t{i} * kFragmentSize;
            Fragment& f = out.fragments[i];
            f.vertexBuffer = Word(at);
            f.material = Word(at + 8);
            ReadVector(at + 12, f.boundsMin);
            ReadVector(at + 24, f.boundsMax);
            // With no buffers at all a fragment draws nothing; a material it must have.
            if ((!out.vertexBuffers.empty() && f.vertexBuffer >= out.vertexBuffers.size()) ||
                f.material >= out.materials.size())
                return Fail("fragment names a buffer or material the file does not have");
        }
        return true;
    }

    void ReadVector(size_t at, Vector3& v) const
    {
        mView.Read(at, v.x);
        mView.Read(at + 4, v.y);
        mView.Read(at + 8, v.z);
    }

    hxRender::ByteView mView;
    const char* mPath;
};

} // namespace

bool Parse(const void* data, uint32_t size, const char* path, File& out)
{
    // Parsing fills a local File that is moved out on success, so after a failure the caller holds
    // an empty one, not half a file.
    out = File();
    File file;
    if (!Reader(data, size, path).Read(file))
        return false;
    out = std::move(file);
    return true;
}

} // namespace Geo
