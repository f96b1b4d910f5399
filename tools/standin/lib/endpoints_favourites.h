#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace standin {
class Server;

// The signed-in user's favourites with one state: add, delete and the state of one video (kept
// per album), the paged list and the multi-delete by favourite id.
void registerFavouriteEndpoints(Server& server);

namespace favourites {

// Forgets all state: the favourites start again from the fixture and deletes answer 200.
void reset();
// The favourites as listed, newest first.
QList<QJsonObject> items();
void setItems(const QList<QJsonObject>& items);
// The body "code" of the next multi-delete answers (200 deletes; anything else refuses).
void setDeleteCode(int code);
// The favourite ids of every multi-delete received, as sent.
QStringList deleteRequests();

} // namespace favourites
} // namespace standin
