-- The cinematic bars: black bands slide in from the top and bottom edges and stay until the game
-- asks for "fade_out", then slide away, after which the game is told the letterbox has finished.
stage{width = 1280, height = 720, fps = 30, frames = 24, labels = {shown = 12, fade_out = 13, gone = 24}}

local kBarHeight = 90
local top = rect(_root, "top", {width = 1280, height = 0, color = 0x000000FF})
local bottom = rect(_root, "bottom", {y = 720, width = 1280, height = 0, color = 0x000000FF})

local function SetBars(share)
    local height = kBarHeight * share
    top._height = height
    bottom._height = height
    bottom._y = 720 - height
end

function OnCreate()
    SetBars(0)
end

function onEnterFrame()
    if _currentframe <= 12 then
        SetBars(_currentframe / 12)
    else
        SetBars((24 - _currentframe) / 11)
    end
end

frame("shown", function() stop() end)

frame("gone", function()
    stop()
    ExternalInterface.call("LetterboxFinished")
end)
