// Committing a catalogue operation's writes.
#include "catalogue/CatalogueBatch.h"

#include "toolkit/sysutils/Exceptions.h"

// The batch is reset before the result is checked, so a refused commit leaves nothing for the
// destructor to commit again.
void CatalogueBatch::commit() {
    if (!m_batch) return;
    const LONG result = m_batch->commit();
    m_batch.reset();
    if (result != ERROR_SUCCESS) throw ERegistryException("Failed to save the picture catalogue");
}
