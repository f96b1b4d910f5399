#pragma once

#include "views/project/network_image_view.h"

// A network picture that fades in over its placeholder, covering its box.
class CachedNetImg : public NetworkImageView {
    Q_OBJECT
public:
    CachedNetImg(const QString& url, const QString& placeholderAsset, const QString& errorAsset, QWidget* parent = nullptr,
                 qreal cornerRadius = 0);

    static constexpr int kFadeMs = 100;
};
