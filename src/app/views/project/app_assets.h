#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// Images shipped with the client, named by their asset path ("assets/images/logo.png"). The
// drawings are kept as vector files and drawn at the size and pixel ratio asked for.
namespace AppAssets {

// The drawing's own size in logical pixels; invalid for an unknown asset.
QSize naturalSize(const QString& asset);
// `asset` drawn at `size` (its own size when invalid) for a screen of `devicePixelRatio`. A null
// pixmap for an unknown asset.
QPixmap pixmap(const QString& asset, QSize size = {}, qreal devicePixelRatio = 1.0);

} // namespace AppAssets
