#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The client side of the update framework, over the update channel the launcher registers
// (platform::Services::updateChannel).
class UpdateChecker {
public:
    // Hands the feed address to the framework ("initWinSparkle"); yields its answer.
    static QCoro::Task<std::optional<QString>> initWinUpdate(QString feedUrl);
    // Ask the framework to look for an update; their answers are not waited for.
    static void checkWinUpdate();
    static void checkMacUpdate();
};
