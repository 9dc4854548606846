// Any layout with a position and texture coordinates, projected, with the coordinates carried on.
uniform mat4 WvpXf;
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_TEXCOORD0) in vec4 aTexCoord;
out vec2 vTexCoord;
void main()
{
    gl_Position = aPosition * WvpXf;
    vTexCoord = aTexCoord.xy;
}
