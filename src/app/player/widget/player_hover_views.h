#pragma once

#include "views/project/hover_icon_button.h"
#include "views/project/hover_text.h"

#include <QColor>
#include <QString>
#include <functional>

// The player's accent: hovered texts, selected rows, the open menu's button.
inline const QColor kPlayerAccent = QColor(0xE9, 0x18, 0x08);

// The player's hover text: white turning the accent under the pointer, one line by default, with
// a tap through the player's gesture wrapper. Without a tap action it ignores taps.
class PlayerHoverText : public HoverText {
    Q_OBJECT
public:
    explicit PlayerHoverText(const QString& text = QString(), QWidget* parent = nullptr);

    void setColor(const QColor& color) { setNormalColor(color); }
    QColor color() const { return normalColor(); }
    void setMaxLines(int lines) { HoverText::setMaxLines(lines); }
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    // The colour in which the text is drawn now.
    QColor shownColor() const { return currentColor(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    std::function<void()> m_onTap;
};

// The player's image button of a fixed size: its hover image under the pointer and while it
// has the keyboard, the player's drawn images, a tap through the gesture wrapper. A click by
// keys (Enter, once Tab has brought the focus) taps it too; it takes no focus of its own.
class PlayerHoverImageButton : public HoverIconButton {
    Q_OBJECT
public:
    PlayerHoverImageButton(const QString& image, const QString& hoverImage, QSize size, QWidget* parent = nullptr);

    // The asset drawn now.
    QString shownImage() const { return hasFocus() ? hoverImage() : currentImage(); }
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

protected:
    QPixmap iconPixmap(const QString& asset, const QSize& size) const override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<void()> m_onTap;
};

// An icon glyph (a text symbol) that changes colour under the pointer; no tap of its own.
class PlayerHoverIcon : public HoverText {
    Q_OBJECT
public:
    PlayerHoverIcon(const QString& glyph, const QColor& normal, const QColor& hover, int pixelSize,
                    QWidget* parent = nullptr);
    QColor shownColor() const { return currentColor(); }
    QSize sizeHint() const override;
};
