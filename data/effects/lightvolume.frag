// Lights the surface seen through this pixel: falls off linearly to nothing at the range.
uniform sampler2D PositionSampler;
uniform sampler2D NormalSampler;
in vec4 vRangeColour;
in vec3 vCentre;
in float vIntensity;
void main()
{
    // The targets are the size of the frame this pixel is in.
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(PositionSampler, 0));
    vec3 position = texture(PositionSampler, uv).xyz;
    vec3 normal = texture(NormalSampler, uv).xyz;
    vec3 toLight = vCentre - position;
    float distance = length(toLight);
    float falloff = clamp(1.0 - distance / max(vRangeColour.x, 0.0001), 0.0, 1.0);
    float facing = max(dot(normal, toLight / max(distance, 0.0001)), 0.0);
    hxFragColour = vec4(vRangeColour.yzw * (vIntensity * falloff * facing), 0.0);
}
