// Glyph quads, already laid out by the font renderer.
uniform mat4 WvpXf;
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_COLOUR0) in vec4 aColour;
layout(location = HX_TEXCOORD0) in vec3 aTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    gl_Position = aPosition * WvpXf;
    vColour = aColour;
    vTexCoord = aTexCoord.xy;
}
