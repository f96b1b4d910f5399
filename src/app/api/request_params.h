#pragma once

#include "generated/json/base/json_convert.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// An ordered parameter map: query pairs and form fields go out in exactly this order.
// A null QVariant is an absent value (signed and sent as "null"); numbers are sent in their text
// form.
using ParamMap = QList<QPair<QString, QVariant>>;

namespace params {

// Sets `key` in place when present, else appends it.
void set(ParamMap& map, const QString& key, const QVariant& value);
// Every pair of `extra` set into `map` with the rule above.
void merge(ParamMap& map, const ParamMap& extra);
std::optional<QString> value(const ParamMap& map, const QString& key);

// The text form of a parameter value; "null" for an absent one.
QString textOf(const QVariant& value);
// A JSON scalar (a geo value) as a parameter value, in the system's text form.
QVariant fromJson(const JsonValue& value);

// Our own encoder: every key and value through QUrl::toPercentEncoding, so "+", "&", "=" and
// "/" in a value stay escaped (QUrlQuery leaves "+" alone, which corrupts signed values).
QByteArray encode(const ParamMap& map);
// Form-decoding of a query text: "+" is a blank, %XX its byte, the bytes read as UTF-8 (every
// character kept, a leading U+FEFF too).
QString formDecode(const QByteArray& encoded);

// A value placed in a URL path: escaped as one path segment, so "/", "?" or "#" in it cannot
// change the address, nor can a value "." or ".." (its dots are escaped too).
QString pathSegment(const QString& value);
// Whether the address's path holds a "." or ".." segment. QUrl reads an escaped dot as a dot
// and the HTTP layer resolves such segments before sending, so the request would go to another
// address than the one built: such an address is never fetched.
bool climbsPath(const QUrl& url);

// Only these schemes are ever fetched or opened.
bool isWebUrl(const QUrl& url);

} // namespace params
