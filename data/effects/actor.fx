# Level actors: vertex-coloured, tinted and brightened by the model parameters actors drive, drawn
# with technique tag 0 normally and tag 3 while a hit flash or a fade adds its colour.
parameter WvpXf WORLDVIEWPROJECTION
parameter AdditiveColour
parameter EmissiveBoost
parameter DiffuseTintColour
parameter DiffuseTint
technique Main
pass mode=1 vertex=diffuse.vert pixel=actor.frag
technique Flash tag=3
pass mode=1 vertex=diffuse.vert pixel=actor.frag
state AlphaBlend 1
state SrcBlend 4
state DestBlend 5
