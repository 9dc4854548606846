// The vertex colour tinted toward DiffuseTintColour by DiffuseTint, brightened by EmissiveBoost,
// plus AdditiveColour (whose alpha fades the actor out while it flashes).
uniform vec4 AdditiveColour;
uniform float EmissiveBoost;
uniform vec4 DiffuseTintColour;
uniform float DiffuseTint;
in vec4 vColour;
void main()
{
    vec4 tinted = mix(vColour, vColour * DiffuseTintColour, DiffuseTint);
    hxFragColour = tinted * (1.0 + EmissiveBoost) + AdditiveColour;
}
