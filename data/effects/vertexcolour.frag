in vec4 vColour;
void main() { hxFragColour = vColour; }
