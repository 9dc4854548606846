#pragma once

#include "tools/model/ModelWriter.h"

#include <string>
#include <string_view>

namespace ModelWriter {

// Reads the readable mesh text the data build compiles with hxmdl, one statement a line
// ('#' starts a comment):
//   material <effect file>
//   texture <name> [<file>]            the parameters of the last material
//   int <name> <value>
//   bool <name> <0|1>
//   float|float2|float3|float4 <name> <values>
//   joint <name> [parent=<name>] [at=x,y,z]   bind position relative to the parent
//   mesh [material=N]
//   vertex <x> <y> <z> [normal=x,y,z] [uv=u,v] [colour=r,g,b,a] [joints=a,b,c,d] [weights=a,b,c,d]
//   triangle <a> <b> <c>               indices into the last mesh's vertices
//   box <joint> <x> <y> <z> size=w,h,d [colour=r,g,b,a]   a box centred at x,y,z added to the last
//                                      mesh, moved by that joint alone
// False with "line N: reason" for text it cannot read.
bool CompileModel(std::string_view text, Model& out, std::string& error);

} // namespace ModelWriter
