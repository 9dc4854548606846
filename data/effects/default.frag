uniform sampler2D DiffuseSampler;
in vec4 vColour;
in vec2 vTexCoord;
void main() { hxFragColour = texture(DiffuseSampler, vTexCoord) * vColour; }
