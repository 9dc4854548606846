// One eighth of full red per surface: eight overlapping surfaces saturate.
void main() { hxFragColour = vec4(0.125, 0.0, 0.0, 1.0); }
