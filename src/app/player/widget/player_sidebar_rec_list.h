/*
 * Declares the guess-you-like page, which fills the base list's title and rows from the card's
 * related recommendations and builds in its constructor.
 */
#pragma once

#include "player/widget/player_sidebar_base_list.h"

// Every guess-you-like recommendation of the card.
class PlayerSidebarRecList : public PlayerSidebarBaseList {
    Q_OBJECT
public:
    explicit PlayerSidebarRecList(const PlayerPageScope& scope, QWidget* parent = nullptr);
    const QString name = QStringLiteral("PlayerSidebarRecList");

protected:
    QWidget* createTitle(VoraSidebarNotifier* notifier) override;
    QWidget* createListView() override;
};
