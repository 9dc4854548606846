/*
 * Parses a model image into a view whose text, vertices, indices and skeleton stay in the image.
 * Reader checks the header, then materials, vertex buffers, index buffers and fragments; fragments
 * come last because their indices are checked against the tables read before them. A table's
 * extent is checked before its count sizes a vector, and the first failed check logs its reason
 * and ends the parse. Parse works on a local File and moves it out only on success, so a caller
 * does not get a half-read one.
 */
#include "hxrender/Model/ModelFile.h"

#include "hxcore/Application.h"
#include "hxrender/Data/ByteView.h"

#include <cstring>

namespace Mdl {
namespace {

class Reader {
public:
    Reader(const void* data, std::size_t size, const char* path) : mView(data, size), mPath(path) {}

    // Returns false so that a check can log its reason and leave in one statement.
    bool Fail(const char* reason)
    {
        hxCore::Print("ERROR!  %s: %s\n", mPath, reason);
        return false;
    }

    bool Read(File& out)
    {
        // The size test must come first: it covers the four bytes compared here and the fixed
        // header fields read later, the last of which ends at 88 + 4 = 92.
        if (mView.Size() < kMdlHeaderSize || std::memcmp(mView.Data(), "MDL ", 4) != 0)
            return Fail("Not an MDL File");
        if (mView.Data()[5] != kMdlPlatform)
            return Fail("MDL not processed for this platform");
        if (mView.Data()[4] != kMdlVersion)
            return Fail("Invalid MDL File Version");
        std::uint32_t relocations = 0, relocationTable = 0;
        mView.Read(8, relocations);
        mView.Read(12, relocationTable);
        // Only the table's extent is checked here; its entries are left to the relocation step
        // that follows parsing.
        if (!Table(relocationTable, relocations, 4))
            return Fail("relocation table runs past the end of the file");
        mView.Read(16, out.modelWord);
        ReadVector(20, out.boundsMin);
        ReadVector(32, out.boundsMax);
        std::uint32_t skeletonOffset = 0;
        mView.Read(44, out.skeletonSize);
        mView.Read(48, skeletonOffset);
        if (!mView.Contains(skeletonOffset, out.skeletonSize))
            return Fail("skeleton runs past the end of the file");
        out.skeleton = out.skeletonSize ? mView.Data() + skeletonOffset : nullptr;
        return Materials(out) && VertexBuffers(out) && IndexBuffers(out) && Fragments(out);
    }

private:
    // count records of stride bytes at offset lie inside the file.
    bool Table(std::uint32_t offset, std::uint32_t count, std::size_t stride) const
    {
        // Dividing first keeps the product from overflowing: with a 32-bit size_t, 1073741824
        // records of 4 bytes would wrap to 0 and seem to fit. An empty table passes whatever its
        // offset, and a zero stride is refused before it can divide.
        return count == 0 || (stride != 0 && count <= mView.Size() / stride && mView.Contains(offset, count * stride));
    }

    void ReadVector(std::size_t at, Vector3& v) const
    {
        mView.Read(at, v.x);
        mView.Read(at + 4, v.y);
        mView.Read(at + 8, v.z);
    }

    bool Materials(File& out)
    {
        std::uint32_t count = 0, offset = 0;
        mView.Read(52, count);
        mView.Read(56, offset);
        if (!Table(offset, count, kMaterialSize))
            return Fail("material records run past the end of the file");
        // The table check has bounded count by the file size, so a damaged count cannot ask for a
        // huge allocation: a 1360-byte file allows at most 10 records of 136 bytes.
        out.materials.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // A record is a 128-byte effect name, the parameter count at 128 and the parameter
            // table's offset at 132, which makes 136 bytes.
            const std::size_t at = offset + i * kMaterialSize;
            Material& m = out.materials[i];
            std::uint32_t parameters = 0, table = 0;
            mView.Read(at + kEffectNameSize, parameters);
            mView.Read(at + kEffectNameSize + 4, table);
            if (!mView.ReadText(at, kEffectNameSize, m.effect))
                return Fail("material effect name is unterminated");
            if (!Table(table, parameters, kParameterSize))
                return Fail("material parameters run past the end of the file");
            m.parameters.resize(parameters);
            for (std::uint32_t p = 0; p < parameters; ++p)
                if (!ReadParameter(table + p * kParameterSize, m.parameters[p]))
                    return false;
        }
        return true;
    }

    bool ReadParameter(std::size_t at, Parameter& p)
    {
        std::uint8_t kind = 0;
        mView.Read(at, kind);
        // Checked before the cast because binding relies on the range: the kind later indexes a
        // name table and gives the number of floats.
        if (kind > eParam_Float4)
            return Fail("material parameter kind out of range");
        p.kind = static_cast<ParameterKind>(kind);
        if (!mView.ReadText(at + 1, kParameterNameSize, p.name))
            return Fail("material parameter name is unterminated");
        // One kind byte and 67 name bytes put the value at 68; its 64 bytes end the 132-byte
        // record.
        const std::size_t value = at + 1 + kParameterNameSize;
        p.texture = {};
        p.integer = 0;
        // The same bytes are read as boolean, integer and floats, and the kind tells which reading
        // counts. The boolean looks at the first byte alone.
        std::uint8_t flag = 0;
        mView.Read(value, flag);
        p.boolean = flag != 0;
        mView.Read(value, p.integer);
        mView.Read(value, p.floats);
        // Text is read for textures alone, since the bytes of a number need not hold a terminator
        // and would be refused.
        if (kind == eParam_Texture && !mView.ReadText(value, kValueSize, p.texture))
            return Fail("texture name is unterminated");
        return true;
    }

