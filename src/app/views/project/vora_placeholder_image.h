#pragma once

#include "views/project/network_image_view.h"

#include <optional>

// Network pictures shown at once when complete, over the large placeholder until then.
class VoraNetworkImage {
public:
    // A view of `src` drawn with `fit`, centred. With `height` / `width` the view takes that
    // size in logical pixels; without, it fills the place it is given in that direction.
    static NetworkImageView* network(const QString& src, BoxFit fit, std::optional<int> height = std::nullopt,
                                     std::optional<int> width = std::nullopt, QWidget* parent = nullptr);

    static constexpr auto kPlaceholderAsset = "assets/images/image_placeholder_logo.png";
};
