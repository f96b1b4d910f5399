#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>
#include <optional>

// A text that turns `hoverColor` while the pointer is over it. It reacts to the pointer only;
// callers handle presses.
class HoverText : public QWidget {
    Q_OBJECT
public:
    HoverText(QColor normalColor, QColor hoverColor, QString text, qreal fontSize,
              std::optional<QFont::Weight> fontWeight = std::nullopt, std::optional<int> maxLines = std::nullopt,
              Qt::TextElideMode overflow = Qt::ElideRight, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QColor currentColor() const { return m_hovered ? m_hoverColor : m_normalColor; }
    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_normalColor;
    QColor m_hoverColor;
    QString m_text;
    std::optional<int> m_maxLines;
    Qt::TextElideMode m_overflow;
    bool m_hovered = false;
};
