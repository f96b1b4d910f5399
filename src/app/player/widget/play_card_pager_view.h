#pragma once

#include "player/player_page_scope.h"
#include "player/viewmodel/side_panel_model.h"
#include "player/widget/sidebar_label_strip.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class QScrollArea;
class QStackedWidget;

// The label strip over one page per label, as the episode grid and the dated list show it. The
// playing page shows first; another page loads when its label is clicked; a tap selects inside the
// page. Pages are built when first shown and kept; the pages model's answers refill them.
class PlayCardPagerView : public QWidget {
    Q_OBJECT
public:
    const QString tag;
    SidebarLabelStrip* strip() const { return m_strip; }
    int currentPage() const { return m_state->currentPage; }
    void clickLabel(int i);
    // Follows the view model's playing video.
    void refresh();

protected:
    PlayCardPagerView(const QString& tag, const PlayerPageScope& scope, PlayCardPagesModel* pages,
                      std::unique_ptr<sidepanel::PagerState> state, SidebarLabelStrip::Style style, QWidget* parent);
    // Shows the starting page; the variants' constructors call it once they can make pages.
    void showStartPage();
    // The scroll area of page i, made and filled on demand; null outside the labels.
    QScrollArea* pageArea(int i);
    // A new scroll area for page i, a child of `stack` (its content may come with fillPage).
    virtual QScrollArea* makePage(int i, QWidget* stack) = 0;
    virtual void fillPage(int i) = 0;
    // Asks the pages model for page i.
    virtual void requestPage(int i) = 0;
    void fillPages();
    // A tap chose `vid` on the shown page.
    void select(const QString& vid);

    PlayerPageScope m_scope;
    QPointer<PlayCardPagesModel> m_pages;
    std::unique_ptr<sidepanel::PagerState> m_state;
    QHash<int, QScrollArea*> m_areas;

private:
    void onPageChanged(int page);

    SidebarLabelStrip* m_strip = nullptr;
    QStackedWidget* m_stack = nullptr;
};
