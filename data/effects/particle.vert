// Particles: camera-facing quads already expanded by the emitter.
uniform mat4 WvpXf;
uniform mat4 WorldXf;
uniform mat4 WorldITXf;
uniform mat4 ViewIXf;
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_COLOUR0) in vec4 aColour;
layout(location = HX_TEXCOORD0) in vec3 aTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
out vec3 vWorld;
out vec3 vEye;
void main()
{
    gl_Position = aPosition * WvpXf;
    vWorld = (aPosition * WorldXf).xyz;
    vEye = ViewIXf[3].xyz - vWorld;
    vColour = aColour;
    vTexCoord = aTexCoord.xy;
}
