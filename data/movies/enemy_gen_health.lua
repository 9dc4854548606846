-- An enemy generator's health bar, drawn over the generator: a frame and a bar that empties as the
-- generator takes damage.
stage{width = 148, height = 36, fps = 30}

local bar = clip(_root, "bar", {x = 4, y = 10})
rect(bar, "frame", {width = 140, height = 16, color = 0x202838C0})
local fill = rect(bar, "fill", {x = 2, y = 2, width = 136, height = 12, color = 0xE04030FF})

function OnCreate()
end

-- The damage taken in per cent: 0 at full health, 100 when destroyed.
function SetHealth(damage)
    local left = 1 - math.min(math.max(damage, 0), 100) / 100
    fill._width = 136 * left
end
