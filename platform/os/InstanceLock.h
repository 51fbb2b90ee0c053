#pragma once
#include <string>

// An exclusive lock on a file, held while the object lives: the way one copy of a
// program per user is kept. The file is made when missing and never removed.
class TInstanceLock {
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    enum class TResult { Taken, HeldElsewhere, Failed };
    // Takes the lock on Path without waiting; any lock held before is let go first.
    TResult Acquire(const std::string& Path);
    void Release();
    bool Held() const { return Handle >= 0; }

private:
    int Handle = -1;
};
