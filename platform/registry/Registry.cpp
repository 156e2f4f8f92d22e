// The raw registry calls: a per-process table of open key handles over the store of the
// current data root. The store is opened at first use and again whenever the data root
// (PARLUNE_ROOT, XDG_DATA_HOME, HOME) has changed at an open or a hive-relative call;
// handles of the previous root are then unknown.
#include "platform/registry/Registry.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

#include "platform/log/Log.h"
#include "platform/registry/KeyPath.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistrySnapshot.h"
#include "platform/registry/Seeds.h"
#include "platform/registry/Store.h"
#include "platform/root/DataRoot.h"

using parlune::registry::KeyId;
using parlune::registry::Store;

namespace {

// RegSetValueEx refuses longer value names with ERROR_INVALID_PARAMETER.
constexpr std::size_t MaxValueNameLength = 16383;
constexpr HKEY FirstHandle = 0x1000;

// One per process, reached through state(). None of its methods lock, so every entry point below
// takes the mutex before calling them. It owns the store of the current root, the table of open
// handles and the root signature that store was opened for.
class RegistryState {
public:
    std::mutex mutex;

    // The child handler only raises a flag, and store() acts on it at the child's first registry
    // call.
    RegistryState() {
        // Noted at the fork itself rather than asked of the kernel on every call.
        pthread_atfork(nullptr, nullptr, [] { forkedChild() = true; });
    }

    // The store of the current root, or null when it cannot be opened.
    Store* store(bool checkRoot) {
        // release() rather than reset(), so no destructor runs on the parent's connection in the
        // child. The store is then null, so the test below reopens a store of the child's own.
        if (forkedChild()) {
            // A forked child must not touch the parent's connection or its locks.
            (void)m_store.release();
            m_handles.clear();
            m_signature.clear();
            forkedChild() = false;
        }
        // Calls through an open handle pass false and keep the store they belong to, even after
        // HOME changes. Hive calls and opens pass true, and a reopen clears every handle.
        if (!m_store || (checkRoot && signature() != m_signature)) reopen();
        return m_store.get();
    }

    // Changes whenever another store is opened: a batch or snapshot of the one before
    // must not end something in the new one.
    std::uint64_t generation() const { return m_generation; }

    // Both hive constants map to fixed key ids and are never in the table. Any other value must be
    // a live handle: an unknown one, a closed one or one from before a reopen gives
    // ERROR_INVALID_HANDLE.
    LONG resolve(HKEY key, KeyId* id, Store** store) {
        if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
            *store = this->store(true);
            if (!*store) return ERROR_READ_FAULT;
            *id = key == HKEY_CURRENT_USER ? parlune::registry::CurrentUserKeyId : parlune::registry::LocalMachineKeyId;
            return ERROR_SUCCESS;
        }
        const auto it = m_handles.find(key);
        if (it == m_handles.end()) return ERROR_INVALID_HANDLE;
        *store = this->store(false);
        if (!*store) return ERROR_READ_FAULT;
        *id = it->second;
        return ERROR_SUCCESS;
    }

    // Handles are counted up from FirstHandle and only erased, never recycled, so closing a handle
    // twice gives false.
    HKEY addHandle(KeyId id) {
        const HKEY handle = m_nextHandle++;
        m_handles.emplace(handle, id);
        return handle;
    }
    bool closeHandle(HKEY key) { return m_handles.erase(key) > 0; }
    bool rootChanged() { return signature() != m_signature; }

private:
    static bool& forkedChild() {
        static bool forked = false;
        return forked;
    }

    // Each variable's value is followed by a newline, so an unset and an empty variable look the
    // same. With only HOME=/h set, the result is "\n\n/h\n".
    static std::string signature() {
        std::string s;
        for (const char* name : {"PARLUNE_ROOT", "XDG_DATA_HOME", "HOME"}) {
            if (const char* v = std::getenv(name)) s += v;
            s += '\n';
        }
        return s;
    }

