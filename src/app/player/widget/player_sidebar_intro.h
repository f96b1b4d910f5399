#pragma once

#include "base/enums.h"
#include "player/player_page_scope.h"

#include <QWidget>

class QLabel;
class VoraSidebarNotifier;

// The album's introduction in the side panel: cover, title, play count and score, episode
// status, credits and the synopsis, all from the page's play card.
class PlayerSidebarIntro : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSidebarIntro(const PlayerPageScope& scope, QWidget* parent = nullptr);
    const QString name = QStringLiteral("PlayerSidebarIntro");
    QLabel* synopsis() const { return m_synopsis; }

    // The synopsis as rich text with a line height of 1.5; the text itself is escaped.
    static QString synopsisHtml(const QString& description);

private:
    QWidget* _createIntroTitle(VoraSidebarNotifier* notifier);
    QWidget* _createCover(MovieShowStyle style);
    QWidget* _createDesc();
    QWidget* _createIntro();

    PlayerPageScope m_scope;
    QLabel* m_synopsis = nullptr;
};
