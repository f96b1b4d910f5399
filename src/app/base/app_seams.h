#pragma once

#include "base/enums.h"

#include <QCoro/QCoroTask>
#include <functional>

// Calls from start-up and the frame into subsystems that live outside this core: the usage
// reports, the play-history database and its cloud sync, the signed-in user's profile and the
// server's alert messages. Each hook is empty until its owner installs it at start-up; an empty
// hook does nothing. Tests install recorders to see what start-up and the window events ask.
struct AppSeams {
    // DataReportUtils::login: the virtual-login report.
    std::function<void()> virtualLogin;
    // DataReportUtils::logoutp: the quit, logout and environment reports.
    std::function<void()> logout;
    // DataReportUtils::addLaunchTime(seconds, 0.0, type): the launch-time report.
    std::function<void(double, double, LaunchType)> addLaunchTime;
    // DatabaseHelper::instance().database(): opens the play-history database.
    std::function<QCoro::Task<void>()> openHistoryDatabase;
    // VideoPlayerRecordUtils::syncAllRecordsToCloud, both outcomes followed by
    // VideoPlayerRecordUtils::updateCloudRecordsToLocal.
    std::function<void()> syncHistoryWithCloud;
    // UserInfoServer::refreshVipInfo: re-reads the signed-in user's profile.
    std::function<void()> refreshVipInfo;
    // OVAlertMsgManager's requestOVAlertMessage.
    std::function<void()> requestAlertMessages;
    // The media library's process-wide initialisation.
    std::function<void()> initMediaLibrary;

    static AppSeams& instance();

    static void call(const std::function<void()>& hook)
    {
        if (hook) hook();
    }
};