    // The generation is bumped and the handles are cleared before any attempt, so even a failed
    // open ends the old handles, batches and snapshots. The signature is taken first, so the
    // failure is logged under the new root.
    void reopen() {
        m_store.reset();
        ++m_generation;
        m_handles.clear();
        m_signature = signature();
        // Another program setting the file up holds it for moments only; wait for it as a
        // write would wait for a transaction, then give up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            try {
                m_store = std::make_unique<Store>(parlune::platform::dataRoot() / "registry.db");
                // The seeds are applied at every open, including a reopen after a root change.
                const auto seeds = parlune::registry::systemSeeds();
                m_store->seed(seeds);
                return;
            } catch (const parlune::registry::StoreBusy& busy) {
                m_store.reset();
                // StoreBusy is retried every 10 ms for up to 30 seconds. Any other exception fails
                // at once and leaves the store null.
                if (std::chrono::steady_clock::now() >= deadline) return failed(busy.what());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } catch (const std::exception& error) {
                m_store.reset();
                return failed(error.what());
            }
        }
    }

    // Every call tries the store again; the log says once per root why it failed.
    void failed(const char* why) {
        // m_store stays null after a failure, so each call retries through store(). This check
        // keeps the log to one line until the root changes.
        if (m_failedSignature == m_signature) return;
        m_failedSignature = m_signature;
        // dataRoot() may throw here too, so the message falls back to the bare file name.
        std::string where;
        try {
            where = (parlune::platform::dataRoot() / "registry.db").string();
        } catch (const std::exception&) {
            where = "registry.db";
        }
        parlune::log::error("Cannot open the registry database \"{}\": {}; no setting can be read or saved", where, why);
    }

    std::unique_ptr<Store> m_store;
    std::string m_signature;
    std::string m_failedSignature;   // the root whose failure was logged last
    std::uint64_t m_generation = 0;
    std::unordered_map<HKEY, KeyId> m_handles;
    // Never reused within a process, so a stale handle cannot name another key.
    HKEY m_nextHandle = FirstHandle;
};

// A function-local static, so it is built on the first registry call, and pthread_atfork is
// registered then.
RegistryState& state() {
    static RegistryState s;
    return s;
}

// Only the length of each name is checked, against MaxKeyNameLength.
bool validKeyNames(const std::vector<std::string_view>& names) {
    for (auto n : names)
        if (n.size() > MaxKeyNameLength) return false;
    return true;
}

// *result is written only on success, with a new handle even when the key was already open.
LONG openOrCreate(HKEY key, const std::string& subKey, HKEY* result, bool create) {
    if (!result) return ERROR_INVALID_PARAMETER;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    KeyId base = 0;
    Store* store = nullptr;
    // An open is where a changed data root is noticed, also for handles opened before.
    if (key != HKEY_CURRENT_USER && key != HKEY_LOCAL_MACHINE && s.rootChanged()) s.store(true);
    if (const LONG rc = s.resolve(key, &base, &store); rc != ERROR_SUCCESS) return rc;
    const auto names = parlune::registry::splitKeyPath(subKey);
    if (!validKeyNames(names)) return ERROR_INVALID_PARAMETER;
    KeyId found = 0;
    const LONG rc = create ? store->createKey(base, names, &found) : store->findKey(base, names, &found);
    if (rc != ERROR_SUCCESS) return rc;
    *result = s.addHandle(found);
    return ERROR_SUCCESS;
}

bool isText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

LONG RegOpenKeyEx(HKEY key, const std::string& subKey, DWORD, DWORD, HKEY* result) {
    return openOrCreate(key, subKey, result, false);
}

LONG RegCreateKeyEx(HKEY key, const std::string& subKey, HKEY* result) {
    return openOrCreate(key, subKey, result, true);
}

// If data is null, room is empty and the call only reports type and full size. If data is too
// small, the full size is still stored: an 8-byte buffer for a 12-byte value sets *size to 12 and
// returns ERROR_MORE_DATA.
LONG RegQueryValueEx(HKEY key, const std::string& valueName, DWORD* type, std::uint8_t* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    KeyId id = 0;
    Store* store = nullptr;
    if (const LONG rc = s.resolve(key, &id, &store); rc != ERROR_SUCCESS) return rc;
    DWORD stored = 0;
    std::size_t full = 0;
    const std::span<std::uint8_t> room = data ? std::span<std::uint8_t>(data, *size) : std::span<std::uint8_t>();
    if (const LONG rc = store->readValue(id, valueName, &stored, room, &full); rc != ERROR_SUCCESS) return rc;
    // A length that cannot fit in a DWORD returns before type or size is written.
    if (full > 0xFFFFFFFFu) return ERROR_MORE_DATA;
    if (type) *type = stored;
    const bool fits = full <= room.size();
    if (size) *size = static_cast<DWORD>(full);
    return data && !fits ? ERROR_MORE_DATA : ERROR_SUCCESS;
}

// All checks run before the lock is taken. A REG_DWORD must be exactly 4 bytes long.
LONG RegSetValueEx(HKEY key, const std::string& valueName, DWORD type, const std::uint8_t* data, DWORD size) {
    if (size > 0 && !data) return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
    if (valueName.size() > MaxValueNameLength) return ERROR_INVALID_PARAMETER;
    std::size_t length = size;
    if (isText(type))
        while (length > 0 && data[length - 1] == 0) --length;   // the terminator is not stored
    auto& s = state();
    std::lock_guard lock(s.mutex);
    KeyId id = 0;
    Store* store = nullptr;
    if (const LONG rc = s.resolve(key, &id, &store); rc != ERROR_SUCCESS) return rc;
    return store->setValue(id, valueName, type, {data, length});
}

