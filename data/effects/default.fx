# What a model draws with when its own effect is missing: the diffuse texture times the vertex
# colour ("default.tex" until the model names its own), skinned when the model has a bone palette.
parameter WvpXf WORLDVIEWPROJECTION
parameter BoneXf WORLDMATRIXARRAY count=40
parameter BoneCount SKINNEDBONECOUNT
sampler DiffuseTexture DiffuseSampler default=default.tex slot=1 material=1
technique Main
pass mode=1 vertex=default.vert pixel=default.frag
