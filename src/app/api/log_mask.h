#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The one place where secrets are masked before anything reaches the log: session and profile
// tokens, passwords, SMS codes, user keys and the CDN play token, in addresses, form bodies,
// headers and answers.
namespace LogMask {

inline constexpr auto kMask = "******";

// An address or a query/form text: the values of the secret keys and any user information
// of an address are replaced.
QString maskQuery(const QString& text);
// A header value: "SSOTK", "TK", "Cookie" and "Set-Cookie" are replaced whole.
QString maskHeader(const QByteArray& name, const QString& value);
// An answer text (JSON or key=value): the values of the secret keys are replaced.
QString maskAnswer(const QString& text);
// An answer body for the log: its first kExcerptBytes masked, then "… (N bytes)" when longer, so
// that a large body costs the UI thread little.
inline constexpr qsizetype kExcerptBytes = 4096;
QString answerExcerpt(const QByteArray& body);

} // namespace LogMask
