#pragma once

#include "player/player_page_scope.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <memory>

class QWidget;
struct VoraPlayNextInfo;

// Opens the player page for one video over the page that holds `context`.
class PlayerPageHelper {
public:
    // Pushes the player page (start offset 0) and returns at once.
    static void enterInPlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid);
    // As enterInPlayerPage; yields the value the player page is closed with.
    static QCoro::Task<QVariant> enterInPlayerPagesAsync(QWidget* context, const QString& vid, const QString& pid,
                                                        const QString& cid);
    // Swaps the current page for the player page of another video, without an opening animation;
    // `nextInfo` hands on the quality, speed and volume of the page being replaced.
    static void replacePlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid,
                                  int startOffset = 0, std::shared_ptr<VoraPlayNextInfo> nextInfo = nullptr);
    // Takes the window into full screen or out of it (maximised without a title bar where the
    // platform's full screen is that) and the page's holders with it: no side panel in full
    // screen, the side panel and a shown control bar after it.
    static QCoro::Task<void> toggleFullScreen(PlayerPageScope scope);
    // Closes the player page that holds `context`, back to the page beneath: the window leaves
    // full screen (or its title-bar-less maximised state) first. Every way back from the player
    // goes through here.
    static void leavePlayerPage(QWidget* context);
    // Esc in the player page that holds `context`, once no pop-up is left to close: 简介 goes
    // first, as a pop-up would; else the page goes back (leavePlayerPage).
    static void escapeFromPlayerPage(QWidget* context);
};
