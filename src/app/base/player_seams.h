#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The local play-history row the player starts from.
struct PlayHistoryOffset {
    QString vid;
    QString pid;
    int offset = 0;
    // The row as text, for the log.
    QString description;
};

// The player's two calls into the play-history store and the report transport, each behind one
// hook so that the owners wire them at start-up. An empty hook reads no row and sends nothing.
struct PlayerSeams {
    // VideoPlayerRecordUtils::getHistoryOffsetRecord(pid, vid, videoTypeKey).
    std::function<QCoro::Task<std::optional<PlayHistoryOffset>>(QString pid, QString vid, QString typeKey)>
        historyOffset;
    // DataReportUtils: one KVPlay report (ordered key/value pairs, with its required keys).
    std::function<void(const QList<QPair<QString, QString>>& fields, const QStringList& requiredKeys)>
        sendPlayReport;

    static PlayerSeams& instance()
    {
        static PlayerSeams seams;
        return seams;
    }
};
