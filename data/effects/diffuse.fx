# Untextured lines and shapes in the standard layout, coloured by their vertices (debug drawing).
parameter WvpXf WORLDVIEWPROJECTION
technique Main
pass mode=1 vertex=diffuse.vert pixel=vertexcolour.frag
state AlphaBlend 1
state SrcBlend 4
state DestBlend 5
