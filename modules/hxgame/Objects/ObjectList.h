#pragma once

#include "hxgame/Objects/ObjectRef.h"

#include <cstddef>
#include <cstdint>

namespace hxGame {

// A named list of the object manager: a circular doubly linked list whose entries each hold
// one reference on their object. Entries removed while a walk is under way are only marked
// and unlinked once the last walk ends, so a walk never steps through a freed node.
class ObjectList {
public:
    ObjectList();
    ~ObjectList();
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;

    void Append(const ObjectRefBase& handle);
    bool Contains(uint32_t id) const;
    // Removes the first entry with the id; false when there is none.
    bool Remove(uint32_t id);
    // As Remove by id, but where both the handle and an entry hold pointers, the pointers must match.
    bool Remove(const ObjectRefBase& handle);
    // Takes the first entry out of the list into the handle; false when the list is empty.
    bool PopFront(ObjectRef<Object>& handle);
    void Clear();
    size_t GetSize() const { return mSize; }
    bool IsWalking() const { return mWalkDepth > 0; }

    // Calls visit with a handle copy of each entry in order, so an object stays alive while it
    // is visited even when it leaves the list. Entries appended meanwhile are visited too;
    // entries removed meanwhile are not.
    template <class Visit>
    void Walk(Visit&& visit)
    {
        ++mWalkDepth;
        for (Node* node = mHead.mpNext; node != &mHead; node = node->mpNext) {
            if (node->mRemoved)
                continue;
            ObjectRef<Object> copy(node->mRef);
            visit(copy);
        }
        if (--mWalkDepth == 0 && mHasRemoved)
            UnlinkRemoved();
    }

private:
    struct Node {
        Node* mpNext = nullptr;
        Node* mpPrev = nullptr;
        ObjectRef<Object> mRef;
        bool mRemoved = false;
    };

    void RemoveNode(Node* node);
    void UnlinkRemoved();
    static void Unlink(Node* node);

    Node mHead;
    size_t mSize = 0;
    int mWalkDepth = 0;
    bool mHasRemoved = false;
};

} // namespace hxGame
