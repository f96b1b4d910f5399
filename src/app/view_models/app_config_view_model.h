#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

// App-wide holder without state of its own: creating it sends the launch-status request and the
// geo-location request, whose answer is stored for the common query of later requests.
class AppConfigViewModel : public QObject {
    Q_OBJECT
public:
    explicit AppConfigViewModel(QObject* parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> _requestLaunchAppAPI();
    QCoro::Task<void> _requestGeoLocation();
};
