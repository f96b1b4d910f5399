// An application that goes without having run its event loop (as a test's does) still waits for
// the threads of its own that are running: they may be drawing through its display connection.
#include "platform/once_per_process.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstdio>

int main(int argc, char** argv)
{
    std::atomic<bool> ended = false;
    {
        QCoreApplication app(argc, argv);
        QThread* thread = QThread::create([&ended] {
            QThread::msleep(300);
            ended = true;
        });
        platform::waitBeforeTheApplicationGoes(thread);
        thread->start();
    }
    if (!ended) {
        std::fprintf(stderr, "FAIL: the application went while a thread of its own still ran\n");
        return 1;
    }
    std::printf("PASS: the application waited for its own thread\n");
    return 0;
}
