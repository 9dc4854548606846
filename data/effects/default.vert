// Skinned-mesh vertices, blended by up to four bones of the palette when the draw has one. The palette
// arrives as the engine keeps it (points as rows, translation in the last row), untransposed, so each
// bone applies as matrix times point; its affine matrices come without their last column, so the
// blended point is made whole again.
uniform mat4 WvpXf;
uniform mat4 BoneXf[40];
uniform int BoneCount;
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_COLOUR0) in vec4 aColour;
layout(location = HX_TEXCOORD0) in vec3 aTexCoord;
layout(location = HX_BLENDWEIGHT) in vec4 aWeights;
layout(location = HX_BLENDINDICES) in vec4 aIndices;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    vec4 p = aPosition;
    if (BoneCount > 0) {
        p = vec4(0.0);
        for (int i = 0; i < 4; ++i)
            p += aWeights[i] * (BoneXf[clamp(int(aIndices[i]), 0, 39)] * aPosition);
        p.w = 1.0;
    }
    gl_Position = p * WvpXf;
    vColour = aColour;
    vTexCoord = aTexCoord.xy;
}
