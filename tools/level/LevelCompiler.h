#pragma once

#include "tools/level/LevelWriter.h"
#include "tools/level/PropertyEncoder.h"
#include "tools/objects/ObjectWriter.h"
#include "tools/support/SourceLine.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Compiles readable level descriptions into the files the game loads. One line a statement:
//   level NAME pak=PAK [also=NAME,...]       a level: NAME.inf (and the extra names), its pak PAK.pak
//   room NAME pak=PAK                        a room; its objects go to the level pak, its pack NAME.pak
//   object CLASS_OR_TYPE NAME [Prop=value]   an object placed in the current room
//   collision FILE / box X Y W H [tag=T]     the room's static boxes (a collision object is added)
//   geometry FILE                            the room's static geometry (a geometry object is added)
//   material EFFECT / param KIND NAME VALUE  its materials; kinds texture int bool float float2-4
//   quad X Y W H [z=Z] [material=M]          a textured rectangle of the current geometry
//   texture NAME SIZE R,G,B [R,G,B ...] [seconds=S]
//                                            a generated square texture in the room's pack; more
//                                            colours make a flip-book of S seconds a frame (0.5)
//   type NAME CLASS_OR_TYPE [Prop=value]     an object type of "vexaroon.omt"
// Vectors are written x,y,z; '#' starts a comment.
class LevelCompiler {
public:
    struct OutputFile {
        std::string name;
        std::vector<uint8_t> bytes;
    };

    // False with "file:line: reason" at the first statement that cannot be compiled, or with
    // "file: no statements" when the text holds none.
    bool Read(const std::string& text, const std::string& fileName, std::string& error);
    // The ".inf" files, "vexaroon.omt" and the packs; unpacked, the packs' files are listed loose
    // under their paths instead (fuzz seeds, inspection).
    bool Build(std::vector<OutputFile>& out, std::string& error, bool packed = true) const;

private:
    struct Room {
        std::string name;
        std::string pak;
        hxTools::RecordFileWriter objects;
        hxTools::RecordFileWriter geometryObjects;
        std::string collisionFile;
        std::vector<LevelWriter::Box> boxes;
        std::string geometryFile;
        LevelWriter::Geometry geometry;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> textures;
    };
    struct Level {
        std::string name;
        std::string pak;
        std::vector<std::string> infoNames;
        std::vector<Room> rooms;
    };

    bool Statement(const hxTools::SourceLine& line, std::string& error);
    bool Properties(const std::string& classOrType, const hxTools::SourceLine& line, hxTools::PropertyWriter& out,
                    std::string& error) const;
    Room* CurrentRoom(std::string& error);

    PropertyEncoder mEncoder;
    std::vector<Level> mLevels;
    hxTools::RecordFileWriter mTypes;
    bool mHasTypes = false;
};
