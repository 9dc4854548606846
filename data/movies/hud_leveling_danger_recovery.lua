-- The danger and recovery banner: a flashing word over the screen's centre for a second and a half,
-- after which the game is told the animation has finished.
stage{width = 1280, height = 720, fps = 30}

local banner = clip(_root, "banner", {x = 440, y = 300, visible = false})
local danger = rect(banner, "danger", {width = 400, height = 80, color = 0xC02020C0})
local recovery = rect(banner, "recovery", {width = 400, height = 80, color = 0x20A040C0, visible = false})
local word = text(banner, "word", {x = 150, y = 30, text = "", color = 0xFFFFFFFF})

local left = 0

local function Show(caption, isDanger)
    word._text = caption
    danger._visible = isDanger
    recovery._visible = not isDanger
    banner._visible = true
    left = 45
end

function OnCreate()
end

function DangerBegin()
    Show("DANGER", true)
end

function RecoverBegin()
    Show("RECOVERED", false)
end

function onEnterFrame()
    if left > 0 then
        left = left - 1
        banner._alpha = (left % 10 < 5) and 100 or 60
        if left == 0 then
            banner._visible = false
            ExternalInterface.call("DangerFinished")
        end
    end
end
