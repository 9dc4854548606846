-- The conversation panel: each line slides in on the left or the right with its speaker's portrait
-- and name. The game asks whether a word still fits on its line of text, and is asked every frame
-- for the text it has typed out so far.
stage{width = 1280, height = 720, fps = 30}

local kTextWidth = 560
local kSlideFrames = 8

local function Panel(name, home, portraitX, textX)
    local panel = clip(_root, name, {x = home, y = 510, visible = false})
    rect(panel, "back", {width = 780, height = 180, color = 0x182840E0})
    rect(panel, "frame", {x = portraitX, y = 20, width = 140, height = 140, color = 0x405878FF})
    return {
        clip = panel,
        home = home,
        portrait = text(panel, "portrait", {x = portraitX + 10, y = 80, text = "", color = 0xFFFFFFFF}),
        name = text(panel, "name", {x = textX, y = 16, text = "", color = 0xFFD070FF}),
        line = text(panel, "line", {x = textX, y = 48, text = "", color = 0xFFFFFFFF}),
    }
end

local left = Panel("left", 40, 20, 180)
local right = Panel("right", 460, 620, 20)
local probe = text(_root, "probe", {text = "", visible = false})

local shown = nil
local from = 0
local slid = 0

local function BringOn(panel, other, start, portrait)
    other.clip._visible = false
    panel.portrait._text = portrait or ""
    panel.name._text = ""
    panel.line._text = ""
    panel.clip._x = start
    panel.clip._visible = true
    shown = panel
    from = start
    slid = 0
end

function OnCreate()
end

function BringOnLeftPanel(portrait)
    BringOn(left, right, -800, portrait)
end

function BringOnRightPanel(portrait)
    BringOn(right, left, 1280, portrait)
end

-- Only the line the word would end counts: the lines above it fit already.
function WillTextFit(before, word)
    local start = 1
    for i = 1, #before do
        if string.byte(before, i) == 10 then
            start = i + 1
        end
    end
    probe._text = string.sub(before, start) .. word
    local width = probe:measure()
    return width == nil or width <= kTextWidth
end

function onEnterFrame()
    if shown == nil then
        return
    end
    if slid < kSlideFrames then
        slid = slid + 1
        shown.clip._x = from + (shown.home - from) * slid / kSlideFrames
    end
    shown.name._text = ExternalInterface.call("GetNameString") or ""
    shown.line._text = ExternalInterface.call("GetConversationString") or ""
end