    // Shared by both buffer tables, whose count, offset and stride are three words in a row: 60,
    // 64 and 68 for vertices, 72, 76 and 80 for indices.
    template <typename Record>
    bool Buffers(std::size_t countAt, std::vector<Record>& out, std::size_t elementSize, const char* what)
    {
        std::uint32_t count = 0, offset = 0, stride = 0;
        mView.Read(countAt, count);
        mView.Read(countAt + 4, offset);
        mView.Read(countAt + 8, stride);
        // The stride comes from the file and may exceed 8, in which case the extra bytes are
        // skipped. A smaller one would let the last record's two fields run past the checked
        // range.
        if (count && stride < kBufferRecordSize)
            return Fail("buffer record stride is too small");
        if (!Table(offset, count, stride))
            return Fail("buffer records run past the end of the file");
        out.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t elements = 0, data = 0;
            mView.Read(offset + i * stride, elements);
            mView.Read(offset + i * stride + 4, data);
            if (!Table(data, elements, elementSize))
                return Fail(what);
            // An empty buffer's data offset has not been checked, so the start of the image is
            // used instead.
            out[i] = Record{elements, mView.Data() + (elements ? data : 0)};
        }
        return true;
    }

    bool VertexBuffers(File& out)
    {
        return Buffers(60, out.vertexBuffers, kMdlVertexSize, "vertices run past the end of the file");
    }
    bool IndexBuffers(File& out) { return Buffers(72, out.indexBuffers, 4, "indices run past the end of the file"); }

    // A record index must name a record; with no records at all the fragment goes without.
    static bool Names(std::uint32_t index, std::size_t count) { return count == 0 || index < count; }

    bool Fragments(File& out)
    {
        std::uint32_t count = 0, offset = 0;
        mView.Read(84, count);
        mView.Read(88, offset);
        if (!Table(offset, count, kMdlFragmentSize))
            return Fail("fragment records run past the end of the file");
        out.fragments.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Three indices at 0, 4 and 8 and two vectors at 12 and 24 fill the 36 bytes.
            const std::size_t at = offset + i * kMdlFragmentSize;
            Fragment& f = out.fragments[i];
            mView.Read(at, f.vertexBuffer);
            mView.Read(at + 4, f.indexBuffer);
            mView.Read(at + 8, f.material);
            ReadVector(at + 12, f.boundsMin);
            ReadVector(at + 24, f.boundsMax);
            if (!Names(f.vertexBuffer, out.vertexBuffers.size()) || !Names(f.indexBuffer, out.indexBuffers.size()) ||
                !Names(f.material, out.materials.size()))
                return Fail("fragment names a buffer or material the model does not have");
            // Must follow the record index check, because it subscripts the buffer lists with
            // those indices.
            if (!IndicesInRange(out, f))
                return Fail("fragment indices name vertices its buffer does not have");
        }
        return true;
    }

    // Runs per fragment, since two fragments may pair one index buffer with different vertex
    // buffers. With 24 vertices, index 23 passes and 24 is refused; with no vertex buffers the
    // limit is 0, so only an empty index buffer passes.
    static bool IndicesInRange(const File& file, const Fragment& f)
    {
        if (file.indexBuffers.empty())
            return true;
        const IndexBuffer& ib = file.indexBuffers[f.indexBuffer];
        const std::uint32_t vertices = file.vertexBuffers.empty() ? 0 : file.vertexBuffers[f.vertexBuffer].count;
        for (std::uint32_t i = 0; i < ib.count; ++i) {
            std::uint32_t index = 0;
            // The data offset is not checked for alignment, so the index is copied out rather than
            // read through a cast pointer.
            std::memcpy(&index, ib.indices + i * 4, 4);
            if (index >= vertices)
                return false;
        }
        return true;
    }

    hxRender::ByteView mView;
    const char* mPath;
};

} // namespace

std::uint32_t File::GetTotalIndexCount() const
{
    std::uint32_t total = 0;
    for (const IndexBuffer& ib : indexBuffers)
        total += ib.count;
    return total;
}

bool Parse(const void* data, std::size_t size, const char* path, File& out)
{
    // Emptied up front so that a failure leaves nothing from an earlier parse.
    out = File();
    File file;
    if (!Reader(data, size, path).Read(file))
        return false;
    // The views point into the image, not into the local File, so they stay valid after the move.
    out = std::move(file);
    return true;
}

} // namespace Mdl
