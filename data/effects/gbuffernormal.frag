in vec3 vWorld;
in vec3 vNormal;
void main() { hxFragColour = vec4(normalize(vNormal), 1.0); }
