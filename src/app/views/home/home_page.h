#pragma once

#include <QWidget>

// The home screen, first and bottom page of the frame. Empty until the channel column and
// channel pages are built.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
};
