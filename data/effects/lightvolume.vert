// A light's sphere; the light itself rides in the other vertex parts.
uniform mat4 WvpXf;
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_NORMAL) in vec4 aRangeColour;
layout(location = HX_COLOUR0) in vec4 aCentre;
layout(location = HX_TEXCOORD0) in vec3 aIntensity;
out vec4 vRangeColour;
out vec3 vCentre;
out float vIntensity;
void main()
{
    gl_Position = aPosition * WvpXf;
    vRangeColour = aRangeColour;
    vCentre = aCentre.xyz;
    vIntensity = aIntensity.x;
}
