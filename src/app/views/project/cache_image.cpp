/*
 * Configures a network image view that covers its box, fades in over the placeholder asset in
 * kFadeMs milliseconds, shows the error asset on failure and rounds its corners by the given
 * radius.
 */
#include "views/project/cache_image.h"

namespace {
NetworkImageView::Options fadingCover(const QString& placeholder, const QString& error, qreal radius)
{
    NetworkImageView::Options options;
    options.fit = BoxFit::cover;
    options.placeholderAsset = placeholder;
    options.errorAsset = error;
    options.fadeMs = CachedNetImg::kFadeMs;
    options.cornerRadius = radius;
    return options;
}
} // namespace

CachedNetImg::CachedNetImg(const QString& url, const QString& placeholderAsset, const QString& errorAsset, QWidget* parent,
                           qreal cornerRadius)
    : NetworkImageView(url, fadingCover(placeholderAsset, errorAsset, cornerRadius), parent)
{
    setObjectName(QStringLiteral("cachedNetImg"));
}
