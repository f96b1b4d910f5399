/*
 * Builds request signatures: an MD5 hex digest of a signing key, the Unix second and a canonical
 * text, followed by "." and that second. The API form appends the application id as well.
 * TKGenerator uses it over a form-decoded query and KGeneratorApp over a parameter map. KGenerator
 * puts the request address before the map text and uses the account key, with no application id.
 * Each overload without seconds reads nowSeconds, which a test clock can replace.
 */
#include "api/tk_generator.h"

#include "base/service_config.h"
#include "tools/util.h"

#include <QDateTime>
#include <algorithm>

namespace tksign {

namespace {
// Empty until setClockForTests installs a clock; while it is empty, nowSeconds falls back to the
// system time.
std::function<qint64()>& clockRef() {
    static std::function<qint64()> clock;
    return clock;
}

// T of a parameter map: "k=v" pieces in map order; sorted only when there is more than one.
QString mapText(const ParamMap& map) {
    QStringList pieces;
    for (const auto& [key, value] : map)
        pieces.append(key + QLatin1Char('=') + params::textOf(value));
    const QString joined = pieces.join(QLatin1Char('&'));
    if (!joined.contains(QLatin1Char('&'))) return joined;
    // Joining and then splitting lets canonical sort the pieces: {b:2, a:1} gives "a=1&b=2", and
    // an empty map gives "".
    return canonical(joined.split(QLatin1Char('&')));
}
} // namespace

QString canonical(QStringList pieces) {
    // QString's operator< compares UTF-16 code units, which is the order the service uses.
    std::sort(pieces.begin(), pieces.end(), [](const QString& a, const QString& b) { return a < b; });
    return pieces.join(QLatin1Char('&'));
}

qint64 nowSeconds() {
    if (clockRef()) return clockRef()();
    // Milliseconds are divided down to whole seconds, so 1999 ms reads as second 1.
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

void setClockForTests(std::function<qint64()> clock) {
    clockRef() = std::move(clock);
}

QString md5Hex(const QString& text) {
    return Util::md5String(text);
}

QString apiForm(const QString& canonicalText, qint64 seconds) {
    const auto& config = ServiceConfig::instance();
    // The same decimal text goes into the digest and into the visible suffix; second 1000 gives
    // "<digest>.1000.<app id>".
    const QString s = QString::number(seconds);
    return md5Hex(config.apiSignKey() + s + canonicalText) + QLatin1Char('.') + s + QLatin1Char('.') +
           config.apiAppId();
}

} // namespace tksign

QString TKGenerator::generate(const QByteArray& queryText) {
    return generate(queryText, tksign::nowSeconds());
}

QString TKGenerator::generate(const QByteArray& queryText, qint64 seconds) {
    const QString decoded = params::formDecode(queryText);
    return tksign::apiForm(tksign::canonical(decoded.split(QLatin1Char('&'))), seconds);
}

QString KGenerator::generate(const ParamMap& map, const QString& address) {
    return generate(map, address, tksign::nowSeconds());
}

QString KGenerator::generate(const ParamMap& map, const QString& address, qint64 seconds) {
    const QString s = QString::number(seconds);
    return tksign::md5Hex(ServiceConfig::instance().accountSignKey() + s + address + tksign::mapText(map)) +
           QLatin1Char('.') + s;
}

QString KGeneratorApp::generateNew(const ParamMap& map) {
    return generateNew(map, tksign::nowSeconds());
}

QString KGeneratorApp::generateNew(const ParamMap& map, qint64 seconds) {
    return tksign::apiForm(tksign::mapText(map), seconds);
}
