// Normal-mapped particles: the lit layout carries each quad's normal and tangent, which go to world
// space with the position so the fragment program can light the map at any orientation.
uniform mat4 WvpXf;
uniform mat4 WorldXf;
uniform mat4 WorldITXf;
uniform mat4 ViewIXf;
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_NORMAL) in vec3 aNormal;
layout(location = HX_TANGENT) in vec3 aTangent;
layout(location = HX_COLOUR0) in vec4 aColour;
layout(location = HX_TEXCOORD0) in vec3 aTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
out vec3 vWorld;
out vec3 vEye;
out vec3 vNormal;
out vec3 vTangent;
void main()
{
    gl_Position = aPosition * WvpXf;
    vWorld = (aPosition * WorldXf).xyz;
    vEye = ViewIXf[3].xyz - vWorld;
    vNormal = (vec4(aNormal, 0.0) * WorldITXf).xyz;
    vTangent = (vec4(aTangent, 0.0) * WorldXf).xyz;
    vColour = aColour;
    vTexCoord = aTexCoord.xy;
}
