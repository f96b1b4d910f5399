/*
 * Declares the surrounding-videos page, which fills the base list's title and rows from the card's
 * outer video list and builds in its constructor.
 */
#pragma once

#include "player/widget/player_sidebar_base_list.h"

// Every surrounding video (clips, extras) of the card.
class PlayerSidebarOuterList : public PlayerSidebarBaseList {
    Q_OBJECT
public:
    explicit PlayerSidebarOuterList(const PlayerPageScope& scope, QWidget* parent = nullptr);
    const QString name = QStringLiteral("PlayerSidebarOuterList");

protected:
    QWidget* createTitle(VoraSidebarNotifier* notifier) override;
    QWidget* createListView() override;
};
