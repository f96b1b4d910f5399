#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>
#include <QString>
#include <QWidget>

class PlayerViewModel;
class QLabel;

// The favourite button of the side panel: the album's favourite state, and a tap that adds or
// removes it (signed out: the sign-in page). It follows the playing video: when the page switches
// in place, the ids and the state are read again, so a tap always acts on what plays now.
// One request is in flight at a time; an answer overtaken by a newer request is dropped.
class VoraCollectedBtn : public QWidget {
    Q_OBJECT
public:
    explicit VoraCollectedBtn(PlayerViewModel* viewModel, QWidget* parent = nullptr);

    bool isCollected() const { return m_isCollected; }
    const QString& albumId() const { return m_albumId; }
    const QString& videoId() const { return m_videoId; }
    bool isBusy() const { return m_inFlight; }

    // Reads the ids from the view model; a change asks for the state anew.
    void syncIds();
    void tap();
    // Shows a state (what an answer brings).
    void setCollected(bool collected);

Q_SIGNALS:
    // An answer was taken (the state, or an add or remove).
    void answered();

private:
    void requestState();

    QPointer<PlayerViewModel> m_viewModel;
    bool m_isCollected = false;
    QString m_albumId;
    QString m_videoId;
    bool m_inFlight = false;
    bool m_changing = false;
    quint64 m_serial = 0;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    std::optional<QCoro::Task<void>> m_task;
};
