-- The collectables counter: coins of the level (as text) and Sparkules found.
stage{width = 1280, height = 720, fps = 30}

local counter = clip(_root, "counter", {x = 1080, y = 40})
rect(counter, "back", {width = 160, height = 52, color = 0x20283880})
rect(counter, "coin", {x = 8, y = 8, width = 14, height = 14, color = 0xFFD040FF})
local coins = text(counter, "coins", {x = 30, y = 6, text = "0", color = 0xFFFFFFFF})
rect(counter, "sparkule", {x = 8, y = 30, width = 14, height = 14, color = 0xC080FFFF})
local sparkules = text(counter, "sparkules", {x = 30, y = 28, text = "0", color = 0xFFFFFFFF})

function OnCreate()
end

function SetNumPickups(count)
    coins._text = tostring(count)
end

function SetNumSparkules(count)
    sparkules._text = tostring(count)
end
