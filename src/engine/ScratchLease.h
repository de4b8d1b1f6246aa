// Scratch storage lent to one user at a time. The record walk's split keeps its working
// vectors from split to split (allocating them anew for every split would cost more than
// most splits), and hands them into classification, which calls back into the engine (the
// series-chain order check): a second user that took them while the first still reads them
// would overwrite them under it. The lease owns the storage between users, lends it for the
// lease's lifetime, takes it back on every exit, and asserts that it is never lent twice.
#pragma once

#include <cassert>

template <class TScratch> class TScratchLease
{
public:
    TScratchLease()
    {
        assert(!s_isLent && "scratch lent while a lease of it is live");
        s_isLent = true;
    }
    ~TScratchLease() { s_isLent = false; }
    TScratchLease(const TScratchLease&) = delete;
    TScratchLease& operator=(const TScratchLease&) = delete;

    TScratch* operator->() { return &s_scratch; }
    TScratch& operator*() { return s_scratch; }

    // Whether a lease of this scratch is live.
    static bool IsLent() { return s_isLent; }
    // Gives the storage's memory back; no lease may be live.
    static void Release()
    {
        assert(!s_isLent && "scratch released while a lease of it is live");
        s_scratch = TScratch{};
    }

private:
    static inline TScratch s_scratch{};
    static inline bool s_isLent = false;
};
