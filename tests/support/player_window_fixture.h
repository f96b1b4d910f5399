#pragma once

#include "standin_server.h"
#include "views/project/navigator.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <memory>

class QWidget;

// The client's main window holding a navigator over a plain home page, for tests that enter the
// player from it by the home page's way in, with the stand-in's clips played by libmpv. Key presses
// go through the window as the desktop delivers them.
class PlayerWindowFixture : public QObject {
protected:
    static constexpr int kWait = 30000; // generous: a loaded two-core machine with sanitizers

    std::unique_ptr<standin::Server> server;
    QPointer<Navigator> nav;
    QPointer<QWidget> home;

    static QWidget* window();
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // For initTestCase: the stand-in started and the window shown at `size`.
    void startWindow(QSize size);
    // For init: a new navigator over the home page as the window's content, the window active,
    // nobody signed in.
    void freshHome();
    // For cleanup: out of full screen, the pages gone, and every player core with them.
    void dropPages();
};
