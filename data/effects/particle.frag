uniform sampler2D PtlDiffuseSampler;
uniform vec4 PtlAmbColor;
in vec4 vColour;
in vec2 vTexCoord;
void main() { hxFragColour = texture(PtlDiffuseSampler, vTexCoord) * vColour * vec4(PtlAmbColor.rgb + vec3(1.0), 1.0); }
