#pragma once

#include <QString>
#include <optional>

class QWidget;

// Short text messages over whatever page is showing. The frame installs the overlay layer
// they are drawn on; without it a toast is only logged.
class Toast {
public:
    // An absent or empty text shows nothing. A new toast replaces the one still showing.
    static void showToast(const std::optional<QString>& text);

    // The widget toasts are children of (the main window's overlay layer).
    static void installOverlay(QWidget* overlay);
    static QWidget* overlay();

    static constexpr int kDurationMs = 2000;
};
