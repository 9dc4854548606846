# Inspection views that take the place of the scene's post effect (a developer aid).
# Main: depth complexity, every surface drawn over a pixel adds to its red.
# UVDetective: the first texture coordinates of the nearest surface as red and green.
parameter WvpXf WORLDVIEWPROJECTION
technique Main type=post
pass mode=2 clear=3 vertex=debugscene.vert pixel=depthcomplexity.frag
state DepthTest 0
state AlphaBlend 1
state SrcBlend 1
state DestBlend 1
state CullEnable 0
technique UVDetective type=post
pass mode=2 clear=3 vertex=debugscene.vert pixel=uvdetective.frag
