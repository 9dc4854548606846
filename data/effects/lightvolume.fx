# The spheres of a viewport's lights, drawn last and added onto the scene: each lights the
# surfaces the deferred-lighting pass wrote into "GBufferPosition" and "GBufferNormal". Where
# those targets do not exist the normal reads as zero and nothing is added.
parameter WvpXf WORLDVIEWPROJECTION
sampler GBufferPosition PositionSampler address=2 min=0 mag=0 target=1
sampler GBufferNormal NormalSampler address=2 min=0 mag=0 target=1
technique Main tag=15
pass mode=1 mask=0x10000000 vertex=lightvolume.vert pixel=lightvolume.frag
# Depth neither tested nor written; only the inside of each sphere, so a light counts once
# whether the eye is outside its sphere or in it; added: one plus one.
state DepthTest 0
state WriteMask 15
state CullMode 0
state AlphaBlend 1
state SrcBlend 1
state DestBlend 1
