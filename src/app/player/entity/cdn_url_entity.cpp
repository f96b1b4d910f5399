#include "player/entity/cdn_url_entity.h"

#include <QUrl>

std::optional<QString> CdnUrlEntity::playableLocation() const
{
    std::optional<QString> chosen;
    if (location && !location->isEmpty()) {
        chosen = location;
    } else if (nodelist) {
        for (const CdnUrlNodelist& node : *nodelist) {
            if (node.location && !node.location->isEmpty()) {
                chosen = node.location;
                break;
            }
        }
    }
    if (!chosen) return std::nullopt;
    // The answer comes from outside: never hand the player a file, pipe or other local source.
    const QUrl url(*chosen, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return std::nullopt;
    return chosen;
}
