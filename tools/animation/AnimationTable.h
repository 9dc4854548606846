#pragma once

#include "tools/animation/AnimationWriter.h"

#include <string>
#include <string_view>
#include <vector>

namespace hxTools {

// The joints a table animates: names in skeleton order and each joint's bind translation.
struct TableSkeleton {
    std::vector<std::string> names;
    std::vector<Vector4> translations;
};

struct NamedAnimation {
    std::string name;
    AnimSource source;
};

// Reads a readable pose and duration table, one statement a line ('#' starts a comment):
//   pose <name> [from=<pose>] [<joint>=rx,ry,rz ...] [offset=x,y,z]
//       joint rotations in degrees (about x, then y, then z) over the bind pose, or over an earlier
//       pose's; offset moves the first joint from its bind position
//   anim <name> [rate=<samples a second>]
//   key <pose> [<seconds to the next key>]   the keys of the last anim, blended linearly
// Every animation samples each joint that some pose turns, and the first joint's translation when
// some pose moves it. False with "line N: reason" for a table it cannot read.
bool CompileAnimationTable(std::string_view text, const TableSkeleton& skeleton, std::vector<NamedAnimation>& out,
                           std::string& error);

} // namespace hxTools
