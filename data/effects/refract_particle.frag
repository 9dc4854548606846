// Refraction: the scene behind, offset by the particle's normal map.
uniform sampler2D PtlNormalSampler;
uniform sampler2D PtlRefractionSampler;
uniform float BumpPower;
in vec4 vColour;
in vec2 vTexCoord;
void main()
{
    vec2 offset = (texture(PtlNormalSampler, vTexCoord).xy * 2.0 - 1.0) * BumpPower * 0.05;
    vec2 screen = gl_FragCoord.xy / vec2(textureSize(PtlRefractionSampler, 0));
    hxFragColour = vec4(texture(PtlRefractionSampler, screen + offset).rgb, vColour.a);
}
