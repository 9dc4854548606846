# The scene viewport's lighting: the scene's surfaces are written as world positions and normals
# into two targets the size of the device's 1280 x 720 frame, then the scene is drawn with its
# own effects and the light volumes (pass-mask bit 28, "lightvolume.kfx") add each light onto
# the surfaces they cover. Surfaces are written whichever way they face.
parameter WvpXf WORLDVIEWPROJECTION
parameter WorldXf WORLD
parameter WorldITXf WORLDINVERSETRANSPOSE
technique DeferredLighting type=post
pass mode=2 target=GBufferPosition width=1280 height=720 format=5 depthformat=1 clear=3 mask=0xEFFFFFFF vertex=gbuffer.vert pixel=gbufferposition.frag
state CullEnable 0
pass mode=2 target=GBufferNormal width=1280 height=720 format=4 depthformat=1 clear=3 mask=0xEFFFFFFF vertex=gbuffer.vert pixel=gbuffernormal.frag
state CullEnable 0
pass mode=1
