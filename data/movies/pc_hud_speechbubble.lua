-- The bubble over a help point: a yellow bubble with a question mark. The game sizes the whole stage
-- down to 60 x 60 pixels.
stage{width = 1280, height = 720}

rect(_root, "body", {width = 1280, height = 560, color = 0xF0C020E8})
rect(_root, "tail", {x = 200, y = 560, width = 240, height = 160, color = 0xF0C020E8})
local mark = clip(_root, "mark", {x = 480, y = 40})
local kInk = 0x203050FF
rect(mark, "top", {width = 320, height = 80, color = kInk})
rect(mark, "right", {x = 240, width = 80, height = 240, color = kInk})
rect(mark, "middle", {x = 120, y = 200, width = 200, height = 80, color = kInk})
rect(mark, "stem", {x = 120, y = 200, width = 80, height = 120, color = kInk})
rect(mark, "dot", {x = 120, y = 380, width = 80, height = 80, color = kInk})

function OnCreate()
end
