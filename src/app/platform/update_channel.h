#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// The method channel to the platform's update framework. On Linux there is no such framework:
// the layer answers and logs, and nothing is downloaded or run.
class UpdateChannel {
public:
    virtual ~UpdateChannel() = default;
    virtual QCoro::Task<std::optional<QString>> invokeMethod(QString method, QVariant argument) = 0;

    static UpdateChannel& instance();
    // The launcher (or a test) installs the platform's implementation.
    static void setInstance(std::unique_ptr<UpdateChannel> channel);
};

class LoggingUpdateChannel : public UpdateChannel {
public:
    QCoro::Task<std::optional<QString>> invokeMethod(QString method, QVariant argument) override;
};

class UpdateChecker {
public:
    static QCoro::Task<std::optional<QString>> initWinUpdate(QString feedUrl);
    static void checkWinUpdate();
    static void checkMacUpdate();
};
