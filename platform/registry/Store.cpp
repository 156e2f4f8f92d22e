// The registry database. Layout: a tree of keys (id, parent, name) and the values of
// each key (key, name, type, data); names compare with SQLite's NOCASE collation (ASCII
// folding) and keep the spelling they were first written with. Journal in WAL mode with
// synchronous=FULL: a commit that returned is on disk. Every write outside a batch is
// its own BEGIN IMMEDIATE transaction, so concurrent writers queue on the busy timeout
// instead of failing, and a reader never sees half of one. A read snapshot is a deferred
// transaction that only reads: in WAL mode writers never wait for it.
#include "platform/registry/Store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "platform/registry/KeyPath.h"
#include "platform/text/AsciiCase.h"

namespace parlune::registry {
namespace {

constexpr int SchemaVersion = 1;
// Values up to this size are held in a snapshot's memory; a key's larger values (never a
// setting, perhaps a damaged file) are read one by one instead of all at once.
constexpr std::size_t SnapshotValueLimit = 4096;
// How long a write waits for another process's transaction before it fails. A full
// settings save holds the lock for well under a second.
constexpr int BusyTimeoutMs = 30000;

constexpr const char* Schema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER REFERENCES keys(id),
    name TEXT NOT NULL COLLATE NOCASE,
    UNIQUE(parent, name));
CREATE TABLE IF NOT EXISTS vals(
    key INTEGER NOT NULL REFERENCES keys(id),
    name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY(key, name)) WITHOUT ROWID;
INSERT OR IGNORE INTO keys(id, parent, name) VALUES(1, NULL, 'HKEY_CURRENT_USER'), (2, NULL, 'HKEY_LOCAL_MACHINE');
PRAGMA user_version = 1;
)sql";

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Why this process may not make files in folder (errno; 0 when it may), with its
// effective ids, as open uses them. ENOTDIR when it is no folder.
int folderWriteError(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return error ? error.value() : ENOTDIR;
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// Why the database at file cannot be used, from SQLite's answer rc: a folder that exists
// but cannot be written is named as such, since the database makes files in it (itself,
// and its -wal and -shm files even when it is only read), where SQLite's own words would
// blame the file.
std::string whyUnusable(sqlite3* db, int rc, const std::filesystem::path& file, const std::string& otherwise) {
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    const int primary = rc & 0xff;
    if (primary != SQLITE_READONLY && primary != SQLITE_CANTOPEN) return otherwise;
    if (const int error = folderWriteError(folder); error == EACCES || error == EPERM || error == EROFS) {
        std::error_code ignored;
        if (rc == SQLITE_READONLY_DIRECTORY || std::filesystem::exists(file, ignored))
            return "its folder \"" + folder.string() +
                   "\" cannot be written, and the database keeps its -wal and -shm files there";
        return "its folder \"" + folder.string() + "\" cannot be written, so the database cannot be made there";
    }
    if (const int system = db ? sqlite3_system_errno(db) : 0; system != 0)
        return otherwise + ": " + std::generic_category().message(system);
    return otherwise;
}

// The folding of the NOCASE collation: ASCII letters only, every other byte as it is.
void foldName(std::string_view name, std::string& folded) {
    folded.assign(name);
    for (char& c : folded) c = parlune::platform::asciiLower(c);
}

}  // namespace

