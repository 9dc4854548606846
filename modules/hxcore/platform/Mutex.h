#pragma once

// A re-entrant lock. The engine heaps and the file device's request list each own one.
class Mutex {
public:
    virtual void Lock() = 0;
    // Returns the lock count left after this release.
    virtual int Unlock() = 0;
    virtual bool IsLocked() const = 0;
    virtual ~Mutex() = 0;
};

inline Mutex::~Mutex() = default;

// Holds a Mutex for one scope.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~MutexLock() { mMutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& mMutex;
};
