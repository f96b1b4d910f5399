/*
 * Lays out the shared frame of the paged pages: a title bar that returns to the default page, then
 * whatever pager a subclass adds with setPager.
 */
#include "player/widget/player_sidebar_paged.h"

#include "player/viewmodel/play_card_video_model.h"
#include "player/viewmodel/vora_player_notifiers.h"
#include "player/widget/sidebar_helper.h"

#include <QVBoxLayout>

PlayerSidebarPaged::PlayerSidebarPaged(const PlayerPageScope& scope, QWidget* parent) : QWidget(parent)
{
    SidebarHelper::paintPanel(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    PlayCardVideoModel* card = scope.cardModel;
    const QString title = card && card->videoList ? card->videoList->title.value_or(QString()) : QString();
    m_column->addWidget(SidebarHelper::titleBar(title, [scope] {
        if (scope.sidebarNotifier) scope.sidebarNotifier->changeSidebarStyle(SidebarStyle::CommonStyle);
    }, this));
    // Created in the base constructor, before the subclass builds its pager from m_pages, and
    // owned by this widget.
    m_pages = new PlayCardPagesModel(this);
}

void PlayerSidebarPaged::setPager(QWidget* pager)
{
    m_column->addWidget(pager, 1);
}
