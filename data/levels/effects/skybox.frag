uniform sampler2D Texture0Sampler;
in vec2 vTexCoord;
void main() { hxFragColour = texture(Texture0Sampler, vTexCoord); }
