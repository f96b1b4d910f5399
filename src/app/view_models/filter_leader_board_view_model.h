/*
 * Declares one channel's leader-board state, built with that channel's id. After
 * requestLeaderBoardData() finishes, changed() fires, and the count and per-index accessors read
 * the result. Any index out of range gives empty text, or none for the extend text.
 */
#pragma once

#include "models/leader_board_model_entity.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

// The daily play ranking of one channel, shown by a leader-board sub-channel page.
class FilterLeaderBoardViewModel : public QObject {
    Q_OBJECT
public:
    explicit FilterLeaderBoardViewModel(QString cid, QObject* parent = nullptr);

    QCoro::Task<void> requestLeaderBoardData();

    int videosCount() const;
    QString videoTitleAt(int i) const;
    QString videoSubtitleAt(int i) const;
    std::optional<QString> videoExtendTextAt(int i) const;
    QString videoImageURLAt(int i) const;
    QString videoAidAt(int i) const;
    QString videoCidAt(int i) const;

    QString cid() const { return m_cid; }
    bool loaded() const { return m_loaded; }
    const std::optional<LeaderBoardModelEntity>& leaderBoard() const { return m_leaderBoard; }
    bool isRequesting() const { return m_isRequesting; }
    // The last request failed; the page waits for its refresh button.
    bool failed() const { return m_failed; }
    // Only resets the flag; it starts no request.
    void clearFailed() { m_failed = false; }

Q_SIGNALS:
    void changed();

private:
    // Null when no board is loaded or the index is out of range.
    const LeaderBoardModelList* entry(int i) const;

    QString m_cid;
    bool m_loaded = false;
    std::optional<LeaderBoardModelEntity> m_leaderBoard;
    bool m_isRequesting = false;
    bool m_failed = false;
    // Raised by each request; a reply carrying an older value is dropped.
    quint64 m_serial = 0;
};
