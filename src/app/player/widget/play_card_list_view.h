#pragma once

#include "player/player_page_scope.h"
#include "player/viewmodel/side_panel_model.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class QScrollArea;
class QStackedWidget;
class SidebarLabelStrip;

// The issues of a dated show, one page per year under a strip of years. The playing year shows
// first; another year loads when its label is clicked; a row plays its issue.
class PlayCardListView : public QWidget {
    Q_OBJECT
public:
    PlayCardListView(const PlayerPageScope& scope, PlayCardPagesModel* pages, QWidget* parent = nullptr);

    const QString tag = QStringLiteral("PlayCardListView");
    sidepanel::YearPagerState& state() { return *m_state; }
    SidebarLabelStrip* strip() const { return m_strip; }
    // The rows' column of page i, built on demand.
    QWidget* page(int i);
    void clickLabel(int i);
    void refresh();

private:
    void onPageChanged(int page);
    void fillPage(int i);

    PlayerPageScope m_scope;
    QPointer<PlayCardPagesModel> m_pages;
    std::unique_ptr<sidepanel::YearPagerState> m_state;
    SidebarLabelStrip* m_strip = nullptr;
    QStackedWidget* m_stack = nullptr;
    QHash<int, QScrollArea*> m_areas;
};
