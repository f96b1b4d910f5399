#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>

// While it lives, every animation of the thread (a route sliding in or out, say) stands still
// until the test moves it on with step(): what happens during an animation is then tried at a
// known point of it, whatever the machine's speed. Once it goes, the animations run on in real
// time from where they stand.
class HeldAnimations : public QAnimationDriver {
public:
    HeldAnimations() { install(); }
    ~HeldAnimations() override { uninstall(); }
    HeldAnimations(const HeldAnimations&) = delete;
    HeldAnimations& operator=(const HeldAnimations&) = delete;

    // Moves every running animation on by `ms`, those started just now too (an animation joins
    // the timer through two queued calls).
    void step(int ms)
    {
        for (int i = 0; i < 2; ++i) QCoreApplication::sendPostedEvents();
        m_elapsed += ms;
        advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

protected:
    // The animation timer counts from the driver's start.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};
