/*
 * Builds, reads and encodes the ordered parameter lists that requests send, and guards the
 * addresses they go to. set keeps a replaced key at its first place, so merge and encode keep the
 * order pairs were first added in. textOf gives the one text a value is both signed and sent as,
 * which encode percent-encodes whole and formDecode reverses. pathSegment, climbsPath and isWebUrl
 * check the address a value is placed in.
 */
#include "api/request_params.h"

#include <QStringDecoder>
#include <QUrl>

namespace params {

// Linear search: the first pair with this key takes the new value and keeps its place; when
// duplicates are already in the map, only the first one changes.
void set(ParamMap& map, const QString& key, const QVariant& value) {
    for (auto& pair : map) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    map.append({key, value});
}

void merge(ParamMap& map, const ParamMap& extra) {
    for (const auto& pair : extra)
        set(map, pair.first, pair.second);
}

// Gives nullopt only when the key is absent; a present null value reads as "null".
std::optional<QString> value(const ParamMap& map, const QString& key) {
    for (const auto& pair : map)
        if (pair.first == key) return textOf(pair.second);
    return std::nullopt;
}

QString textOf(const QVariant& value) {
    // Tested before the switch, so an invalid QVariant and a null one of any type both become
    // "null".
    if (value.isNull()) return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // Floating values take jsonconv::realText's form, not QVariant's own conversion.
        return QString::fromStdString(jsonconv::realText(value.toDouble()));
    default:
        return value.toString();
    }
}

QVariant fromJson(const JsonValue& value) {
    if (value.is_null()) return QVariant();
    return jsonconv::textForm(value);
}

QByteArray encode(const ParamMap& map) {
    QByteArray out;
    for (const auto& [key, value] : map) {
        if (!out.isEmpty()) out += '&';
        // toPercentEncoding leaves only letters, digits and "-._~" as they are: the key "a b&c"
        // with the value "1+1" goes out as a%20b%26c=1%2B1.
        out += QUrl::toPercentEncoding(key);
        out += '=';
        // An absent value goes out as the text it is signed with ("null").
        out += QUrl::toPercentEncoding(textOf(value));
    }
    return out;
}

QString formDecode(const QByteArray& encoded) {
    QByteArray bytes = encoded;
    // The "+" becomes a blank before percent-decoding, so an escaped %2B stays a plus: "a+b%2Bc"
    // reads "a b+c".
    bytes.replace('+', ' ');
    // A leading U+FEFF is a character that was sent, not a byte-order mark to skip.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8(QByteArray::fromPercentEncoding(bytes));
}

QString pathSegment(const QString& value) {
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString::fromLatin1(QUrl::toPercentEncoding(value, {}, "."));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool climbsPath(const QUrl& url) {
    // Only a whole segment counts: "a..b" passes, and an empty segment from a leading or doubled
    // slash is no climb.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    return segments.contains(QLatin1String(".")) || segments.contains(QLatin1String(".."));
}

bool isWebUrl(const QUrl& url) {
    // The scheme is lowered so that "HTTPS" matches, and a host is required, so an address without
    // one is refused.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace params
