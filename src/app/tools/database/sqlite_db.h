#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A small RAII layer over the SQLite C API: one connection, its prepared statements, and
// transactions. Values are bound, never spliced into the text. One connection is used by one
// thread at a time (the history database's worker).
namespace sqlite {

// A row as column name and value, in column order. Integers come back as qint64, text as
// QString, NULL as a null QVariant.
using Row = QList<QPair<QString, QVariant>>;

// Double-quotes an identifier. Only fixed names of our own schema go through here.
QString quoted(const QString& identifier);

class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // Binds by position (1-based): integral types as integers, a null QVariant as NULL,
    // everything else as its text.
    bool bind(int position, const QVariant& value);
    bool bindAll(const QVariantList& values);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    Row row() const;
    // The current row's column (0-based) when it holds text, resp. an integer; nothing for
    // NULL or a value of another kind.
    std::optional<QString> text(int column) const;
    std::optional<qint64> integer(int column) const;
    // The result's column names.
    const QStringList& columnNames() const;
    // Ready for the next set of values (bindings cleared).
    void reset();

private:
    friend class Database;
    Statement(sqlite3_stmt* stmt, bool owned) : m_stmt(stmt), m_owned(owned) {}
    sqlite3_stmt* m_stmt = nullptr;
    bool m_owned = true;
    mutable QStringList m_names; // the result's column names, read at the first row
};

class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing file read-write (never creates one). Extension loading stays off,
    // the schema is not trusted to run functions, and defensive mode is on.
    static std::unique_ptr<Database> open(const QString& path, QString* error = nullptr);
    // Opens or creates a file (tools and tests that build a database of their own).
    static std::unique_ptr<Database> create(const QString& path, QString* error = nullptr);

    // Runs statements without parameters (fixed schema and pragma texts only).
    bool exec(const char* sql);
    // A statement prepared once and kept for the connection's life; reset before use.
    Statement* cached(const QString& sql);
    // A one-off statement.
    Statement prepare(const QString& sql);

    // Runs a statement with these values and returns its rows (or nothing for a change).
    // False through `ok` when preparing or stepping failed.
    std::vector<Row> select(const QString& sql, const QVariantList& values, bool* ok = nullptr);
    // Runs a change; the number of rows changed, -1 on failure.
    int change(const QString& sql, const QVariantList& values);

    int changes() const;
    qint64 lastInsertRowId() const;
    QString errorMessage() const;
    bool hasTable(const QString& name);

    sqlite3* handle() const { return m_db; }

private:
    explicit Database(sqlite3* db) : m_db(db) {}
    static std::unique_ptr<Database> openWith(const QString& path, int flags, QString* error);

    sqlite3* m_db = nullptr;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_cache;
};

// BEGIN IMMEDIATE on construction; rolled back on destruction unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool isActive() const { return m_active; }
    bool commit();

private:
    Database& m_db;
    bool m_active = false;
};

} // namespace sqlite
