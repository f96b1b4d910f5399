#pragma once

#include <QWidget>
#include <functional>

class QAbstractScrollArea;

// The keyboard's stop on one chip of a strip that paints its chips itself: the strip keeps the
// pointer (presses go through the stop to it) while the stop takes the focus, the chip's name and
// the outline. The strip places it over its chip.
class ChipStop final : public QWidget {
    Q_OBJECT
public:
    ChipStop(const QString& name, std::function<void()> activate, QWidget* strip);
};

// The arrow keys, Home and End that reach `area` from the focus inside it go on to the container
// around it, which moves the focus through its stops (the area scrolls to follow), in place of
// scrolling by themselves.
void passArrowsThrough(QAbstractScrollArea* area);
