#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>
#include <optional>

// A text that turns `hoverColor` while the pointer is over it. It wraps onto at most `maxLines`
// lines (no limit when absent), the last allowed one cut with the overflow mode. It reacts to
// the pointer only; callers handle presses.
class HoverText : public QWidget {
    Q_OBJECT
public:
    HoverText(QColor normalColor, QColor hoverColor, QString text, qreal fontSize,
              std::optional<QFont::Weight> fontWeight = std::nullopt, std::optional<int> maxLines = std::nullopt,
              Qt::TextElideMode overflow = Qt::ElideRight, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    QColor currentColor() const { return m_hovered ? m_hoverColor : m_normalColor; }
    const QString& text() const { return m_text; }
    QColor normalColor() const { return m_normalColor; }

    void setText(const QString& text);
    void setNormalColor(const QColor& color);
    void setFontSize(qreal pixels);
    void setMaxLines(std::optional<int> lines);
    // Where the lines sit in the widget (top left by default).
    void setTextAlignment(Qt::Alignment alignment);

    // The lines as drawn at the current width (the last one cut when the text is longer).
    QStringList shownLines() const;
    QStringList layoutLines(int width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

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
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    bool m_hovered = false;
};
