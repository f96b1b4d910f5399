#pragma once

#include "player/player_page_scope.h"

#include <QPointer>
#include <QWidget>

class VoraPlayerScreen;

// The player area of the page: on black, the player screen once the play attempt has a stream
// address, nothing while the pipeline works, or the copyright or error view when it failed.
// Follows every notification of the page's view model.
class PlayerViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PlayerViewWidget(const PlayerPageScope& scope, QWidget* parent = nullptr);
    ~PlayerViewWidget() override;

    VoraPlayerScreen* screen() const;
    // The copyright or error view while one shows, else null.
    QWidget* statusView() const { return m_status; }
    // The viewer has left the page: the screen falls silent and no other starts here.
    void silence();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void createPlayer();
    void setStatus(QWidget* view);
    void dropScreen();

    PlayerPageScope m_scope;
    QPointer<VoraPlayerScreen> m_screen;
    QPointer<QWidget> m_status;
    QString m_shownUrl;
    bool m_silenced = false;
};
