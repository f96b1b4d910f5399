#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class PlayerGestureDector;

// The player's accent: hovered texts, selected rows, the open menu's button.
inline const QColor kPlayerAccent = QColor(0xE9, 0x18, 0x08);

// A tappable text that turns the accent colour under the pointer and ends in an ellipsis after
// its last allowed line. Without a tap action it still shows the hover colour and ignores taps.
class PlayerHoverText : public QWidget {
    Q_OBJECT
public:
    explicit PlayerHoverText(const QString& text = QString(), QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setFontSize(qreal pixels);
    void setTextAlignment(Qt::Alignment alignment);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    void setMaxLines(int lines);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

    bool isHovered() const { return m_hovered; }
    // The colour in which the text is drawn now.
    QColor shownColor() const { return m_hovered ? kPlayerAccent : m_color; }
    // The lines as drawn at the current width (the last one elided when cut).
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QStringList layoutLines(int width) const;

    QString m_text;
    QColor m_color = Qt::white;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_maxLines = 1;
    bool m_hovered = false;
    std::function<void()> m_onTap;
};

// A tappable image of a fixed size that shows its hover image under the pointer.
class PlayerHoverImageButton : public QWidget {
    Q_OBJECT
public:
    PlayerHoverImageButton(const QString& image, const QString& hoverImage, QSize size, QWidget* parent = nullptr);

    void setImages(const QString& image, const QString& hoverImage);
    QString image() const { return m_image; }
    QString hoverImage() const { return m_hoverImage; }
    // The asset drawn now.
    QString shownImage() const { return m_hovered ? m_hoverImage : m_image; }
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_image;
    QString m_hoverImage;
    QSize m_size;
    bool m_hovered = false;
    std::function<void()> m_onTap;
};

// An icon glyph (a text symbol) that changes colour under the pointer; no tap of its own.
class PlayerHoverIcon : public QWidget {
    Q_OBJECT
public:
    PlayerHoverIcon(const QString& glyph, const QColor& normal, const QColor& hover, int pixelSize,
                    QWidget* parent = nullptr);
    bool isHovered() const { return m_hovered; }
    QColor shownColor() const { return m_hovered ? m_hover : m_normal; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_glyph;
    QColor m_normal;
    QColor m_hover;
    bool m_hovered = false;
};
