-- The explosion gauge: the refill bar (frames 1..46), the explosion timer, the recharge enhancers
-- collected and a lamp that lights while the dash is ready.
stage{width = 1280, height = 720, fps = 30}

local gauge = clip(_root, "gauge", {x = 40, y = 96})
rect(gauge, "frame", {width = 184, height = 16, color = 0x202838FF})
local bar = rect(gauge, "bar", {x = 2, y = 2, width = 180, height = 12, color = 0xF0B020FF})
local timer = text(gauge, "timer", {x = 196, y = -2, text = "", color = 0xFFFFFFFF})
local pickups = text(gauge, "pickups", {x = 0, y = 20, text = "", color = 0xC0FFC0FF})
local dash = rect(gauge, "dash", {x = 260, y = 0, width = 16, height = 16, color = 0x40FF80FF, visible = false})

function OnCreate()
end

function SetGaugeFill(frame)
    bar._width = 180 * (frame - 1) / 45
end

function SetGaugeFilled()
    bar._width = 180
end

-- Seconds to the automatic explosion; 100 while it is held.
function SetExplosionTimer(seconds)
    if seconds >= 100 or seconds > 5 then
        timer._text = ""
    else
        timer._text = tostring(math.floor(seconds + 0.999))
    end
end

function SetRechargePickups(green, gold)
    pickups._text = "+" .. tostring(green) .. " / +" .. tostring(gold)
end

function dashAvailable()
    dash._visible = true
end

function dashUnavailable()
    dash._visible = false
end
