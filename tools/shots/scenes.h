#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class MyApp;

// What a scene works with: the client's frame in its main window, showing the home page, signed
// out, with an empty play history and the pointer off the window.
struct Stage {
    MyApp* app = nullptr;
    QWidget* window = nullptr;
    QString imageOrigin; // the stand-in's address, for picture URLs ("http://127.0.0.1:port")

    // Moves the pointer onto the middle of `widget` (or to `at` in the frame's coordinates).
    void hover(QWidget* widget) const;
    void hover(QPoint at) const;
    // Pushes `page` without an opening animation.
    void push(QWidget* page, bool transparent = false) const;
    // Lets the event loop run `ms` milliseconds (pictures, fades, timers).
    static void settle(int ms = 400);
    // Lets the event loop run until `done` holds; false when `ms` milliseconds pass first.
    static bool waitFor(const std::function<bool()>& done, int ms = 20000);
    // Signs a sample user in (a member when asked).
    void signIn(bool member) const;
};

// One picture: `arrange` brings the client to the screen; the picture is saved as <name>.png.
struct Scene {
    QString name;
    std::function<void(Stage&)> arrange;
};

// Every area adds its scenes from a file of its own: static const bool added = addScenes({...});
bool addScenes(std::vector<Scene> scenes);
std::vector<Scene>& allScenes();
