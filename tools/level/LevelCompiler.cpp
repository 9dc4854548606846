/*
 * Compiles a line-based level description into the files the game loads. Read splits the text into
 * statements and hands each to Statement, which adds to mLevels, to the object types in mTypes and
 * to what mEncoder knows. Statements depend on their order: a room joins the latest level, its
 * content the latest room, a param the latest material, and a type must be declared before an
 * object uses it. Build then only reads this state and turns it into named byte buffers, refusing
 * names that leave the output folder or clash.
 */
#include "tools/level/LevelCompiler.h"

#include "Level/Static/StaticCollisionData.h"
#include "hxcore/filesystem/FileManager.h"
#include "tools/packfile/PackWriter.h"
#include "tools/support/SourceLine.h"
#include "tools/texture/TexWriter.h"

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// Placeholder textures are small squares.
constexpr int kMaxTextureSize = 1024;

bool Number(const std::string& text, float& out)
{
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    // The whole text must be a number: 1.5x is refused. Empty text needs its own test, as strtof
    // then stops at the terminator without reading anything.
    return !text.empty() && *end == '\0';
}

bool Numbers(const std::vector<std::string>& words, size_t first, size_t count, std::vector<float>& out)
{
    // out gets count zeros even when the call fails for too few words. Words beyond the range are
    // ignored; a caller that forbids them must compare sizes itself.
    out.assign(count, 0.0f);
    if (words.size() < first + count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!Number(words[first + i], out[i]))
            return false;
    return true;
}

std::vector<std::string> Split(const std::string& text)
{
    // 1,0,0 gives three pieces and empty text none. An empty piece in the middle is kept, one
    // after a final comma is not.
    std::vector<std::string> pieces;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, ',');)
        pieces.push_back(piece);
    return pieces;
}

std::string Option(const hxTools::SourceLine& line, const char* key, const char* fallback = "")
{
    const auto it = line.options.find(key);
    return it == line.options.end() ? fallback : it->second;
}

// A rectangle in the XY plane as two triangles, texture coordinates over the whole texture.
LevelWriter::GeoMesh Quad(float x, float y, float w, float h, float z, uint32_t material)
{
    LevelWriter::GeoMesh mesh;
    mesh.material = material;
    // Corners as fractions of the width and height, both triangles counter-clockwise with y up. No
    // index list is used, so the two shared corners are repeated.
    const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) {
        ModelWriter::Vertex v;
        // x and y are the centre: x 10 and w 4 span 8 to 12. The texture's v is flipped so that
        // the top edge gets 0.
        v.position = Vector3(x - w / 2 + c[0] * w, y - h / 2 + c[1] * h, z);
        v.texCoord[0] = c[0];
        v.texCoord[1] = 1.0f - c[1];
        mesh.vertices.push_back(v);
    }
    return mesh;
}

// A square of one colour a frame: one frame is a plain texture, more a flip-book that shows each for the
// same seconds.
std::vector<uint8_t> GeneratedTexture(int size, const std::vector<std::vector<float>>& colours, float seconds)
{
    std::vector<hxTools::FlipBookFrame> frames;
    std::vector<hxTools::FlipBookImage> images;
    for (const std::vector<float>& rgb : colours) {
        hxTools::RgbaImage image{size, size, {}};
        // Each pixel is four bytes with alpha at full. The cast drops the fraction, so 0.5 gives
        // 127, and it needs channels within 0 to 1, which Colour has checked.
        for (int i = 0; i < size * size; ++i)
            for (float channel : {rgb[0], rgb[1], rgb[2], 1.0f})
                image.pixels.push_back(static_cast<uint8_t>(channel * 255.0f));
        std::vector<uint8_t> dds = hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false));
        // A single colour returns in the first round, so seconds matters only to a flip-book.
        if (colours.size() == 1)
            return hxTools::WriteTex(0, dds);
        // The frame refers to its image by index and is added first, while images.size() is still
        // the index the next line fills.
        frames.push_back({seconds, static_cast<uint32_t>(images.size())});
        images.push_back({0, std::move(dds)});
    }
    return hxTools::WriteAnimatedTex(frames, images);
}

// A colour r,g,b of channels from 0 to 1.
bool Colour(const std::string& text, std::vector<float>& out)
{
    if (!Numbers(Split(text), 0, 3, out))
        return false;
    // Written as a negated range so that nan, which strtof accepts, is refused too.
    for (float channel : out)
        if (!(channel >= 0.0f && channel <= 1.0f))
            return false;
    return true;
}

