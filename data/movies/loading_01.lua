-- The loading screen shown before a level: a title, a help page and a bar that fills over two
-- seconds, after which the game is told the screen has been seen.
stage{width = 1280, height = 720, fps = 30, frames = 60, labels = {start = 1, done = 60}}

local background = rect(_root, "background", {width = 1280, height = 720, color = 0x101828FF})
local panel = clip(_root, "panel", {x = 140, y = 420})
rect(panel, "frame", {width = 1000, height = 24, color = 0x3A4A6AFF})
local bar = rect(panel, "bar", {x = 2, y = 2, width = 0, height = 20, color = 0xF0B020FF})
local title = text(_root, "title", {x = 140, y = 300, text = "", color = 0xFFFFFFFF})
local help = text(_root, "help", {x = 140, y = 480, text = "", color = 0xC8D0E0FF})

function SetLoadingText(heading, page)
    title._text = heading or ""
    help._text = page or ""
end

function onEnterFrame()
    bar._width = 996 * _currentframe / _totalframes
end

frame("done", function()
    stop()
    ExternalInterface.call("Loading_Finished")
end)
