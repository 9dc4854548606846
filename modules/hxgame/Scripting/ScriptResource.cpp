/*
 * Loads a script file into a buffer and gives out the Lua text inside it. Load picks the form from
 * the path's ending and refuses files too short for it; GetData and GetSize then rely on that
 * check, so they may be called only after a successful Load and before Unload.
 */
#include "hxgame/Scripting/ScriptResource.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace hxGame {

namespace {

// Tests the last three letters in either case, without asking for a dot: "a.LUA" and "xlua" both
// count as plain text.
bool EndsInLua(const char* path)
{
    const size_t length = std::strlen(path);
    if (length < 3)
        return false;
    const char* end = path + length - 3;
    return std::tolower(static_cast<unsigned char>(end[0])) == 'l' &&
           std::tolower(static_cast<unsigned char>(end[1])) == 'u' &&
           std::tolower(static_cast<unsigned char>(end[2])) == 'a';
}

// "[e]" at bytes 2 to 4 marks a plain-text script that must not run.
bool MarkedNotRunnable(const char* text, uint32_t size)
{
    return size >= 5 && text[2] == '[' && (text[3] == 'e' || text[3] == 'E') && text[4] == ']';
}

} // namespace

bool ScriptResource::Load(const char* path)
{
    // Paths over 255 characters are cut in the stored copy only; the file is opened by the full
    // path.
    std::snprintf(mPath, sizeof(mPath), "%s", path);
    FileManager& files = FileManager::GetInstance();
    const int32_t size = files.GetFileSize(path);
    const bool rawText = EndsInLua(path);
    // Plain text drops its last byte and headed files their header and last byte: check before subtracting.
    const uint32_t least = rawText ? 1 : kHeaderSize + 1;
    uint32_t delivered = 0;
    if (size < 0 || !files.LoadFile(path, &mpData, static_cast<uint32_t>(size), 128, 0, 0, &delivered)) {
        hxCore::Print("ERROR!  Could not load script %s\n", path);
        return false;
    }
    if (delivered < least) {
        hxCore::Print("ERROR!  Script %s is too short (%u bytes)\n", path, delivered);
        Unload();
        return false;
    }
    mSize = delivered;
    mRawText = rawText ? 1 : 0;
    // The mark is looked for only in plain text, so a headed file is always runnable.
    mRunnable = rawText && MarkedNotRunnable(static_cast<const char*>(mpData), mSize) ? 0 : 1;
    return true;
}

void ScriptResource::Unload()
{
    if (mpData != nullptr)
        FileManager::GetInstance().UnloadFile(&mpData);
}

const char* ScriptResource::GetData() const
{
    const char* data = static_cast<const char*>(mpData);
    return mRawText ? data : data + kHeaderSize;
}

// For 100 bytes delivered, plain text gives 99 and a headed file 83. The smallest accepted files,
// 1 and 17 bytes, give 0.
uint32_t ScriptResource::GetSize() const { return mRawText ? mSize - 1 : mSize - kHeaderSize - 1; }

} // namespace hxGame
