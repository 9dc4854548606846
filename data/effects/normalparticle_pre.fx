# Built-in particle effect, draw tag 2.
parameter WvpXf WORLDVIEWPROJECTION
parameter WorldXf WORLD
parameter WorldITXf WORLDINVERSETRANSPOSE
parameter ViewIXf VIEWINVERSE
parameter PtlLightPos
parameter PtlLightColor
parameter PtlAmbColor
parameter PtlVolumeContrib
parameter PtlEmitterPos
parameter BumpPower
parameter SpecPower
sampler PtlDiffuseTexture PtlDiffuseSampler slot=1 material=1
sampler PtlNormalTexture PtlNormalSampler slot=2 material=2
sampler PtlRefractionTexture PtlRefractionSampler slot=3 target=1
technique Main tag=2
pass mode=1 vertex=normalparticle.vert pixel=normalparticle.frag
state AlphaBlend 1
state SrcBlend 4
state DestBlend 5
