#pragma once

#include "models/ovcloud_record_model.h"
#include "views/mine/sheet_views.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <vector>

class HorizontalPager;
class ShadowArrow;

// The user page's row of recently played videos: 160-wide cards with a progress bar and the
// title, paged by a shadow arrow at each end that shows while the pointer is over the row.
// On the keyboard the row is one stop: Left and Right (Home, End) move through its cards, the
// row pages to keep the focused one in view, and Enter or Space plays it. The row is named
// after the focused card.
class HistoryStrip : public QWidget {
    Q_OBJECT
public:
    explicit HistoryStrip(QWidget* parent = nullptr);

    void setItems(std::vector<OVCloudRecordItemModel> items);
    void setOnClick(std::function<void(int index)> onClick) { m_onClick = std::move(onClick); }

    HorizontalPager* pager() const { return m_pager; }
    ShadowArrow* leftArrow() const { return m_left; }
    ShadowArrow* rightArrow() const { return m_right; }
    int hoveredIndex() const { return m_hovered; }
    // A card's box in the strip's coordinates (scrolled).
    QRect cardRect(int index) const;
    // Sets which arrows show from the scroll position.
    void checkPageControlState();
    void page(bool right);
    // The card the keyboard is on (-1 when there are none).
    int focusedIndex() const { return m_focus; }
    void setFocusedIndex(int index);

    static constexpr int kHeight = 140;
    static constexpr int kCardWidth = 160;
    static constexpr int kImageHeight = 90;
    static constexpr int kGap = 16;
    static constexpr int kMargin = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void nameAfterFocus();
    void keepFocusInView();
    int contentWidth() const;
    int cardAt(const QPoint& point) const;

    std::vector<OVCloudRecordItemModel> m_items;
    HorizontalPager* m_pager;
    ShadowArrow* m_left;
    ShadowArrow* m_right;
    int m_hovered = -1;
    int m_focus = -1;
    std::function<void(int)> m_onClick;
    sheet_views::CoverCache m_covers;
};
