-- The explosion meter: a bar of thirty steps for the charge, golden when full, and a red pulse in
-- danger whose beat the game reads from "bigThrob" to rumble the pad.
stage{width = 1280, height = 720, fps = 30}

local meter = clip(_root, "meter", {x = 40, y = 40})
rect(meter, "frame", {width = 304, height = 28, color = 0x202838FF})
local bar = rect(meter, "bar", {x = 2, y = 2, width = 0, height = 24, color = 0x40C0FFFF})
local full = rect(meter, "full", {x = 2, y = 2, width = 300, height = 24, color = 0xFFD040FF, visible = false})
local pulse = rect(meter, "pulse", {x = 2, y = 2, width = 300, height = 24, color = 0xFF2020FF, visible = false})
local label = text(meter, "label", {x = 0, y = 32, text = "CHARGE", color = 0xFFFFFFFF})

bigThrob = 0
local pulsing = false

function OnCreate()
end

-- 1..30 by charge, 32 at the maximum.
function SetMeterFill(frame)
    pulsing = false
    bigThrob = 0
    pulse._visible = false
    bar._width = 300 * math.min(frame, 30) / 30
    full._visible = frame >= 32
    label._text = frame >= 32 and "MAXIMUM" or "CHARGE"
end

function StartDangerPulse()
    pulsing = true
    bar._width = 0
    full._visible = false
    pulse._visible = true
    label._text = "DANGER"
end

function onEnterFrame()
    if pulsing then
        bigThrob = 5 * math.abs(math.sin(getTimer() / 1000 * math.pi * 2))
        pulse._alpha = 20 * bigThrob
    end
end
