#pragma once

#include <QColor>
#include <QMarginsF>
#include <QPainterPath>
#include <QRectF>
#include <optional>

class QPainter;

// The line of a tab decoration: its colour and width.
struct BorderSide {
    QColor color = Qt::white;
    qreal width = 2;
    bool operator==(const BorderSide&) const = default;
};

// Insets that follow the text direction: `start` is the left side in left-to-right text.
struct DirectionalInsets {
    qreal start = 0, top = 0, end = 0, bottom = 0;
    QMarginsF resolve(Qt::LayoutDirection direction) const;
    bool operator==(const DirectionalInsets&) const = default;
};

// A tab-bar decoration: a short underline of fixed width centred under the selected tab.
class CustomUnderlineTabIndicator {
public:
    explicit CustomUnderlineTabIndicator(BorderSide borderSide = {}, DirectionalInsets insets = {},
                                         Qt::PenCapStyle strokeCap = Qt::SquareCap, qreal width = 20);

    const BorderSide& borderSide() const { return m_borderSide; }
    const DirectionalInsets& insets() const { return m_insets; }
    Qt::PenCapStyle strokeCap() const { return m_strokeCap; }
    qreal width() const { return m_width; }

    // Interpolations with another indicator (none for any other decoration): border side and
    // insets at `t`; cap and width back to their defaults.
    static std::optional<CustomUnderlineTabIndicator> lerp(const CustomUnderlineTabIndicator* a,
                                                           const CustomUnderlineTabIndicator* b, qreal t);
    std::optional<CustomUnderlineTabIndicator> lerpFrom(const CustomUnderlineTabIndicator* a, qreal t) const;
    std::optional<CustomUnderlineTabIndicator> lerpTo(const CustomUnderlineTabIndicator* b, qreal t) const;

    QRectF indicatorRect(const QRectF& tab, Qt::LayoutDirection direction) const;
    QPainterPath getClipPath(const QRectF& tab, Qt::LayoutDirection direction) const;
    // Paints the line for the tab at `tab`.
    void paint(QPainter* painter, const QRectF& tab, Qt::LayoutDirection direction) const;

private:
    BorderSide m_borderSide;
    DirectionalInsets m_insets;
    Qt::PenCapStyle m_strokeCap;
    qreal m_width;
};
