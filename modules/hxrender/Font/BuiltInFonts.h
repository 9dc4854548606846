#pragma once

#include "hxcore/filesystem/EmbeddedImage.h"

namespace hxRender {

// The fonts built into the program ("syntax16.bmf" and its page), as a pack of "font/<name>" and
// "texture/<name>" files. Defined by the generated hxrender_fontpack library, which the program links.
EmbeddedImage GetFontPackImage();

} // namespace hxRender
