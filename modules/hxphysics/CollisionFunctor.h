#pragma once

namespace hxPhysics {

class IPhysicsObject;

// Lets the caller of a query veto candidate hits: false drops the body, and the query goes on to
// farther ones.
class CollisionFunctor {
public:
    virtual ~CollisionFunctor() = default;
    virtual bool operator()(IPhysicsObject* hitBody) = 0;
};

// Binds a query filter to one of the owner's members.
template <typename T>
class PhysicsObjectFunctor : public CollisionFunctor {
public:
    using Member = bool (T::*)(IPhysicsObject*);

    PhysicsObjectFunctor(T* owner, Member member) : mpOwner(owner), mMember(member) {}

    bool operator()(IPhysicsObject* hitBody) override { return (mpOwner->*mMember)(hitBody); }

private:
    T* mpOwner;
    Member mMember;
};

} // namespace hxPhysics
