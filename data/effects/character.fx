# Skinned characters: the vertex colour with the glow and flash parameters of actors (see actor.fx),
# drawn with technique tag 0 normally and tag 3 while a hit flash adds its colour.
parameter WvpXf WORLDVIEWPROJECTION
parameter BoneXf WORLDMATRIXARRAY count=40
parameter BoneCount SKINNEDBONECOUNT
parameter AdditiveColour
parameter EmissiveBoost
parameter DiffuseTintColour
parameter DiffuseTint
technique Main
pass mode=1 vertex=default.vert pixel=actor.frag
technique Flash tag=3
pass mode=1 vertex=default.vert pixel=actor.frag
state AlphaBlend 1
state SrcBlend 4
state DestBlend 5
