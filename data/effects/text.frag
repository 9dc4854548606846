// Font pages are white with the glyph coverage in alpha.
uniform sampler2D FontSampler;
in vec4 vColour;
in vec2 vTexCoord;
void main() { hxFragColour = texture(FontSampler, vTexCoord) * vColour; }
