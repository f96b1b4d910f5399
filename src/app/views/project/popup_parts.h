#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QLabel;

// Shared pieces of the navigation bar's pop-ups.
namespace popup_parts {

// Paints the pop-up's arrow strip (the arrow's left edge at `arrowX`) and its panel below it.
void paintFrame(QWidget* widget, int arrowX);

// A footer line 270 × 43: its text turns red under the pointer; a click, Enter or Space runs
// `onClick`.
class Footer : public QWidget {
    Q_OBJECT
public:
    Footer(const QString& text, std::function<void()> onClick, QWidget* parent = nullptr);
    QColor textColor() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_label;
    std::function<void()> m_onClick;
    bool m_pressed = false;
};

// A 1-pixel #444444 line.
QWidget* separator(QWidget* parent);

// A red spinner that turns while it is shown.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_angle = 0;
    int m_timer = 0;
};

// A spinner centred in a widget of its own, which fills whatever space it is given.
QWidget* centredSpinner(QWidget* parent);

void setTextColor(QLabel* label, const QColor& colour);

// A label showing `text` as plain text, in the app font at `size` pixels and in `colour`.
QLabel* plainLabel(const QString& text, int size, const QColor& colour, QWidget* parent);

} // namespace popup_parts
