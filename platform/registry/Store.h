// The registry's storage: keys and values in one SQLite database, addressed by key id.
// The raw calls (Registry.cpp) map handles and paths onto it; this class knows nothing
// of handles. Results are the registry's own error codes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/registry/Registry.h"
#include "platform/registry/Sqlite.h"

namespace parlune::registry {

using KeyId = std::int64_t;
inline constexpr KeyId CurrentUserKeyId = 1;
inline constexpr KeyId LocalMachineKeyId = 2;

// A value the store makes sure of at first use, written only where it is absent.
struct SeedValue {
    KeyId hive;
    std::string path;   // "\"-separated, below the hive
    std::string name;
    std::string text;   // REG_SZ
};

// The database is held by another program that is creating or converting it: opening
// again a moment later succeeds.
class StoreBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    // Opens or creates the database; throws std::runtime_error when the file cannot be
    // used as the registry (not a database, a newer layout, no room), and StoreBusy when
    // another program holds it for longer than the busy timeout or while it is set up.
    explicit Store(const std::filesystem::path& file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    LONG findKey(KeyId base, std::span<const std::string_view> names, KeyId* found);
    LONG createKey(KeyId base, std::span<const std::string_view> names, KeyId* created);
    LONG deleteKey(KeyId key);
    // Rename or merge; see RegMoveKey.
    LONG moveKey(KeyId source, KeyId targetParent, std::string_view targetName, bool deleteSource);
    LONG subkeyNames(KeyId key, std::vector<std::string>* names);

    // On success type and data hold the value (data as stored, without a terminator).
    LONG queryValue(KeyId key, std::string_view name, DWORD* type, std::vector<std::uint8_t>* data);
    // The value as a query answers it: *size becomes its full size (text with a
    // terminating zero), and the bytes go straight into out only when they fit there.
    LONG readValue(KeyId key, std::string_view name, DWORD* type, std::span<std::uint8_t> out, std::size_t* size);
    LONG setValue(KeyId key, std::string_view name, DWORD type, std::span<const std::uint8_t> data);
    LONG deleteValue(KeyId key, std::string_view name);
    LONG valueNames(KeyId key, std::vector<std::string>* names);

    // Batches nest; only the outermost end commits.
    LONG beginBatch();
    LONG endBatch();

    // Read snapshots nest too: from the outermost begin to its end every read sees one
    // state of the store (a deferred read transaction, which in WAL mode neither waits for
    // writers nor holds them up). Inside a batch the batch's own transaction is that view.
    // A write, or a batch, started inside a snapshot ends its read transaction, writes as
    // it would outside, and starts a new one: the snapshot then shows the state just
    // after that write, this process's own write included.
    LONG beginSnapshot();
    void endSnapshot();

    LONG seed(std::span<const SeedValue> seeds);

private:
    class WriteScope;
    LONG stepWrite(Statement& s);
    LONG childKey(KeyId parent, std::string_view name, KeyId* found);
    LONG findChild(KeyId parent, std::string_view name, KeyId* found);
    LONG copyTree(KeyId source, KeyId target);
    bool isWithin(KeyId key, KeyId ancestor);
    void prepareStatements();
    void detachHives();
    LONG exec(const char* sql);
    LONG openRead();
    void closeRead();
    LONG readStoredValue(KeyId key, std::string_view name, DWORD* type, std::span<std::uint8_t> out, std::size_t* size);
    LONG readCachedValue(KeyId key, std::string_view name, DWORD* type, std::span<std::uint8_t> out, std::size_t* size);

    Connection m_db;
    int m_batchDepth = 0;
    bool m_batchFailed = false;
    int m_snapshotDepth = 0;
    bool m_readOpen = false;   // the snapshot's read transaction is the open one
    Statement m_begin, m_commit, m_rollback, m_beginRead, m_pinRead;
    Statement m_findChild, m_insertKey, m_parentOf, m_renameKey, m_listChildren;
    Statement m_deleteTreeValues, m_deleteTreeKeys;
    Statement m_queryValue, m_upsertValue, m_deleteValue, m_listValues, m_copyValues;
    Statement m_insertValueIfAbsent, m_keyValues;

    // While a snapshot's read transaction is open nothing can change what it reads, so a
    // key's values are read in one pass at its first query and answered from memory after.
    // Names are kept folded as the store compares them (ASCII letters only).
    // Large values are only noted as present and read from the store when asked for.
    struct CachedValue {
        DWORD type = 0;
        bool large = false;
        std::vector<std::uint8_t> data;
    };
    std::unordered_map<KeyId, std::unordered_map<std::string, CachedValue>> m_snapshotValues;
    std::string m_foldedName;   // reused for every lookup

    // Subkeys looked up in the snapshot, by parent and folded name; 0 for one not there.
    struct KeyNameHash {
        std::size_t operator()(const std::pair<KeyId, std::string>& k) const {
            return std::hash<std::string>()(k.second) ^ (std::hash<KeyId>()(k.first) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<std::pair<KeyId, std::string>, KeyId, KeyNameHash> m_snapshotKeys;
    std::pair<KeyId, std::string> m_snapshotKeyName;   // reused for every lookup
};

}  // namespace parlune::registry
