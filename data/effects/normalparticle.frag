// Particles with a normal map, lit by one point light at PtlLightPos.
uniform sampler2D PtlDiffuseSampler;
uniform sampler2D PtlNormalSampler;
uniform vec3 PtlLightPos;
uniform vec4 PtlLightColor;
uniform vec4 PtlAmbColor;
uniform float PtlVolumeContrib;
uniform vec3 PtlEmitterPos;
uniform float BumpPower;
uniform float SpecPower;
in vec4 vColour;
in vec2 vTexCoord;
in vec3 vWorld;
in vec3 vEye;
void main()
{
    vec4 diffuse = texture(PtlDiffuseSampler, vTexCoord) * vColour;
    vec3 n = normalize(mix(vec3(0.0, 0.0, 1.0), texture(PtlNormalSampler, vTexCoord).xyz * 2.0 - 1.0, BumpPower));
    vec3 centre = mix(vWorld, PtlEmitterPos, PtlVolumeContrib);
    vec3 l = normalize(PtlLightPos - centre);
    vec3 h = normalize(l + normalize(vEye));
    float lit = max(dot(n, l), 0.0);
    float specular = pow(max(dot(n, h), 0.0), max(SpecPower, 1.0));
    hxFragColour = vec4(diffuse.rgb * (PtlAmbColor.rgb + PtlLightColor.rgb * lit) + PtlLightColor.rgb * specular, diffuse.a);
}
