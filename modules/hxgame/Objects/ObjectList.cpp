/*
 * Implements the object list as a ring around a head node that holds no entry. The removing calls
 * all end in RemoveNode, which frees the node at once or, during a walk, just marks it;
 * UnlinkRemoved frees marked nodes later. Searches therefore skip marked nodes.
 */
#include "hxgame/Objects/ObjectList.h"

namespace hxGame {

ObjectList::ObjectList()
{
    // An empty ring points at itself, so linking and unlinking need no null checks.
    mHead.mpNext = &mHead;
    mHead.mpPrev = &mHead;
}

ObjectList::~ObjectList()
{
    Clear();
    UnlinkRemoved();
}

void ObjectList::Append(const ObjectRefBase& handle)
{
    Node* node = new Node;
    node->mRef.Assign(handle);
    node->mpNext = &mHead;
    node->mpPrev = mHead.mpPrev;
    mHead.mpPrev->mpNext = node;
    mHead.mpPrev = node;
    ++mSize;
}

bool ObjectList::Contains(uint32_t id) const
{
    for (const Node* node = mHead.mpNext; node != &mHead; node = node->mpNext)
        if (!node->mRemoved && node->mRef.GetId() == id)
            return true;
    return false;
}

bool ObjectList::Remove(uint32_t id)
{
    for (Node* node = mHead.mpNext; node != &mHead; node = node->mpNext) {
        if (!node->mRemoved && node->mRef.GetId() == id) {
            RemoveNode(node);
            return true;
        }
    }
    return false;
}

bool ObjectList::Remove(const ObjectRefBase& handle)
{
    // A handle kept from a purged object shares only the id with a newcomer of the same name.
    const Object* object = handle.GetPointer();
    for (Node* node = mHead.mpNext; node != &mHead; node = node->mpNext) {
        if (node->mRemoved || node->mRef.GetId() != handle.GetId())
            continue;
        // If either side has no pointer, the id alone decides.
        if (object != nullptr && node->mRef.GetPointer() != nullptr && node->mRef.GetPointer() != object)
            continue;
        RemoveNode(node);
        return true;
    }
    return false;
}

bool ObjectList::PopFront(ObjectRef<Object>& handle)
{
    for (Node* node = mHead.mpNext; node != &mHead; node = node->mpNext) {
        if (!node->mRemoved) {
            // The caller's handle takes its reference before the node gives up its own, so the
            // object outlives the removal.
            handle = node->mRef;
            RemoveNode(node);
            return true;
        }
    }
    return false;
}

void ObjectList::Clear()
{
    // Take each entry out before its reference goes: the object's destructor may use this list.
    ObjectRef<Object> handle;
    while (PopFront(handle))
        handle.Reset();
}

void ObjectList::RemoveNode(Node* node)
{
    // Counted down even when the node stays linked: removing one of three entries during a walk
    // gives size 2 with three nodes in the ring.
    --mSize;
    if (mWalkDepth > 0) {
        // Marked before the reference goes, since an object destructor run by Reset may search
        // this list.
        node->mRemoved = true;
        mHasRemoved = true;
        node->mRef.Reset();
        return;
    }
    Unlink(node);
}

void ObjectList::UnlinkRemoved()
{
    mHasRemoved = false;
    Node* node = mHead.mpNext;
    while (node != &mHead) {
        // Read before Unlink deletes the node.
        Node* next = node->mpNext;
        if (node->mRemoved)
            Unlink(node);
        node = next;
    }
}

void ObjectList::Unlink(Node* node)
{
    // The node leaves the ring before deletion, which may drop the last reference and run a
    // destructor that uses the list.
    node->mpPrev->mpNext = node->mpNext;
    node->mpNext->mpPrev = node->mpPrev;
    delete node;
}

} // namespace hxGame
