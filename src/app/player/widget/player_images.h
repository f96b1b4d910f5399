#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The player's button and badge images, by their asset names ("assets/images/vora_play_btn.png").
// A file of that name in the resources wins; otherwise the image is drawn here at the device
// pixel ratio, so the player ships without bitmap assets. An unknown name gives a null pixmap.
class PlayerImages {
public:
    static QPixmap pixmap(const QString& asset, const QSize& logicalSize, qreal devicePixelRatio);
    // The natural logical size of a drawn image (for images placed at their own size).
    static QSize naturalSize(const QString& asset);
    static bool isKnown(const QString& asset);
};
