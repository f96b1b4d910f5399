#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

class QWidget;

// Opens the player page for one video over the page that holds `context`.
class PlayerPageHelper {
public:
    // Pushes the player page (start offset 0) and returns at once.
    static void enterInPlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid);
    // As enterInPlayerPage; yields the value the player page is closed with.
    static QCoro::Task<QVariant> enterInPlayerPagesAsync(QWidget* context, const QString& vid, const QString& pid,
                                                        const QString& cid);
    // Swaps the current page for the player page of another video, without an opening animation.
    static void replacePlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid);
};
