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
in vec3 vNormal;
in vec3 vTangent;
void main()
{
    vec4 diffuse = texture(PtlDiffuseSampler, vTexCoord) * vColour;
    // The map's normal is in the quad's own frame (x right, y up, z out of the face): bring it to world
    // space, where the light is, before lighting with it.
    vec3 normal = normalize(vNormal);
    vec3 up = normalize(vTangent - normal * dot(normal, vTangent));
    vec3 right = cross(up, normal);
    vec3 m = mix(vec3(0.0, 0.0, 1.0), texture(PtlNormalSampler, vTexCoord).xyz * 2.0 - 1.0, BumpPower);
    vec3 n = normalize(right * m.x + up * m.y + normal * m.z);
    vec3 centre = mix(vWorld, PtlEmitterPos, PtlVolumeContrib);
    vec3 l = normalize(PtlLightPos - centre);
    vec3 h = normalize(l + normalize(vEye));
    float lit = max(dot(n, l), 0.0);
    float specular = pow(max(dot(n, h), 0.0), max(SpecPower, 1.0));
    hxFragColour = vec4(diffuse.rgb * (PtlAmbColor.rgb + PtlLightColor.rgb * lit) + PtlLightColor.rgb * specular, diffuse.a);
}
