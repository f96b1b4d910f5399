// The cold-start reference: a plain Qt Widgets window that links nothing of the client. It
// prints when it has started ("main") and on its first paint ("painted"), then ends.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

class Window : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        std::puts("painted");
        std::fflush(stdout);
        std::_Exit(0);
    }
};

int main(int argc, char** argv)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("main=%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    QApplication app(argc, argv);
    Window window;
    window.resize(1070, 660);
    window.show();
    return app.exec();
}
