# The backdrop quad: its texture alone, drawn far behind the scene.
parameter WvpXf WORLDVIEWPROJECTION
sampler Texture0 Texture0Sampler default=default.tex
technique Main
pass mode=1 vertex=textured.vert pixel=skybox.frag
