// A read snapshot: while a RegistrySnapshot lives, every registry read of this process
// (of all its threads: the process has one connection to the store) sees one state of
// it, the one at its start, however other programs write meanwhile. It never holds them
// up: the store is in WAL mode, where a reader and the writers do not wait for each
// other. A loader that reads hundreds of values uses it for a consistent view and for
// speed (one read transaction instead of one per value).
//
// Snapshots nest: only the outermost one begins and ends the view. Inside a batch the
// batch's own transaction is the view already. Writes stay allowed inside a snapshot and
// commit at once as outside it (a batch at its end); they renew the snapshot, which from
// then on shows the state just after the write, this process's own write included.
// Other programs' writes become visible at the snapshot's end (or at such a renewal).
#pragma once

#include <cstdint>

#include "platform/registry/Registry.h"

class RegistrySnapshot {
public:
    RegistrySnapshot();
    ~RegistrySnapshot();
    RegistrySnapshot(const RegistrySnapshot&) = delete;
    RegistrySnapshot& operator=(const RegistrySnapshot&) = delete;

    // ERROR_SUCCESS when the reads see one state; otherwise (the store could not begin a
    // read transaction) every read still works, each on its own.
    LONG started() const { return m_result; }
    // Ends the snapshot before the object does; a second end does nothing.
    void end();

private:
    bool m_open = false;
    LONG m_result = ERROR_SUCCESS;
    std::uint64_t m_generation = 0;   // the store it began in
};
