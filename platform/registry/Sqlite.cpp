// The SQLite wrappers: preparation fails loudly (a statement of ours that does not
// prepare is a programming error), stepping reports SQLite's own result codes.
#include "platform/registry/Sqlite.h"

#include <stdexcept>

namespace parlune::registry {

Statement::Statement(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    m_stmt.reset(raw);
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("registry statement: ") + sqlite3_errmsg(db));
}

Statement& Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(m_stmt.get(), index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    sqlite3_bind_text64(m_stmt.get(), index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    return *this;
}

Statement& Statement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    // A zero-length blob must still be a blob, not NULL: give it a valid pointer.
    static const std::uint8_t empty = 0;
    sqlite3_bind_blob64(m_stmt.get(), index, bytes.empty() ? &empty : bytes.data(), bytes.size(), SQLITE_STATIC);
    return *this;
}

int Statement::step() { return sqlite3_step(m_stmt.get()); }

void Statement::reset() {
    sqlite3_reset(m_stmt.get());
    sqlite3_clear_bindings(m_stmt.get());
}

std::string Statement::columnText(int index) const {
    const auto* text = sqlite3_column_text(m_stmt.get(), index);
    const int size = sqlite3_column_bytes(m_stmt.get(), index);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::span<const std::uint8_t> Statement::columnBlob(int index) const {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt.get(), index));
    const int size = sqlite3_column_bytes(m_stmt.get(), index);
    if (!data || size <= 0) return {};
    return {data, static_cast<std::size_t>(size)};
}

}  // namespace parlune::registry
