// Any layout with a position and a normal: the surface in world space.
uniform mat4 WvpXf;
uniform mat4 WorldXf;
uniform mat4 WorldITXf;
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_NORMAL) in vec4 aNormal;
out vec3 vWorld;
out vec3 vNormal;
void main()
{
    gl_Position = aPosition * WvpXf;
    vWorld = (aPosition * WorldXf).xyz;
    vNormal = (vec4(aNormal.xyz, 0.0) * WorldITXf).xyz;
}
