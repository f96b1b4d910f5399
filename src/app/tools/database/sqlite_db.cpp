/*
 * A thin layer over the SQLite C API: Database opens a connection with extension loading off,
 * defensive mode on and a five-second busy wait, and keeps prepared statements cached by their SQL
 * text. select and change take a cached statement, bind values by position, step it and reset it,
 * so the next call finds it clean. Statement finalizes its handle only when it owns one, and
 * Transaction rolls back on destruction unless commit succeeded. The statement cache is cleared
 * before the connection closes.
 */
#include "tools/database/sqlite_db.h"

#include <sqlite3.h>

namespace sqlite {

// Each embedded double quote is doubled and the whole is wrapped in quotes, e.g. ab"c becomes
// "ab""c".
QString quoted(const QString& identifier)
{
    QString out = identifier;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

Statement::~Statement()
{
    if (m_stmt && m_owned) sqlite3_finalize(m_stmt);
}

// The moved-from statement keeps its flag but loses its handle, so its destructor finalizes
// nothing.
Statement::Statement(Statement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_owned(other.m_owned), m_names(std::move(other.m_names))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        if (m_stmt && m_owned) sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_owned = other.m_owned;
        m_names = std::move(other.m_names);
    }
    return *this;
}

// Positions start at 1. Integer types bind as int64. An invalid QVariant, or a null value of any
// type other than QString, binds NULL. A null QString goes through as text, not NULL. Every other
// type, a double for one, binds its toString text. SQLITE_TRANSIENT makes SQLite copy the bytes,
// since the byte array dies at the end of the block.
bool Statement::bind(int position, const QVariant& value)
{
    if (!m_stmt) return false;
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType: rc = sqlite3_bind_null(m_stmt, position); break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong()); break;
    default: {
        if (value.isNull() && value.typeId() != QMetaType::QString) {
            rc = sqlite3_bind_null(m_stmt, position);
            break;
        }
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(m_stmt, position, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
    return rc == SQLITE_OK;
}

// Stops at the first failed bind and leaves the earlier bindings in place.
bool Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        if (!bind(i + 1, values[i])) return false;
    return true;
}

// An empty statement gives SQLITE_MISUSE, so callers testing for SQLITE_ROW or SQLITE_DONE see a
// failure.
int Statement::step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE; }

const QStringList& Statement::columnNames() const
{
    // Read once per statement and shared by its rows: a long list would otherwise copy every
    // name into every cell.
    const int count = m_stmt ? sqlite3_column_count(m_stmt) : 0;
    if (m_names.size() != count) {
        m_names.clear();
        for (int i = 0; i < count; ++i) m_names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
    }
    return m_names;
}

std::optional<QString> Statement::text(int column) const
{
    if (!m_stmt) return std::nullopt;
    const int type = sqlite3_column_type(m_stmt, column);
    // As row() reads them: a blob comes as text.
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

std::optional<qint64> Statement::integer(int column) const
{
    // Only a value stored as an integer is returned; text or a float gives nullopt and is not
    // converted.
    if (!m_stmt || sqlite3_column_type(m_stmt, column) != SQLITE_INTEGER) return std::nullopt;
    return qint64(sqlite3_column_int64(m_stmt, column));
}

// Integers become qint64, floats double, NULL an invalid QVariant, and text or blob UTF-8 QString,
// paired with the column names in column order.
Row Statement::row() const
{
    Row out;
    if (!m_stmt) return out;
    const QStringList& names = columnNames();
    const int count = int(names.size());
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString& name = names[i];
        QVariant value;
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER: value = qint64(sqlite3_column_int64(m_stmt, i)); break;
        case SQLITE_FLOAT: value = sqlite3_column_double(m_stmt, i); break;
        case SQLITE_NULL: break;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
            value = QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, i));
        }
        }
        out.append({name, value});
    }
    return out;
}

