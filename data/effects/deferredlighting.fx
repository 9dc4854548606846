# The scene viewport's lighting: the scene's surfaces are written as world positions and normals
# into two targets of the display's size, then the scene is drawn with its own effects and the
# light volumes (pass-mask bit 28, "lightvolume.kfx") add each light onto the surfaces they cover.
parameter WvpXf WORLDVIEWPROJECTION
parameter WorldXf WORLD
parameter WorldITXf WORLDINVERSETRANSPOSE
technique DeferredLighting type=post
pass mode=2 target=GBufferPosition width=-1 format=5 depthformat=1 clear=3 mask=0xEFFFFFFF vertex=gbuffer.vert pixel=gbufferposition.frag
pass mode=2 target=GBufferNormal width=-1 format=4 depthformat=1 clear=3 mask=0xEFFFFFFF vertex=gbuffer.vert pixel=gbuffernormal.frag
pass mode=1
