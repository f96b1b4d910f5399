#pragma once

#include <QByteArray>
#include <QString>

namespace standin {
class Server;
struct Request;

// Endpoints of the catalogue, play, history, alert-message, passport and account requests.
void registerApiEndpoints(Server& server);

// The server-time answer (the whole body); by default the current time as text.
void setTimestampAnswer(const QByteArray& body);

// Signature checks with the test keys.
bool apiTkValid(const Request& request);
bool accountTkValid(const Request& request, const QString& address);
} // namespace standin
