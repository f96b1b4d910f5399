#pragma once

#include <QString>

class QWidget;

// Opens the player page for a video. (Placeholder until the shared-views branch lands: it
// pushes a minimal page on the frame's page stack.)
class PlayerPageHelper {
public:
    static void enterInPlayerPage(QWidget* context, const QString& vid, const QString& pid, const QString& cid);
};
