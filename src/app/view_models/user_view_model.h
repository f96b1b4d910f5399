#pragma once

#include <QObject>

// Observable counterpart of the signed-in user for screens: it has no fields of its own and
// notifies after a sign-in or a sign-out. The account subsystem adds its operations.
class UserViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};
