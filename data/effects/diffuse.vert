// Standard-layout vertices, carried through with their colour.
uniform mat4 WvpXf;
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_COLOUR0) in vec4 aColour;
out vec4 vColour;
void main()
{
    gl_Position = aPosition * WvpXf;
    vColour = aColour;
}
