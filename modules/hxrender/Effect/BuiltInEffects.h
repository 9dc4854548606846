#pragma once

#include "hxcore/filesystem/EmbeddedImage.h"

namespace hxRender {

// The ten particle effects and the text effect built into the program, as a pack of "halcyx/effect/<name>.kfx" files.
// Defined by the generated hxrender_effectpack library.
EmbeddedImage GetEffectPackImage();

} // namespace hxRender
