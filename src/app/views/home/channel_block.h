#pragma once

#include "views/project/key_focus.h"

#include <QWidget>
#include <vector>

class ChannelViewModel;
class ChannelBlockCard;
class HorizontalPager;
class ShadowArrow;

// The title row of a block: 66 pixels, the VIP mark first on the VIP channel.
class ChannelBlockTitleView : public QWidget {
    Q_OBJECT
public:
    ChannelBlockTitleView(const QString& title, bool vip, QWidget* parent = nullptr);
protected:
    void paintEvent(QPaintEvent*) override;
private:
    QString m_title;
    bool m_vip;
};

enum class ChannelHorizontalItemType { horizontal, vertical };

// A horizontally paged row of cards with arrows that show under the pointer.
// The keyboard's focus pages it in as the arrows do.
class ChannelHorizontalList : public QWidget, public KeyFocus::KeepInView {
    Q_OBJECT
public:
    ChannelHorizontalList(ChannelViewModel* model, int block, ChannelHorizontalItemType type, QWidget* parent = nullptr);
    HorizontalPager* pager() const { return m_pager; }
    bool hideLeft() const { return m_hideLeft; }
    bool hideRight() const { return m_hideRight; }
    void pageRight();
    void pageLeft();
    int cardCount() const { return int(m_cards.size()); }
    ChannelBlockCard* card(int i) const { return m_cards[size_t(i)]; }
    void keepInView(QWidget* w) override;

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void _checkPageControlState();
    void placeCards();
    QWidget* m_strip = nullptr;
    ShadowArrow* m_left = nullptr;
    ShadowArrow* m_right = nullptr;
    HorizontalPager* m_pager = nullptr;
    std::vector<ChannelBlockCard*> m_cards;
    int m_cardWidth;
    int m_rowHeight;
    bool m_hideLeft = true;
    bool m_hideRight = true;
};

// The strip of filter and sub-channel entrances of a content-style "63" block. Each chip is a
// stop of the keyboard, paged in when it takes the focus.
class ChannelFilterEntrance : public QWidget, public KeyFocus::KeepInView {
    Q_OBJECT
public:
    ChannelFilterEntrance(ChannelViewModel* model, int block, QWidget* parent = nullptr);
    HorizontalPager* pager() const { return m_pager; }
    bool leftShown() const { return m_showLeft; }
    bool rightShown() const { return m_showRight; }
    int hoveredChip() const { return m_hovered; }
    QRect chipRect(int i) const;
    void pageRight();
    void pageLeft();
    // The keyboard's stop of chip `i`.
    QWidget* chipStop(int i) const { return m_stops[size_t(i)]; }
    int chipCount() const { return int(m_stops.size()); }
    void keepInView(QWidget* w) override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void checkArrows();
    void placeStops();
    int chipAt(const QPoint& at) const;
    QRect leftArrowRect() const;
    QRect rightArrowRect() const;

    ChannelViewModel* m_model;
    int m_block;
    HorizontalPager* m_pager = nullptr;
    ShadowArrow* m_leftArrow = nullptr;
    ShadowArrow* m_rightArrow = nullptr;
    std::vector<QWidget*> m_stops;
    int m_hovered = -1;
    bool m_showLeft = false;
    bool m_showRight = false;
};

// The views of one block by its content style (none when it has nothing to show).
namespace ChannelBlock {
std::vector<QWidget*> channelBlockSliver(ChannelViewModel* model, int block, QWidget* parent);
}
