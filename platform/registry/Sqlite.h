// Small RAII wrappers over the SQLite C interface: one connection and its prepared
// statements. Nothing of SQLite's own types leaves the registry layer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace parlune::registry {

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

// One prepared statement, reset after each use so that it holds no read snapshot open.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    Statement(Statement&&) = default;
    Statement& operator=(Statement&&) = default;

    explicit operator bool() const { return m_stmt != nullptr; }
    // Each bind returns the statement so that uses read as one chain.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, std::span<const std::uint8_t> bytes);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();

    int columnType(int index) const { return sqlite3_column_type(m_stmt.get(), index); }
    std::int64_t columnInt(int index) const { return sqlite3_column_int64(m_stmt.get(), index); }
    std::string columnText(int index) const;
    std::span<const std::uint8_t> columnBlob(int index) const;
    // The column's size in bytes, without fetching them.
    std::size_t columnSize(int index) const {
        const int size = sqlite3_column_bytes(m_stmt.get(), index);
        return size > 0 ? static_cast<std::size_t>(size) : 0;
    }

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

// Resets a statement when the scope that used it ends, on every path.
class StatementUse {
public:
    explicit StatementUse(Statement& s) : m_statement(s) {}
    ~StatementUse() { m_statement.reset(); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    Statement* operator->() { return &m_statement; }

private:
    Statement& m_statement;
};

}  // namespace parlune::registry
