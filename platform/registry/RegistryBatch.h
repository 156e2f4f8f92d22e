// A write batch: every registry write made while a RegistryBatch lives commits in one
// transaction at its end, whole and durable, or not at all after a crash. The full
// settings save uses it; outside a batch every write commits at once.
#pragma once

#include "platform/registry/Registry.h"

class RegistryBatch {
public:
    // Takes the store's write lock (waiting for other writers as any write does). When
    // that fails, the writes commit one by one and commit() reports the failure.
    RegistryBatch();
    // Commits what commit() has not; a batch left by an exception also commits, as the
    // same writes made one by one would all have stayed.
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;

    // Commits now; ERROR_SUCCESS when the writes are durable. Batches nest: only the
    // outermost one commits, an inner commit() answers ERROR_SUCCESS at once.
    LONG commit();

private:
    bool m_open = false;
    LONG m_beginResult = ERROR_SUCCESS;   // a batch that could not start reports it at commit
    std::uint64_t m_generation = 0;       // the store it began in
};