const std::pair<const char*, Mdl::ParameterKind> kParameterKinds[] = {
    {"texture", Mdl::eParam_Texture}, {"int", Mdl::eParam_Integer},   {"bool", Mdl::eParam_Boolean},
    {"float", Mdl::eParam_Float},     {"float2", Mdl::eParam_Float2}, {"float3", Mdl::eParam_Float3},
    {"float4", Mdl::eParam_Float4},
};

bool Parameter(const hxTools::SourceLine& line, ModelWriter::Parameter& out, std::string& error)
{
    if (line.plain.size() < 2) {
        error = "param needs a kind, a name and a value";
        return false;
    }
    const std::string& kind = line.plain[0];
    out.name = line.plain[1];
    // A missing value reads as empty text: a texture takes it as it is, while the number kinds
    // refuse it for lack of pieces.
    const std::string value = line.plain.size() > 2 ? line.plain[2] : "";
    for (const auto& [text, k] : kParameterKinds)
        if (kind == text) {
            out.kind = k;
            if (k == Mdl::eParam_Texture) {
                out.texture = value;
                return true;
            }
            const std::vector<std::string> pieces = Split(value);
            std::vector<float> numbers;
            // Relies on the float kinds being numbered in a row: float3 lies two above float,
            // giving 3. The kinds int and bool take one number.
            const size_t count = k >= Mdl::eParam_Float ? static_cast<size_t>(k - Mdl::eParam_Float + 1) : 1;
            if (!Numbers(pieces, 0, count, numbers) || pieces.size() != count) {
                error = "'" + value + "' is not a " + kind + " value";
                return false;
            }
            out.integer = static_cast<int32_t>(numbers[0]);
            out.boolean = numbers[0] != 0.0f;
            for (size_t i = 0; i < count && i < 4; ++i)
                out.floats[i] = numbers[i];
            return true;
        }
    error = "unknown parameter kind '" + kind + "'";
    return false;
}

} // namespace

