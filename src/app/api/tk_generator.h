#pragma once

#include "api/request_params.h"

#include <QString>
#include <functional>

// The `TK` request signatures. The signing keys and application id are deployment settings.
namespace tksign {
// Whole-piece sort by UTF-16 code units, joined by "&".
QString canonical(QStringList pieces);
// The signing clock in whole Unix seconds; replaceable so tests can pin a second.
qint64 nowSeconds();
void setClockForTests(std::function<qint64()> clock);
QString md5Hex(const QString& text);
} // namespace tksign

// API form over the query text of a request address (the JSON client).
class TKGenerator {
public:
    static QString generate(const QByteArray& queryText);
    static QString generate(const QByteArray& queryText, qint64 seconds);
};

// Account form: the request address in front of the sorted pairs, no application id.
class KGenerator {
public:
    static QString generate(const ParamMap& map, const QString& address);
    static QString generate(const ParamMap& map, const QString& address, qint64 seconds);
};

// API form over a parameter map, values taken as they are.
class KGeneratorApp {
public:
    static QString generateNew(const ParamMap& map);
    static QString generateNew(const ParamMap& map, qint64 seconds);
};
