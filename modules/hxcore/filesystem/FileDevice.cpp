/*
 * Stores the root folder of a device, either empty or ending in "/".
 */
#include "hxcore/filesystem/FileDevice.h"

#include "hxcore/Application.h"

#include <cstring>

FileDevice::FileDevice() { mRoot[0] = '\0'; }

FileDevice::~FileDevice() = default;

bool FileDevice::SetRoot(const char* root)
{
    // Room is kept for the "/" that ends every non-empty root.
    const size_t length = std::strlen(root);
    // The longest root is 126 characters: the slash and the NUL fill the 128 bytes.
    if (length > kRootSize - 2) {
        hxCore::Print("ERROR!  Device root too long (%zu characters): %s\n", length, root);
        return false;
    }
    std::memcpy(mRoot, root, length + 1);
    if (length > 0 && mRoot[length - 1] != '/') {
        mRoot[length] = '/';
        mRoot[length + 1] = '\0';
    }
    return true;
}
