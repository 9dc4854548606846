-- The boss's health meter, across the top right: twenty steps of health, and a red pulse once its
-- health has gone below zero.
stage{width = 1280, height = 720, fps = 30}

local meter = clip(_root, "meter", {x = 896, y = 40})
rect(meter, "frame", {width = 344, height = 28, color = 0x382028FF})
local bar = rect(meter, "bar", {x = 2, y = 2, width = 0, height = 24, color = 0xA040E0FF})
local pulse = rect(meter, "pulse", {x = 2, y = 2, width = 340, height = 24, color = 0xFF2020FF, visible = false})
text(meter, "label", {x = 0, y = 32, text = "GULPATRON", color = 0xFFFFFFFF})

local pulsing = false

function OnCreate()
end

-- 1 for an empty meter, 20 for a full one.
function SetMeterFill(step)
    pulsing = false
    pulse._visible = false
    bar._width = 340 * (math.min(math.max(step, 1), 20) - 1) / 19
end

function StartDangerPulse()
    pulsing = true
    bar._width = 0
    pulse._visible = true
end

function onEnterFrame()
    if pulsing then
        pulse._alpha = 100 * math.abs(math.sin(getTimer() / 1000 * math.pi * 2))
    end
end
