# A texture times a tint: static geometry and quad sprites. The texture parameter's semantic names
# the sampler it is drawn through.
parameter WvpXf WORLDVIEWPROJECTION
parameter DiffuseTexture Texture0Sampler
sampler DiffuseTexture Texture0Sampler default=default.tex
technique Main
pass mode=1 vertex=textured.vert pixel=diffuse_tex.frag
