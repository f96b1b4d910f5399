/*
 * Lays out a list page as a title bar over a scroll area. build calls the pure virtual createTitle
 * and createListView, so a variant must call it from its own constructor, where those calls reach
 * the variant's overrides.
 */
#include "player/widget/player_sidebar_base_list.h"

#include "player/viewmodel/side_panel_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/sidebar_helper.h"
#include "tools/log.h"

#include <QScrollArea>
#include <QVBoxLayout>

PlayerSidebarBaseList::PlayerSidebarBaseList(const PlayerPageScope& scope, QWidget* parent)
    : QWidget(parent), m_scope(scope)
{
    SidebarHelper::paintPanel(this);
}

void PlayerSidebarBaseList::build()
{
    // Set first, so createListView can mark the selected row.
    currentVid = sidepanel::currentVidOf(m_scope.viewModel, m_scope.cardModel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createTitle(m_scope.sidebarNotifier));
    m_area = SidebarHelper::scrollArea(SidebarHelper::pageContent(createListView()), this);
    column->addWidget(m_area, 1);
}

QWidget* PlayerSidebarBaseList::titleBar(const QString& title, const QString& name, const QString& closeLog)
{
    // A copy of the scope, so the close action holds no pointer to this page.
    const PlayerPageScope scope = m_scope;
    return SidebarHelper::titleBar(title, [scope, name, closeLog] {
        Log::d(name + closeLog);
        if (scope.sidebarNotifier) scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::CommonStyle, 0);
    }, this);
}
