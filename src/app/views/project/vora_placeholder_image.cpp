/*
 * Builds a NetworkImageView for project pictures in which the large placeholder asset shows both
 * while loading and after a failure, and an optional height or width fixes that side of the view.
 */
#include "views/project/vora_placeholder_image.h"

#include <QSizePolicy>

NetworkImageView* VoraNetworkImage::network(const QString& src, BoxFit fit, std::optional<int> height,
                                            std::optional<int> width, QWidget* parent)
{
    NetworkImageView::Options options;
    options.fit = fit;
    options.placeholderAsset = QString::fromLatin1(kPlaceholderAsset);
    options.errorAsset = options.placeholderAsset; // a failure keeps the placeholder
    // A drawn size is set only when both sizes are given; one alone just fixes that side.
    if (height && width) options.shownSize = QSize(*width, *height);
    auto* view = new NetworkImageView(src, options, parent);
    view->setObjectName(QStringLiteral("voraNetworkImage"));
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (height) view->setFixedHeight(*height);
    if (width) view->setFixedWidth(*width);
    return view;
}
