// Wrapped coordinates, so tiling shows as repeated ramps.
in vec2 vTexCoord;
void main() { hxFragColour = vec4(fract(vTexCoord), 0.0, 1.0); }
