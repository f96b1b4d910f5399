#pragma once

#include "player/entity/play_card_entity.h"
#include "player/widget/player_sidebar_base_list.h"

// Every item of one CMS block: the block at the sidebar notifier's index.
class PlayerSidebarCmsList : public PlayerSidebarBaseList {
    Q_OBJECT
public:
    explicit PlayerSidebarCmsList(const PlayerPageScope& scope, QWidget* parent = nullptr);
    const QString name = QStringLiteral("PlayerSidebarCmsList");

protected:
    QWidget* createTitle(VoraSidebarNotifier* notifier) override;
    QWidget* createListView() override;

private:
    const PlayCardBodyCmsOperateCmsOperateList* block() const;
};
