#pragma once

namespace hxGame {

// What happens to an object whose last reference goes: it is deleted.
template <class T>
struct HandleZeroObjectReference {
    static void Apply(T* object) { delete object; }
};

// The reference count every game object carries; handles and list entries add and drop it.
template <class T, class ZeroPolicy>
class intrusive_ptr_base {
public:
    void AddReference() { ++mRefCount; }
    void ReleaseReference()
    {
        if (--mRefCount == 0)
            ZeroPolicy::Apply(static_cast<T*>(this));
    }
    int GetReferenceCount() const { return mRefCount; }

protected:
    intrusive_ptr_base() = default;
    ~intrusive_ptr_base() = default;

private:
    int mRefCount = 0;
};

} // namespace hxGame
