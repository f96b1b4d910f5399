#pragma once

#include <QAbstractButton>
#include <functional>

// A clickable area of the search screens that draws itself through a callback and keeps its own
// pointer-over mark (cells, chips, rows, cards, year buttons). Its text is its accessible name.
// Tab and the arrow keys reach it, a click leaves the focus where it was; Enter or Space press it.
class SearchTile : public QAbstractButton {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter& painter, const SearchTile& tile)>;
    SearchTile(const QString& text, Painter painter, std::function<void()> onClick, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // Called with the new mark when the pointer enters or leaves.
    std::function<void(bool)> onHover;

    QSize sizeHint() const override { return m_hint.isValid() ? m_hint : QAbstractButton::sizeHint(); }
    void setSizeHint(QSize hint) { m_hint = hint; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Painter m_painter;
    bool m_hovered = false;
    QSize m_hint;
};

// A mouse-transparent layer drawn through a callback (text over a picture).
class SearchOverlay : public QWidget {
public:
    using Painter = std::function<void(QPainter& painter, const QWidget& self)>;
    SearchOverlay(Painter painter, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_painter;
};

// A panel of the search screens: the dialog colour in a box with rounded corners.
class SearchPanel final : public QWidget {
public:
    SearchPanel(qreal radius, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
};

namespace SearchPaint {
// One line of `text` in `rect`, cut with an ellipsis when it does not fit.
void elided(QPainter& painter, const QRect& rect, const QString& text, const QFont& font, const QColor& colour,
            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The membership mark (20 × 12) at the top right of `cell`.
void vipMark(QPainter& painter, const QRect& cell);
} // namespace SearchPaint
