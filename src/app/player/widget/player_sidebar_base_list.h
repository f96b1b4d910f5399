#pragma once

#include "player/player_page_scope.h"

#include <QWidget>

class QScrollArea;
class VoraSidebarNotifier;

// The frame of the panel's full lists: the variant's title bar over its rows, scrolling. The
// selected video is the view model's vid, else the card's.
class PlayerSidebarBaseList : public QWidget {
    Q_OBJECT
public:
    explicit PlayerSidebarBaseList(const PlayerPageScope& scope, QWidget* parent = nullptr);

    QString currentVid;
    // Builds the page; the variants' constructors call it.
    void build();
    QScrollArea* listArea() const { return m_area; }

protected:
    virtual QWidget* createTitle(VoraSidebarNotifier* notifier) = 0;
    virtual QWidget* createListView() = 0;
    // The close mark: logs `closeLog` after the name and returns to the common page.
    QWidget* titleBar(const QString& title, const QString& name, const QString& closeLog);

    PlayerPageScope m_scope;

private:
    QScrollArea* m_area = nullptr;
};
