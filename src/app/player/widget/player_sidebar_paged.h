#pragma once

#include "player/player_page_scope.h"

#include <QWidget>

class PlayCardPagesModel;
class QVBoxLayout;

// The frame of the panel's paged pages: the episode list's title over the variant's pager. Its
// pages model lives as long as the page is shown.
class PlayerSidebarPaged : public QWidget {
    Q_OBJECT
public:
    PlayCardPagesModel* pagesModel() const { return m_pages; }

protected:
    PlayerSidebarPaged(const PlayerPageScope& scope, QWidget* parent);
    // Puts the pager under the title, taking the rest of the height.
    void setPager(QWidget* pager);

    PlayCardPagesModel* m_pages = nullptr;

private:
    QVBoxLayout* m_column = nullptr;
};
