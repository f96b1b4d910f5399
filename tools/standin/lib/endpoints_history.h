#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace standin {
class Server;
struct Request;
struct Reply;

// The account's cloud play history ("minfo"/"cloud" on the user API entry point: add, import,
// get, del) with real state per user, and the data-centre report endpoints, which record every
// report they accept.
void registerHistoryEndpoints(Server& server);

// Answers one cloud play-history request (the user API entry point hands these over).
Reply cloudHistoryReply(const Request& request);

namespace history {

// Forgets all state: cloud histories (each user's starts again from the fixture), refused
// imports and recorded reports.
void reset();
// A user's cloud history, newest first.
QList<QJsonObject> cloudItems(const QString& uid);
void setCloudItems(const QString& uid, const QList<QJsonObject>& items);
// The "get" answers leave these keys out of every item (the stored history keeps them), as the
// service may for a record it knows only the ids, times and position of.
void leaveOutOfAnswers(const QStringList& keys);
// Import requests (counted from 1 since the last reset) that are answered with a refusal
// (header "status" "3") and change nothing.
void refuseImports(const QSet<int>& calls);
int importCount();
// The next `count` delete requests are answered with this header (a refusal such as
// {"status": "3"}, or "1" with an error code) and change nothing.
void refuseDeletes(int count, const QJsonObject& header);

struct Report {
    QString path;        // "/lg/", "/env/", "/op/", "/pl/", "/m/l", ...
    QByteArray rawQuery; // as received
};
// Every report accepted (answered 200), in arrival order.
QList<Report> dataCenterReports();
// The paths the data-centre endpoints answer on.
QStringList dataCenterPaths();

} // namespace history
} // namespace standin
