#include "platform/update_channel.h"

#include "tools/log.h"

#include <QVariantMap>

namespace {
std::unique_ptr<UpdateChannel>& channelRef() {
    static std::unique_ptr<UpdateChannel> channel = std::make_unique<LoggingUpdateChannel>();
    return channel;
}
} // namespace

UpdateChannel& UpdateChannel::instance() {
    return *channelRef();
}

void UpdateChannel::setInstance(std::unique_ptr<UpdateChannel> channel) {
    channelRef() = channel ? std::move(channel) : std::make_unique<LoggingUpdateChannel>();
}

QCoro::Task<std::optional<QString>> LoggingUpdateChannel::invokeMethod(QString method, QVariant argument) {
    Log::d(QStringLiteral("update channel: %1 %2").arg(method, argument.toString()));
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> UpdateChecker::initWinUpdate(QString feedUrl) {
    QVariantMap argument;
    argument.insert(QStringLiteral("feedUrl"), feedUrl);
    const auto answer =
        co_await UpdateChannel::instance().invokeMethod(QStringLiteral("initWinSparkle"), argument);
    Log::d(QStringLiteral("initWinSparkle: %1").arg(answer.value_or(QStringLiteral("null"))));
    co_return answer;
}

void UpdateChecker::checkWinUpdate() {
    UpdateChannel::instance().invokeMethod(QStringLiteral("checkWinUpdate"), QVariant());
}

void UpdateChecker::checkMacUpdate() {
    UpdateChannel::instance().invokeMethod(QStringLiteral("checkMacUpdate"), QString());
}
