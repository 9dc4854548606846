-- The message panel: asks the message box for its text, shows it for three seconds and tells the
-- message box it has finished.
stage{width = 1280, height = 720, fps = 30}

local panel = clip(_root, "panel", {x = 340, y = 600})
rect(panel, "back", {width = 600, height = 60, color = 0x203050D0})
local message = text(panel, "message", {x = 16, y = 20, text = "", color = 0xFFFFFFFF})

local shown = 0

function OnCreate()
    message._text = ExternalInterface.call("GetMessageBoxString") or ""
    shown = 0
end

function onEnterFrame()
    shown = shown + 1
    if shown == 90 then
        ExternalInterface.call("MessageBoxFinished")
    end
end
