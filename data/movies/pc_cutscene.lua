-- The story movies between levels, pc_cutscene1 to pc_cutscene4, built from this one source with
-- their scene number: the hero crosses its world's skyline under the scene's captions. Confirm skips
-- the movie, but only once the start button has been let go, so that the press that chose the level
-- does not skip it too. At its end, or once skipped, the movie tells the game and holds its picture.
local scenes = {
    {sky = 0x18304AFF, ground = 0x3A5A2AFF, captions = 3},
    {sky = 0x4A3018FF, ground = 0x5A4A3AFF, captions = 2},
    {sky = 0x283040FF, ground = 0x404858FF, captions = 2},
    {sky = 0x402850FF, ground = 0x30303AFF, captions = 2},
}
local number = @scene@
local scene = scenes[number]
local framesPerCaption = 50
local length = scene.captions * framesPerCaption

stage{width = 1280, height = 720, fps = 30, frames = length, labels = {done = length}}

rect(_root, "sky", {width = 1280, height = 720, color = scene.sky})
rect(_root, "ground", {y = 520, width = 1280, height = 200, color = scene.ground})
local hero = rect(_root, "hero", {x = -80, y = 440, width = 48, height = 80, color = 0xF0B020FF})
local caption = text(_root, "caption", {x = 140, y = 600, text = "", color = 0xFFFFFFFF})
local hint = text(_root, "hint", {x = 1040, y = 680, text = "", color = 0xC8D0E0FF})

local started = false
local ended = false
local shown = 0

local function Text(key)
    return ExternalInterface.call("GetStringFromLabel", key) or ""
end

local function Finish()
    if not ended then
        ended = true
        stop()
        ExternalInterface.call("CutsceneFinished")
    end
end

function onEnterFrame()
    if ended then
        return
    end
    if not started then
        -- Asking for start clears the game's release latch: confirm counts once start is up.
        started = true
        ExternalInterface.call("GetStartPress")
        hint._text = Text("cSTRING_CUTSCENE_SKIP")
    end
    hero._x = -80 + 1440 * _currentframe / _totalframes
    local index = math.min(scene.captions, math.floor((_currentframe - 1) / framesPerCaption) + 1)
    if index ~= shown then
        shown = index
        caption._text = Text("cSTRING_CUTSCENE" .. number .. "_" .. index)
    end
    if ExternalInterface.call("GetConfirmPress") then
        Finish()
    end
end

frame("done", Finish)
