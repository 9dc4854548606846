uniform sampler2D Texture0Sampler;
uniform vec4 Tint;
in vec2 vTexCoord;
void main() { hxFragColour = texture(Texture0Sampler, vTexCoord) * Tint; }
