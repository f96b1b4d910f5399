/*
 * Forwards update requests to the registered update channel as named method calls. Only the feed
 * setup awaits the framework's answer and returns it; the two checks call without awaiting.
 */
#include "platform/update_channel.h"

#include "platform/platform_services.h"

#include <QVariantMap>

QCoro::Task<std::optional<QString>> UpdateChecker::initWinUpdate(QString feedUrl) {
    const QVariantMap argument{{QStringLiteral("feedUrl"), feedUrl}};
    auto answer = co_await platform::Services::updateChannel().invokeMethod(QStringLiteral("initWinSparkle"), argument);
    co_return answer;
}

void UpdateChecker::checkWinUpdate() {
    platform::Services::updateChannel().invokeMethod(QStringLiteral("checkWinUpdate"), QVariant());
}

void UpdateChecker::checkMacUpdate() {
    platform::Services::updateChannel().invokeMethod(QStringLiteral("checkMacUpdate"), QString(""));
}
