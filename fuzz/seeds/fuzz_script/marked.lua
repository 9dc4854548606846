--[e] editor only
