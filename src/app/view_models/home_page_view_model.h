#pragma once

#include <QObject>

// App-wide state of the home page and main window (channel list, selected channel, the
// expand-view slot, privacy flag, search text). The frame provides one for the whole run; the
// home-page subsystem fills in its state and operations.
class HomePageViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // Screens that read this holder refresh on it.
    void changed();
};
