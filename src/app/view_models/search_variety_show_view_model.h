#pragma once

#include "api/api_base_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

// One issue of a variety show in the all-issues dialog.
struct SearchVarietyIssue {
    QString subTitle;
    QString releaseDate;
    qint64 playCount = 0;
    QString still; // "picAll" "400*225"
    QString vid;
    QString pid;
};

// The all-issues dialog's state: the issue request of one year and its answer. A newer year's
// request supersedes an older one (its answer is dropped); a year already asked for is not asked
// again while its answer is out.
class SearchVarietyShowViewModel : public QObject {
    Q_OBJECT
public:
    explicit SearchVarietyShowViewModel(QObject* parent = nullptr) : QObject(parent) {}

    void requestSearchContent(const QString& pid, const QString& year);
    bool isRequestRunning() const { return m_inFlight; }

    // The keys of the answer's "videoList" in the answer's order, the last (not a year) included.
    QStringList keysList() const;
    // The years: every key but the last.
    QStringList years() const;
    // The issues of every year whose list is not empty, in key order (the last key adds none).
    std::vector<SearchVarietyIssue> issues() const;

    bool loaded = false;
    QString currentYear;
    ApiBaseModel varietyResult;

Q_SIGNALS:
    void changed();

private:
    quint64 m_serial = 0;
    bool m_inFlight = false;
    QString m_askedPid;
};
