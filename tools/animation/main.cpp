// hxanim <figure mesh text> <pose table> <output folder>: writes one ".ani" a table animation, over the
// joints of the figure's skeleton (see AnimationTable.h and ModelText.h).
#include "tools/animation/AnimationTable.h"
#include "tools/model/ModelText.h"
#include "tools/support/OutputFile.h"

#include "hxrender/Animation/SkeletonBlock.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

// Runs the conversion in stages: read both inputs, compile the figure, collect joint names and
// base translations from it, compile the pose table against them, then write the animations one at
// a time. A wrong argument count returns 2, a reported failure in a later stage returns 1, and
// success returns 0.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: hxanim <figure mesh text> <pose table> <output folder>\n");
        return 2;
    }
    std::string figureText;
    std::string tableText;
    if (!hxTools::ReadInputFile(argv[1], figureText, "hxanim") || !hxTools::ReadInputFile(argv[2], tableText, "hxanim"))
        return 1;
    ModelWriter::Model figure;
    std::string error;
    if (!ModelWriter::CompileModel(figureText, figure, error)) {
        std::fprintf(stderr, "ERROR!  hxanim: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    hxTools::TableSkeleton skeleton;
    skeleton.names = figure.jointNames;
    // A figure without a skeleton block leaves the translations empty, so the block is not opened
    // on missing data.
    if (!figure.skeleton.empty()) {
        const SkeletonBlock block(figure.skeleton.data());
        for (std::uint32_t j = 0; j < figure.jointCount; ++j)
            skeleton.translations.push_back(block.GetBasePose(j).translation);
    }
    std::vector<hxTools::NamedAnimation> animations;
    if (!hxTools::CompileAnimationTable(tableText, skeleton, animations, error)) {
        std::fprintf(stderr, "ERROR!  hxanim: %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    // Comes after both inputs have compiled, so a bad table does not create the folder.
    std::filesystem::create_directories(argv[3]);
    for (const hxTools::NamedAnimation& animation : animations) {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = hxTools::WriteAnimation(animation.source);
        } catch (const std::invalid_argument& e) {
            // Names the animation rather than the input file; animations written earlier in the
            // loop stay on disk.
            std::fprintf(stderr, "ERROR!  hxanim: %s: %s\n", animation.name.c_str(), e.what());
            return 1;
        }
        if (!hxTools::WriteOutputFile(std::filesystem::path(argv[3]) / (animation.name + ".ani"), bytes, "hxanim"))
            return 1;
    }
    return 0;
}
