# Bitmap-font text: glyph quads tinted by their vertex colour, blended over the scene, draw tag 7.
parameter WvpXf WORLDVIEWPROJECTION
sampler FontTexture FontSampler
technique Main tag=7
pass mode=1 vertex=text.vert pixel=text.frag
state AlphaBlend 1
state SrcBlend 4
state DestBlend 5
state DepthTest 0
