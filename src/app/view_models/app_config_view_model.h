#pragma once

#include <QObject>

// App-wide holder of the launch status and geo data. Its owner (the home-page subsystem) makes
// its construction send the launch-status and geo-location requests.
class AppConfigViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
