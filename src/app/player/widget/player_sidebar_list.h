#pragma once

#include "player/player_page_scope.h"

#include <QWidget>

class PlayCardListView;
class PlayCardPagesModel;

// The issues of a dated show: the episode list's title over the years pager. Its pages model lives as
// long as the page is shown.
class PlayerSidebarList : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSidebarList(const PlayerPageScope& scope, QWidget* parent = nullptr);
    const QString name = QStringLiteral("PlayerSidebarList");
    PlayCardListView* pager() const { return m_pager; }
    PlayCardPagesModel* pagesModel() const { return m_pages; }

private:
    PlayCardPagesModel* m_pages = nullptr;
    PlayCardListView* m_pager = nullptr;
};