LONG RegDeleteValue(HKEY key, const std::string& valueName) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    KeyId id = 0;
    Store* store = nullptr;
    if (const LONG rc = s.resolve(key, &id, &store); rc != ERROR_SUCCESS) return rc;
    return store->deleteValue(id, valueName);
}

LONG RegDeleteKey(HKEY key, const std::string& subKey) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    KeyId base = 0;
    Store* store = nullptr;
    if (const LONG rc = s.resolve(key, &base, &store); rc != ERROR_SUCCESS) return rc;
    const auto names = parlune::registry::splitKeyPath(subKey);
    KeyId target = 0;
    if (const LONG rc = store->findKey(base, names, &target); rc != ERROR_SUCCESS) return rc;
    return store->deleteKey(target);
}

LONG RegCloseKey(HKEY key) {
    // The hive constants are not in the table, so closing them always succeeds and does nothing.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.closeHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegEnumKeyNames(HKEY key, std::vector<std::string>* names) {
    if (!names) return ERROR_INVALID_PARAMETER;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    KeyId id = 0;
    Store* store = nullptr;
    if (const LONG rc = s.resolve(key, &id, &store); rc != ERROR_SUCCESS) return rc;
    return store->subkeyNames(id, names);
}

LONG RegEnumValueNames(HKEY key, std::vector<std::string>* names) {
    if (!names) return ERROR_INVALID_PARAMETER;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    KeyId id = 0;
    Store* store = nullptr;
    if (const LONG rc = s.resolve(key, &id, &store); rc != ERROR_SUCCESS) return rc;
    return store->valueNames(id, names);
}

// The last name of newSub becomes the moved key's name, and the names before it are created under
// key. Moving "A\B" to "C\D\E" creates C\D and puts B's key under it as E. Empty paths on either
// side are refused.
LONG RegMoveKey(HKEY key, const std::string& oldSub, const std::string& newSub, bool deleteOld) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    KeyId base = 0;
    Store* store = nullptr;
    if (const LONG rc = s.resolve(key, &base, &store); rc != ERROR_SUCCESS) return rc;
    const auto from = parlune::registry::splitKeyPath(oldSub);
    auto to = parlune::registry::splitKeyPath(newSub);
    if (from.empty() || to.empty() || !validKeyNames(to)) return ERROR_INVALID_PARAMETER;
    KeyId source = 0;
    if (const LONG rc = store->findKey(base, from, &source); rc != ERROR_SUCCESS) return rc;
    const auto targetName = to.back();
    to.pop_back();
    KeyId targetParent = 0;
    if (const LONG rc = store->createKey(base, to, &targetParent); rc != ERROR_SUCCESS) return rc;
    return store->moveKey(source, targetParent, targetName, deleteOld);
}

// The generation is noted so commit can tell whether the store has been replaced. Without a store,
// m_open stays false and commit returns ERROR_WRITE_FAULT.
RegistryBatch::RegistryBatch() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    Store* store = s.store(true);
    m_beginResult = store ? store->beginBatch() : ERROR_WRITE_FAULT;
    m_open = m_beginResult == ERROR_SUCCESS;
    m_generation = s.generation();
}

RegistryBatch::~RegistryBatch() { commit(); }

// Only the first call ends the batch; later calls, including the destructor's, return the begin
// result.
LONG RegistryBatch::commit() {
    if (!m_open) return m_beginResult;
    m_open = false;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    Store* store = s.store(false);
    // The store was opened anew meanwhile: closing the old one has already committed it.
    if (store && s.generation() != m_generation) return ERROR_SUCCESS;
    return store ? store->endBatch() : ERROR_WRITE_FAULT;
}

// m_open is set whenever a store existed, even if beginSnapshot failed. m_result carries that
// failure to the caller.
RegistrySnapshot::RegistrySnapshot() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    Store* store = s.store(true);
    if (!store) {
        m_result = ERROR_READ_FAULT;
        return;
    }
    m_result = store->beginSnapshot();
    m_generation = s.generation();
    m_open = true;
}

RegistrySnapshot::~RegistrySnapshot() { end(); }

void RegistrySnapshot::end() {
    if (!m_open) return;
    m_open = false;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    Store* store = s.store(false);
    // A snapshot taken from an earlier store is not ended in the current one.
    if (store && s.generation() == m_generation) store->endSnapshot();
}
