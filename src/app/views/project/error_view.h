#pragma once

#include <QWidget>
#include <functional>

class PaintedButton;

// Stands where content failed to load: the no-network picture, a hint and a "刷新" button that
// calls `onRetry` on every press (it never disables itself).
class ErrorView : public QWidget {
    Q_OBJECT
public:
    explicit ErrorView(std::function<void()> onRetry, QWidget* parent = nullptr);
    PaintedButton* retryButton() const { return m_retry; }

private:
    std::function<void()> m_onRetry;
    PaintedButton* m_retry = nullptr;
};
