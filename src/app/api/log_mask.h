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

// An address or a query/form text: the values of the secret keys are replaced.
QString maskQuery(const QString& text);
// A header value: "SSOTK" and "TK" are replaced whole.
QString maskHeader(const QByteArray& name, const QString& value);
// An answer text (JSON or key=value): the values of the secret keys are replaced.
QString maskAnswer(const QString& text);

} // namespace LogMask
