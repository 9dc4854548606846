/*
 * Loads one animation file whole and answers questions about it from its header. A block stays
 * held only once CheckAnimationBlock has passed it, which is what lets the getters make a view
 * with no test but for null.
 */
#include "hxrender/Animation/AnimationData.h"

#include "hxrender/Animation/AnimationBlock.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"

bool AnimationData::Load(const char* path)
{
    // Comes first, so a failed load also drops the animation held before.
    Unload();
    FileManager& files = FileManager::GetInstance();
    uint32_t size = 0;
    if (files.GetFileSize(path) < 0 || !files.LoadFile(path, &mBlock, 0, 16, 0, 0, &size)) {
        hxCore::Print("ERROR!  animation \"%s\" could not be read\n", path);
        return false;
    }
    if (!CheckAnimationBlock(mBlock, size)) {
        hxCore::Print("ERROR!  animation \"%s\" refused\n", path);
        Unload();
        return false;
    }
    mSize = size;
    return true;
}

void AnimationData::Unload()
{
    if (mBlock)
        FileManager::GetInstance().UnloadFile(&mBlock);
    mBlock = nullptr;
    mSize = 0;
}

float AnimationData::GetDuration() const { return mBlock ? AnimationBlock(mBlock).GetDuration() : 0.0f; }

float AnimationData::GetFrameRate() const { return mBlock ? AnimationBlock(mBlock).GetSampleRate() : 0.0f; }

uint16_t AnimationData::GetHeaderWord16() const { return mBlock ? AnimationBlock(mBlock).GetHeaderWord16() : 0; }

uint32_t AnimationData::GetFrameSetCount() const { return mBlock ? AnimationBlock(mBlock).GetFrameSetCount() : 0; }

// Cannot wrap below 0, since a held block has at least the 96 header bytes: a 1000-byte file
// answers 904.
uint32_t AnimationData::GetBodySize() const { return mBlock ? mSize - AnimationBlock::kFixedHeaderSize : 0; }