bool LevelCompiler::Read(const std::string& text, const std::string& fileName, std::string& error)
{
    std::istringstream in(text);
    int number = 0;
    bool any = false;
    for (std::string text_line; std::getline(in, text_line);) {
        // Counted before the line is split, so lines without a statement count too and the number
        // in the message matches the text.
        ++number;
        hxTools::SourceLine line;
        if (!hxTools::SplitSourceLine(text_line, line))
            continue;
        any = true;
        std::string reason;
        // The first bad statement ends the reading, and what earlier ones added stays in place.
        if (!Statement(line, reason)) {
            error = fileName + ":" + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    // An empty description is a file that was not written or not read, not a level without content.
    if (!any)
        error = fileName + ": no statements";
    return any;
}

// Null, with the reason, when the latest level has no room yet. The pointer leads into a vector,
// so it holds only until the next level or room is added.
LevelCompiler::Room* LevelCompiler::CurrentRoom(std::string& error)
{
    if (mLevels.empty() || mLevels.back().rooms.empty()) {
        error = "no room to put this in";
        return nullptr;
    }
    return &mLevels.back().rooms.back();
}

bool LevelCompiler::Properties(const std::string& classOrType, const hxTools::SourceLine& line,
                               hxTools::PropertyWriter& out, std::string& error) const
{
    // The name may be a class or a type that an earlier type statement added. Options are encoded
    // against the class found, and the first one refused ends the call with out possibly partly
    // filled.
    const uint32_t classId = mEncoder.ClassOf(classOrType);
    if (classId == 0) {
        error = "unknown class or object type '" + classOrType + "'";
        return false;
    }
    for (const auto& [name, value] : line.options)
        if (!mEncoder.Encode(classId, name, value, out, error))
            return false;
    return true;
}

// Handles one line. The level, type and room statements return early; everything below them needs
// a current room, so even an unknown keyword is answered with the missing room when there is none.
bool LevelCompiler::Statement(const hxTools::SourceLine& line, std::string& error)
{
    const std::string& keyword = line.keyword;
    const auto needs = [&](size_t count) {
        if (line.plain.size() >= count)
            return true;
        error = keyword + " needs " + std::to_string(count) + " values";
        return false;
    };
    if (keyword == "level") {
        if (!needs(1))
            return false;
        // A plain level arena leads to arena.pak and arena.inf; also=arena2 adds arena2.inf with
        // the same content, and pak= replaces the pack's name.
        Level level{line.plain[0], Option(line, "pak", line.plain[0].c_str()), {line.plain[0]}, {}};
        for (const std::string& also : Split(Option(line, "also")))
            level.infoNames.push_back(also);
        mLevels.push_back(std::move(level));
        return true;
    }
    if (keyword == "type") {
        hxTools::PropertyWriter properties;
        // The options are encoded for the base before the new name is registered, so a line with a
        // bad option adds no type.
        if (!needs(2) || !Properties(line.plain[1], line, properties, error) ||
            !mEncoder.AddType(line.plain[0], line.plain[1], error))
            return false;
        mTypes.Add(PropertyEncoder::TypeId(line.plain[0]), PropertyEncoder::TypeId(line.plain[1]), properties);
        mHasTypes = true;
        return true;
    }
    if (keyword == "room") {
        if (!needs(1))
            return false;
        if (mLevels.empty()) {
            error = "room outside a level";
            return false;
        }
        Room room;
        room.name = line.plain[0];
        room.pak = Option(line, "pak", line.plain[0].c_str());
        mLevels.back().rooms.push_back(std::move(room));
        return true;
    }
    Room* room = CurrentRoom(error);
    if (room == nullptr)
        return false;
    std::vector<float> n;
    if (keyword == "object") {
        hxTools::PropertyWriter properties;
        if (!needs(2) || !Properties(line.plain[0], line, properties, error))
            return false;
        // A longer name would be stored cut short, no longer matching its id.
        if (line.plain[1].size() >= 64) {
            error = "object needs a name under 64 characters";
            return false;
        }
        properties.Text("NameString", line.plain[1].c_str(), 64);
        room->objects.Add(PropertyEncoder::TypeId(line.plain[0]), hxTools::NameId(line.plain[1].c_str()), properties);
    } else if (keyword == "collision" || keyword == "geometry") {
        if (!needs(1) || line.plain[0].size() >= 64) {
            error = keyword + " needs a file name under 64 characters";
            return false;
        }
        // One statement does two things: it names the file Build will write and adds the object
        // that refers to it. In room hall, collision gives an object called hall_collision.
        const bool collision = keyword == "collision";
        (collision ? room->collisionFile : room->geometryFile) = line.plain[0];
        const std::string object = room->name + (collision ? "_collision" : "_geometry");
        hxTools::PropertyWriter properties;
        properties.Text(collision ? "CollisionFilename" : "GeomFilename", line.plain[0].c_str(), 64)
            .Text("NameString", object.c_str(), 64);
        room->geometryObjects.Add(PropertyEncoder::TypeId(collision ? "StaticCollisionObject" : "StaticGeomObject"),
                                  hxTools::NameId(object.c_str()), properties);
    } else if (keyword == "box") {
        if (!Numbers(line.plain, 0, 4, n)) {
            error = "box needs x, y, width and height";
            return false;
        }
        const auto tag = static_cast<uint32_t>(std::atoi(Option(line, "tag", "0").c_str()));
        // The game refuses a whole collision file for one box it cannot use.
        if (const char* reason = StaticCollisionData::CheckBox({n[0], n[1], n[2], n[3], tag})) {
            error = reason;
            return false;
        }
        room->boxes.push_back({n[0], n[1], n[2], n[3], tag});
    } else if (keyword == "material") {
        if (!needs(1))
            return false;
        room->geometry.materials.push_back({line.plain[0], {}});
    } else if (keyword == "param") {
        ModelWriter::Parameter parameter;
        if (room->geometry.materials.empty()) {
            error = "param before any material";
            return false;
        }
        if (!Parameter(line, parameter, error))
            return false;
        room->geometry.materials.back().parameters.push_back(parameter);
    } else if (keyword == "quad") {
        float z = 0.0f;
        if (!Numbers(line.plain, 0, 4, n) || !Number(Option(line, "z", "0"), z)) {
            error = "quad needs x, y, width and height";
            return false;
        }
        const auto material = static_cast<uint32_t>(std::atoi(Option(line, "material", "0").c_str()));
        room->geometry.meshes.push_back(Quad(n[0], n[1], n[2], n[3], z, material));
    } else if (keyword == "texture") {
        // For texture wall.tex 64 1,0,0 0,0,1 the size is 64 and two colours remain. The tests on
        // the word count keep size() - 2 from wrapping below zero.
        const int size = line.plain.size() >= 3 ? std::atoi(line.plain[1].c_str()) : 0;
        std::vector<std::vector<float>> colours(line.plain.size() > 2 ? line.plain.size() - 2 : 0);
        bool read = !colours.empty() && size > 0 && size <= kMaxTextureSize;
        for (size_t i = 0; read && i < colours.size(); ++i)
            read = Colour(line.plain[i + 2], colours[i]);
        float seconds = 0.0f;
        // The seconds are checked even for a single colour, which does not use them; the negated
        // test also refuses nan.
        if (!read || !Number(Option(line, "seconds", "0.5"), seconds) || !(seconds > 0.0f)) {
            error = "texture needs a name, a size from 1 to 1024 and colours r,g,b from 0 to 1, and a flip-book's "
                    "seconds above 0";
            return false;
        }
        room->textures.emplace_back(line.plain[0], GeneratedTexture(size, colours, seconds));
    } else {
        error = "unknown statement '" + keyword + "'";
        return false;
    }
    return true;
}

namespace {

// The files of one pack, written as a pack or listed loose. Listed loose, they are still checked as the
// pack would take them, so both ways refuse the same levels.
class PackOutput {
public:
    PackOutput(std::string name, bool packed) : mName(std::move(name)), mPacked(packed) {}
    // False, with the reason, for a path the pack refuses (repeated, differing only in case, too long).
    bool Add(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error)
    {
        if (!mPack.Add(path, bytes)) {
            error = mName + ": " + mPack.GetError();
            return false;
        }
        if (!mPacked)
            mLoose.push_back({path, bytes});
        return true;
    }
    void AppendTo(std::vector<LevelCompiler::OutputFile>& out)
    {
        // Loose files keep their paths inside the pack as output names, and the pack's own name
        // then appears only in error messages.
        if (mPacked)
            out.push_back({mName, mPack.Build()});
        else
            out.insert(out.end(), mLoose.begin(), mLoose.end());
    }

private:
    std::string mName;
    bool mPacked;
    hxTools::PackWriter mPack;
    std::vector<LevelCompiler::OutputFile> mLoose;
};

} // namespace

// Turns the statements read so far into files held in memory; nothing goes to disk here. It leaves
// the compiler's state alone, so it can run again, say packed and then loose. After a failure out
// may hold some of the files.
bool LevelCompiler::Build(std::vector<OutputFile>& out, std::string& error, bool packed) const
{
    out.clear();
    if (mHasTypes)
        out.push_back({"vexaroon.omt", mTypes.Bytes()});
    for (const Level& level : mLevels) {
        std::vector<LevelWriter::RoomEntry> entries;
        PackOutput levelPak(level.pak + ".pak", packed);
        for (const Room& room : level.rooms) {
            entries.push_back({room.name, room.pak});
            // The level's pack takes the objects and collision of its rooms, while geometry and
            // textures go to each room's own pack. Boxes are written only when a collision
            // statement named a file for them.
            if (!levelPak.Add(room.name + ".hxo", room.objects.Bytes(), error) ||
                !levelPak.Add(room.name + "_geom.hxo", room.geometryObjects.Bytes(), error) ||
                (!room.collisionFile.empty() && !levelPak.Add(room.pak + "/collision/" + room.collisionFile,
                                                              LevelWriter::WriteCollision(room.boxes), error)))
                return false;
            PackOutput roomPak(room.name + ".pak", packed);
            if (!room.geometryFile.empty()) {
                std::vector<uint8_t> geometry;
                if (!LevelWriter::WriteGeometry(room.geometry, geometry, error)) {
                    error = room.name + ": " + error;
                    return false;
                }
                if (!roomPak.Add(room.pak + "/staticgeom/" + room.geometryFile, geometry, error))
                    return false;
            }
            for (const auto& [name, bytes] : room.textures)
                if (!roomPak.Add(room.pak + "/texture/" + name, bytes, error))
                    return false;
            roomPak.AppendTo(out);
        }
        std::vector<uint8_t> info;
        if (!LevelWriter::WriteInfo(level.pak, entries, info, error)) {
            error = level.name + ": " + error;
            return false;
        }
        // Each name gets the same bytes: the level's own and those from also=.
        for (const std::string& name : level.infoNames)
            out.push_back({name + ".inf", info});
        levelPak.AppendTo(out);
    }
    // The game lower-cases the names it opens: outputs that differ only in case are one file to it, and
    // the later would overwrite the earlier.
    std::set<std::string> names;
    // A pack only compares the paths added to it, so clashes between packs show up here: two
    // levels that both have a room hall each give a hall.pak.
    for (const OutputFile& file : out) {
        // Written below the output folder, and opened by the game below its data folder.
        if (!FileManager::StaysInside(file.name.c_str())) {
            error = "output " + file.name + " would be written outside the output folder";
            return false;
        }
        std::string name = file.name;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!names.insert(name).second) {
            error = "two outputs named " + file.name + ": the later would overwrite the earlier";
            return false;
        }
    }
    return true;
}
