#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <functional>
#include <optional>

// An icon button that swaps to its hover image while the pointer is over it and reports
// entering and leaving. Images are asset paths.
class HoverIconButton : public QAbstractButton {
    Q_OBJECT
public:
    HoverIconButton(QString image, QString hoverImage, std::optional<QMargins> iconInsets, std::optional<qreal> iconSize,
                    std::function<void()> onPressed, std::function<void()> onEnter = {}, std::function<void()> onExit = {},
                    QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // The asset drawn now.
    const QString& currentImage() const { return m_hovered ? m_hoverImage : m_image; }
    QSize sizeHint() const override;

    static constexpr qreal kDefaultIconSize = 24;
    static constexpr int kDefaultInset = 8;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_image;
    QString m_hoverImage;
    QMargins m_insets;
    qreal m_iconSize;
    std::function<void()> m_onEnter;
    std::function<void()> m_onExit;
    bool m_hovered = false;
};