// Bindings are cleared as well, so a later use cannot pick up values left by an earlier one.
void Statement::reset()
{
    if (!m_stmt) return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

Database::~Database()
{
    m_cache.clear(); // statements before the connection
    if (m_db) sqlite3_close_v2(m_db);
}

std::unique_ptr<Database> Database::openWith(const QString& path, int flags, QString* error)
{
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOMUTEX drops the connection's own locking, so it must be used by one thread at
    // a time. On failure SQLite may still hand back a handle; its message is taken first and the
    // handle is then closed.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        if (db) sqlite3_close_v2(db);
        return nullptr;
    }
    // Errors report extended result codes rather than only the primary ones.
    sqlite3_extended_result_codes(db, 1);
    // No extension loading, no functions run from the schema, no writes to the schema's
    // internals: the file is data, never code.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    auto out = std::unique_ptr<Database>(new Database(db));
    out->exec("PRAGMA trusted_schema=OFF");
    // A locked file is retried for up to 5000 ms before a statement fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    return out;
}

std::unique_ptr<Database> Database::open(const QString& path, QString* error)
{
    // Without the create flag, a missing file makes the open fail.
    return openWith(path, SQLITE_OPEN_READWRITE, error);
}

std::unique_ptr<Database> Database::create(const QString& path, QString* error)
{
    return openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
}

bool Database::exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Returns a reset statement whose pointer the cache owns; it stays valid until the Database is
// destroyed. A failed prepare caches nothing and returns null.
Statement* Database::cached(const QString& sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end()) {
        it->second->reset();
        return it->second.get();
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
        return nullptr;
    auto owned = std::unique_ptr<Statement>(new Statement(stmt, true));
    Statement* raw = owned.get();
    m_cache.emplace(sql, std::move(owned));
    return raw;
}

// Not cached; a failed prepare gives an empty Statement, whose step returns SQLITE_MISUSE.
Statement Database::prepare(const QString& sql)
{
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) return Statement();
    return Statement(stmt, true);
}

// ok stays false when preparing or binding fails, or when stepping ended in an error rather than
// SQLITE_DONE. Rows read before such an error are still returned.
std::vector<Row> Database::select(const QString& sql, const QVariantList& values, bool* ok)
{
    std::vector<Row> rows;
    if (ok) *ok = false;
    Statement* stmt = cached(sql);
    if (!stmt || !stmt->bindAll(values)) return rows;
    int rc;
    while ((rc = stmt->step()) == SQLITE_ROW) rows.push_back(stmt->row());
    stmt->reset();
    if (ok) *ok = rc == SQLITE_DONE;
    return rows;
}

// -1 on any failure, else the rows the statement changed: an UPDATE that matched nothing gives 0.
int Database::change(const QString& sql, const QVariantList& values)
{
    Statement* stmt = cached(sql);
    if (!stmt || !stmt->bindAll(values)) return -1;
    const int rc = stmt->step();
    stmt->reset();
    return rc == SQLITE_DONE ? sqlite3_changes(m_db) : -1;
}

int Database::changes() const { return sqlite3_changes(m_db); }

qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

QString Database::errorMessage() const { return QString::fromUtf8(sqlite3_errmsg(m_db)); }

bool Database::hasTable(const QString& name)
{
    const auto rows =
        select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {name});
    return !rows.empty();
}

// BEGIN IMMEDIATE takes the write lock at once. When it fails, m_active stays false, so commit
// returns false and the destructor does nothing.
Transaction::Transaction(Database& db) : m_db(db) { m_active = m_db.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction()
{
    if (m_active) m_db.exec("ROLLBACK");
}

bool Transaction::commit()
{
    if (!m_active) return false;
    m_active = false;
    // A failed COMMIT is rolled back, so no transaction is left open.
    if (m_db.exec("COMMIT")) return true;
    m_db.exec("ROLLBACK");
    return false;
}

} // namespace sqlite
