-- The bubble over a figure the hero can talk to: a white bubble with three dots. The game sizes the
-- whole stage down to 60 x 60 pixels.
stage{width = 1280, height = 720}

rect(_root, "body", {width = 1280, height = 560, color = 0xFFFFFFE0})
rect(_root, "tail", {x = 200, y = 560, width = 240, height = 160, color = 0xFFFFFFE0})
for i = 0, 2 do
    rect(_root, "dot" .. i, {x = 240 + i * 320, y = 200, width = 160, height = 160, color = 0x203050FF})
end

function OnCreate()
end