// One write: opens a transaction unless a batch holds one, rolls back unless committed.
// A snapshot's read transaction cannot become a write transaction once another process
// has committed after it began, so the write ends it and the snapshot starts anew after.
class Store::WriteScope {
public:
    explicit WriteScope(Store& store) : m_store(store) {
        if (store.m_batchDepth > 0) {
            m_result = store.m_batchFailed ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
            return;
        }
        if (store.m_readOpen) {
            store.closeRead();
            m_reopenRead = true;
        }
        // Part of a larger operation of the store (a move copies keys): join it.
        if (!sqlite3_get_autocommit(store.m_db.get())) return;
        m_result = store.stepWrite(store.m_begin);
        m_own = m_result == ERROR_SUCCESS;
    }
    ~WriteScope() {
        if (m_own) m_store.stepWrite(m_store.m_rollback);
        if (m_reopenRead && m_store.m_snapshotDepth > 0) m_store.openRead();
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;

    LONG started() const { return m_result; }
    LONG commit(LONG result) {
        if (!m_own) {
            // Inside a batch: a failure that ended SQLite's transaction loses the batch.
            if (m_store.m_batchDepth > 0 && sqlite3_get_autocommit(m_store.m_db.get())) m_store.m_batchFailed = true;
            return result;
        }
        m_own = false;
        if (result != ERROR_SUCCESS) {
            m_store.stepWrite(m_store.m_rollback);
            return result;
        }
        const LONG rc = m_store.stepWrite(m_store.m_commit);
        if (rc != ERROR_SUCCESS) m_store.stepWrite(m_store.m_rollback);
        return rc;
    }

private:
    Store& m_store;
    LONG m_result = ERROR_SUCCESS;
    bool m_own = false;
    bool m_reopenRead = false;
};

Store::Store(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    m_db.reset(raw);
    if (opened != SQLITE_OK)
        throw std::runtime_error(whyUnusable(raw, sqlite3_extended_errcode(raw), file, "cannot open the registry database"));
    sqlite3_busy_timeout(m_db.get(), BusyTimeoutMs);
    sqlite3_extended_result_codes(m_db.get(), 1);

    // Programs that start together on a new root race to create the file and to switch it
    // to WAL; SQLite answers some of those steps with "busy" without waiting, so busy is
    // reported apart from real failures and the caller opens again.
    auto fail = [this, &file](int rc, const char* what) -> void {
        if (isBusy(rc)) throw StoreBusy(what);
        throw std::runtime_error(whyUnusable(m_db.get(), rc, file, what));
    };
    Statement version(m_db.get(), "PRAGMA user_version");
    if (const int rc = version.step(); rc != SQLITE_ROW) fail(rc, "the registry database cannot be read");
    const auto found = version.columnInt(0);
    version.reset();
    if (found > SchemaVersion) throw std::runtime_error("the registry database has a newer layout");

    {
        Statement wal(m_db.get(), "PRAGMA journal_mode = WAL");
        const int rc = wal.step();
        // A file system without shared memory keeps the rollback journal: still safe, as
        // every write is its own immediate transaction.
        if (rc != SQLITE_ROW) fail(rc, "cannot configure the registry database");
    }
    for (const char* pragma : {"PRAGMA synchronous = FULL", "PRAGMA foreign_keys = ON"})
        if (const int rc = sqlite3_exec(m_db.get(), pragma, nullptr, nullptr, nullptr); rc != SQLITE_OK)
            fail(rc, "cannot configure the registry database");
    if (found < SchemaVersion) {
        if (const int rc = sqlite3_exec(m_db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            fail(rc, "the registry database is locked");
        if (const int rc = sqlite3_exec(m_db.get(), Schema, nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            exec("ROLLBACK");
            fail(rc, "cannot create the registry database");
        }
        if (const int rc = sqlite3_exec(m_db.get(), "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            exec("ROLLBACK");
            fail(rc, "cannot create the registry database");
        }
    }
    prepareStatements();
    detachHives();
}

void Store::detachHives() {
    // A hive with a parent (a damaged file) would hold on to that key: deleting it would
    // break the reference and be refused. The hives are the top of the tree; put them back.
    Statement attached(m_db.get(), "SELECT 1 FROM keys WHERE id IN (1, 2) AND parent IS NOT NULL");
    if (attached.step() != SQLITE_ROW) return;
    attached.reset();
    exec("UPDATE keys SET parent = NULL WHERE id IN (1, 2)");
}

Store::~Store() {
    // A batch still open at exit commits, as its writes would have one by one; a snapshot
    // only ends (closing the connection releases its read transaction).
    m_snapshotDepth = 0;
    if (m_batchDepth > 0) {
        m_batchDepth = 1;
        endBatch();
    }
}

LONG Store::exec(const char* sql) {
    return sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

void Store::prepareStatements() {
    sqlite3* db = m_db.get();
    m_begin = Statement(db, "BEGIN IMMEDIATE");
    m_commit = Statement(db, "COMMIT");
    m_rollback = Statement(db, "ROLLBACK");
    m_beginRead = Statement(db, "BEGIN DEFERRED");
    // A deferred transaction takes its snapshot at its first read: make that read now, so
    // the snapshot is the state at its start and not at whichever read comes first.
    m_pinRead = Statement(db, "SELECT 1 FROM keys WHERE id = 1");
    // A hive is never anyone's child, whatever a damaged file says its parent is: the
    // tree below a hive then cannot loop, so every walk down it ends.
    m_findChild = Statement(db, "SELECT id FROM keys WHERE parent = ?1 AND name = ?2 AND id NOT IN (1, 2)");
    m_insertKey = Statement(db, "INSERT INTO keys(parent, name) VALUES(?1, ?2)");
    m_parentOf = Statement(db, "SELECT parent FROM keys WHERE id = ?1");
    m_renameKey = Statement(db, "UPDATE keys SET parent = ?2, name = ?3 WHERE id = ?1");
    m_listChildren = Statement(db, "SELECT id, name FROM keys WHERE parent = ?1 AND id NOT IN (1, 2) ORDER BY name");
    m_deleteTreeValues = Statement(db,
        "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id "
        "WHERE k.id NOT IN (1, 2)) DELETE FROM vals WHERE key IN (SELECT id FROM sub)");
    m_deleteTreeKeys = Statement(db,
        "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION SELECT k.id FROM keys k JOIN sub ON k.parent = sub.id "
        "WHERE k.id NOT IN (1, 2)) DELETE FROM keys WHERE id IN (SELECT id FROM sub)");
    m_queryValue = Statement(db, "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2");
    // Rewriting an unchanged value touches no page, so saving an unchanged tree is cheap.
    m_upsertValue = Statement(db,
        "INSERT INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data "
        "WHERE type IS NOT excluded.type OR data IS NOT excluded.data");
    m_insertValueIfAbsent = Statement(db,
        "INSERT INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4) ON CONFLICT(key, name) DO NOTHING");
    m_keyValues = Statement(db, "SELECT name, type, data FROM vals WHERE key = ?1 ORDER BY name");
    m_deleteValue = Statement(db, "DELETE FROM vals WHERE key = ?1 AND name = ?2");
    m_listValues = Statement(db, "SELECT name FROM vals WHERE key = ?1 ORDER BY name");
    m_copyValues = Statement(db,
        "INSERT INTO vals(key, name, type, data) SELECT ?2, name, type, data FROM vals WHERE key = ?1 "
        "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
}

LONG Store::stepWrite(Statement& s) {
    StatementUse use(s);
    const int rc = s.step();
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return ERROR_SUCCESS;
    if ((rc & 0xff) == SQLITE_CONSTRAINT) return ERROR_KEY_DELETED;   // the parent key has gone
    return isBusy(rc) ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
}

LONG Store::childKey(KeyId parent, std::string_view name, KeyId* found) {
    // Inside a snapshot a key found (or not) stays so: a settings loader opens the same
    // few sections again and again.
    std::pair<KeyId, std::string>* remembered = nullptr;
    if (m_readOpen) {
        m_snapshotKeyName.first = parent;
        foldName(name, m_snapshotKeyName.second);
        if (const auto known = m_snapshotKeys.find(m_snapshotKeyName); known != m_snapshotKeys.end()) {
            if (known->second == 0) return ERROR_FILE_NOT_FOUND;
            *found = known->second;
            return ERROR_SUCCESS;
        }
        remembered = &m_snapshotKeyName;
    }
    const LONG result = findChild(parent, name, found);
    if (remembered && (result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND))
        m_snapshotKeys.emplace(*remembered, result == ERROR_SUCCESS ? *found : 0);
    return result;
}

LONG Store::findChild(KeyId parent, std::string_view name, KeyId* found) {
    StatementUse use(m_findChild);
    use->bind(1, parent).bind(2, name);
    const int rc = use->step();
    if (rc == SQLITE_ROW) {
        *found = use->columnInt(0);
        return ERROR_SUCCESS;
    }
    return rc == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : ERROR_READ_FAULT;
}

LONG Store::findKey(KeyId base, std::span<const std::string_view> names, KeyId* found) {
    KeyId key = base;
    for (auto name : names)
        if (const LONG rc = childKey(key, name, &key); rc != ERROR_SUCCESS) return rc;
    *found = key;
    return ERROR_SUCCESS;
}

LONG Store::createKey(KeyId base, std::span<const std::string_view> names, KeyId* created) {
    // Most opens find the key: answer those without taking the write lock.
    if (findKey(base, names, created) == ERROR_SUCCESS) return ERROR_SUCCESS;
    WriteScope scope(*this);
    if (scope.started() != ERROR_SUCCESS) return scope.started();
    KeyId key = base;
    LONG result = ERROR_SUCCESS;
    for (auto name : names) {
        LONG rc = childKey(key, name, &key);
        if (rc == ERROR_FILE_NOT_FOUND) {
            m_insertKey.bind(1, key).bind(2, name);
            rc = stepWrite(m_insertKey);
            key = sqlite3_last_insert_rowid(m_db.get());
        }
        if (rc != ERROR_SUCCESS) {
            result = rc;
            break;
        }
    }
    result = scope.commit(result);
    if (result == ERROR_SUCCESS) *created = key;
    return result;
}

bool Store::isWithin(KeyId key, KeyId ancestor) {
    // Bounded by the number of keys: a parent chain that loops (a damaged file) ends too.
    for (int guard = 0; guard < 1'000'000; ++guard) {
        if (key == ancestor) return true;
        if (key == CurrentUserKeyId || key == LocalMachineKeyId) return false;   // the top, whatever its parent says
        StatementUse use(m_parentOf);
        use->bind(1, key);
        if (use->step() != SQLITE_ROW) return false;
        key = use->columnInt(0);   // the hives' NULL parent reads as 0
        if (key == 0) return false;
    }
    return true;
}

LONG Store::deleteKey(KeyId key) {
    if (key == CurrentUserKeyId || key == LocalMachineKeyId) return ERROR_ACCESS_DENIED;
    WriteScope scope(*this);
    if (scope.started() != ERROR_SUCCESS) return scope.started();
    m_deleteTreeValues.bind(1, key);
    LONG rc = stepWrite(m_deleteTreeValues);
    if (rc == ERROR_SUCCESS) {
        m_deleteTreeKeys.bind(1, key);
        rc = stepWrite(m_deleteTreeKeys);
    }
    return scope.commit(rc);
}

LONG Store::copyTree(KeyId source, KeyId target) {
    m_copyValues.bind(1, source).bind(2, target);
    if (const LONG rc = stepWrite(m_copyValues); rc != ERROR_SUCCESS) return rc;
    std::vector<std::pair<KeyId, std::string>> children;
    {
        StatementUse use(m_listChildren);
        use->bind(1, source);
        int rc;
        while ((rc = use->step()) == SQLITE_ROW) children.emplace_back(use->columnInt(0), use->columnText(1));
        if (rc != SQLITE_DONE) return ERROR_READ_FAULT;
    }
    for (const auto& [child, name] : children) {
        const std::string_view names[] = {name};
        KeyId copy = 0;
        if (const LONG rc = createKey(target, names, &copy); rc != ERROR_SUCCESS) return rc;
        if (const LONG rc = copyTree(child, copy); rc != ERROR_SUCCESS) return rc;
    }
    return ERROR_SUCCESS;
}

LONG Store::moveKey(KeyId source, KeyId targetParent, std::string_view targetName, bool deleteSource) {
    if (source == CurrentUserKeyId || source == LocalMachineKeyId) return ERROR_ACCESS_DENIED;
    WriteScope scope(*this);
    if (scope.started() != ERROR_SUCCESS) return scope.started();
    if (isWithin(targetParent, source)) return scope.commit(ERROR_INVALID_PARAMETER);
    KeyId existing = 0;
    LONG rc = childKey(targetParent, targetName, &existing);
    if (rc == ERROR_FILE_NOT_FOUND && deleteSource) {
        // A plain rename: the key keeps its id, so values and subkeys travel at once.
        m_renameKey.bind(1, source).bind(2, targetParent).bind(3, targetName);
        return scope.commit(stepWrite(m_renameKey));
    }
    if (rc == ERROR_FILE_NOT_FOUND) {
        const std::string_view names[] = {targetName};
        rc = createKey(targetParent, names, &existing);
    }
    if (rc == ERROR_SUCCESS && existing == source) return scope.commit(ERROR_SUCCESS);   // onto itself
    if (rc == ERROR_SUCCESS) rc = copyTree(source, existing);
    if (rc == ERROR_SUCCESS && deleteSource) rc = deleteKey(source);
    return scope.commit(rc);
}

LONG Store::subkeyNames(KeyId key, std::vector<std::string>* names) {
    names->clear();
    StatementUse use(m_listChildren);
    use->bind(1, key);
    int rc;
    while ((rc = use->step()) == SQLITE_ROW) names->push_back(use->columnText(1));
    return rc == SQLITE_DONE ? ERROR_SUCCESS : ERROR_READ_FAULT;
}

LONG Store::queryValue(KeyId key, std::string_view name, DWORD* type, std::vector<std::uint8_t>* data) {
    StatementUse use(m_queryValue);
    use->bind(1, key).bind(2, name);
    const int rc = use->step();
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return ERROR_READ_FAULT;
    *type = static_cast<DWORD>(use->columnInt(0));
    const auto bytes = use->columnBlob(1);
    data->assign(bytes.begin(), bytes.end());
    return ERROR_SUCCESS;
}

LONG Store::readCachedValue(KeyId key, std::string_view name, DWORD* type, std::span<std::uint8_t> out,
                            std::size_t* size) {
    auto known = m_snapshotValues.find(key);
    if (known == m_snapshotValues.end()) {
        std::unordered_map<std::string, CachedValue> values;
        StatementUse use(m_keyValues);
        use->bind(1, key);
        int rc;
        std::string folded;
        while ((rc = use->step()) == SQLITE_ROW) {
            // A name stored as anything but text (a damaged file) never equals a name asked
            // for; of two names that fold alike (the same) the first is kept.
            if (use->columnType(0) != SQLITE_TEXT) continue;
            foldName(use->columnText(0), folded);
            if (values.contains(folded)) continue;
            CachedValue& value = values[folded];
            value.type = static_cast<DWORD>(use->columnInt(1));
            // Asked before the bytes so that a large value's are never converted or copied.
            value.large = use->columnSize(2) > SnapshotValueLimit;
            if (value.large) continue;
            const auto bytes = use->columnBlob(2);
            value.data.assign(bytes.begin(), bytes.end());
        }
        if (rc != SQLITE_DONE) return ERROR_READ_FAULT;
        known = m_snapshotValues.emplace(key, std::move(values)).first;
    }
    foldName(name, m_foldedName);
    const auto found = known->second.find(m_foldedName);
    if (found == known->second.end()) return ERROR_FILE_NOT_FOUND;
    const CachedValue& value = found->second;
    if (value.large) return readStoredValue(key, name, type, out, size);
    const bool text = value.type == REG_SZ || value.type == REG_EXPAND_SZ;
    const std::size_t full = value.data.size() + (text ? 1 : 0);
    if (full <= out.size()) {
        if (!value.data.empty()) std::memcpy(out.data(), value.data.data(), value.data.size());
        if (text) out[value.data.size()] = 0;
    }
    *type = value.type;
    *size = full;
    return ERROR_SUCCESS;
}

LONG Store::readValue(KeyId key, std::string_view name, DWORD* type, std::span<std::uint8_t> out, std::size_t* size) {
    return m_readOpen ? readCachedValue(key, name, type, out, size) : readStoredValue(key, name, type, out, size);
}

LONG Store::readStoredValue(KeyId key, std::string_view name, DWORD* type, std::span<std::uint8_t> out,
                            std::size_t* size) {
    StatementUse use(m_queryValue);
    use->bind(1, key).bind(2, name);
    const int rc = use->step();
    if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
    if (rc != SQLITE_ROW) return ERROR_READ_FAULT;
    const auto stored = static_cast<DWORD>(use->columnInt(0));
    const auto bytes = use->columnBlob(1);
    const bool text = stored == REG_SZ || stored == REG_EXPAND_SZ;
    const std::size_t full = bytes.size() + (text ? 1 : 0);
    // Copied from SQLite's own buffer straight into the caller's, once.
    if (full <= out.size()) {
        if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
        if (text) out[bytes.size()] = 0;
    }
    *type = stored;
    *size = full;
    return ERROR_SUCCESS;
}

LONG Store::setValue(KeyId key, std::string_view name, DWORD type, std::span<const std::uint8_t> data) {
    WriteScope scope(*this);
    if (scope.started() != ERROR_SUCCESS) return scope.started();
    m_upsertValue.bind(1, key).bind(2, name).bind(3, static_cast<std::int64_t>(type)).bindBlob(4, data);
    return scope.commit(stepWrite(m_upsertValue));
}

LONG Store::deleteValue(KeyId key, std::string_view name) {
    WriteScope scope(*this);
    if (scope.started() != ERROR_SUCCESS) return scope.started();
    m_deleteValue.bind(1, key).bind(2, name);
    LONG rc = stepWrite(m_deleteValue);
    if (rc == ERROR_SUCCESS && sqlite3_changes(m_db.get()) == 0) rc = ERROR_FILE_NOT_FOUND;
    return scope.commit(rc);
}

LONG Store::valueNames(KeyId key, std::vector<std::string>* names) {
    names->clear();
    StatementUse use(m_listValues);
    use->bind(1, key);
    int rc;
    while ((rc = use->step()) == SQLITE_ROW) names->push_back(use->columnText(0));
    return rc == SQLITE_DONE ? ERROR_SUCCESS : ERROR_READ_FAULT;
}

LONG Store::beginBatch() {
    if (m_batchDepth > 0) {
        ++m_batchDepth;
        return ERROR_SUCCESS;
    }
    closeRead();
    const LONG rc = stepWrite(m_begin);
    if (rc != ERROR_SUCCESS) {
        if (m_snapshotDepth > 0) openRead();
        return rc;
    }
    m_batchDepth = 1;
    m_batchFailed = false;
    return ERROR_SUCCESS;
}

LONG Store::endBatch() {
    if (m_batchDepth == 0) return ERROR_SUCCESS;
    if (--m_batchDepth > 0) return ERROR_SUCCESS;
    LONG rc = ERROR_WRITE_FAULT;
    if (m_batchFailed) {
        stepWrite(m_rollback);
    } else {
        rc = stepWrite(m_commit);
        if (rc != ERROR_SUCCESS) stepWrite(m_rollback);
    }
    // A snapshot around the batch goes on from the state the batch left.
    if (m_snapshotDepth > 0) openRead();
    return rc;
}

LONG Store::openRead() {
    if (m_readOpen || !sqlite3_get_autocommit(m_db.get())) return ERROR_SUCCESS;
    m_snapshotValues.clear();
    m_snapshotKeys.clear();
    if (stepWrite(m_beginRead) != ERROR_SUCCESS) return ERROR_READ_FAULT;
    int rc;
    {
        StatementUse use(m_pinRead);
        rc = use->step();
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        stepWrite(m_rollback);
        return ERROR_READ_FAULT;
    }
    m_readOpen = true;
    return ERROR_SUCCESS;
}

void Store::closeRead() {
    if (!m_readOpen) return;
    m_readOpen = false;
    m_snapshotValues.clear();
    m_snapshotKeys.clear();
    // Nothing was written: ending the transaction only lets go of its snapshot.
    if (stepWrite(m_commit) != ERROR_SUCCESS) stepWrite(m_rollback);
}

LONG Store::beginSnapshot() {
    if (m_snapshotDepth++ > 0 || m_batchDepth > 0) return ERROR_SUCCESS;
    return openRead();
}

void Store::endSnapshot() {
    if (m_snapshotDepth == 0) return;
    if (--m_snapshotDepth == 0) closeRead();
}

LONG Store::seed(std::span<const SeedValue> seeds) {
    std::vector<const SeedValue*> missing;
    std::vector<std::uint8_t> data;
    for (const auto& s : seeds) {
        const auto names = splitKeyPath(s.path);
        KeyId key = 0;
        DWORD type = 0;
        if (findKey(s.hive, names, &key) != ERROR_SUCCESS || queryValue(key, s.name, &type, &data) != ERROR_SUCCESS)
            missing.push_back(&s);
    }
    if (missing.empty()) return ERROR_SUCCESS;
    if (const LONG rc = beginBatch(); rc != ERROR_SUCCESS) return rc;
    for (const auto* s : missing) {
        const auto names = splitKeyPath(s->path);
        KeyId key = 0;
        if (createKey(s->hive, names, &key) != ERROR_SUCCESS) continue;
        // Another process may have seeded meanwhile: never overwrite what is there.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(s->text.data());
        m_insertValueIfAbsent.bind(1, key).bind(2, s->name).bind(3, static_cast<std::int64_t>(REG_SZ))
            .bindBlob(4, {bytes, s->text.size()});
        stepWrite(m_insertValueIfAbsent);
    }
    return endBatch();
}

}  // namespace parlune::registry
