#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

class ChannelViewModel;
class QVariantAnimation;
class ShadowArrow;

// The wide picture carousel of a channel page (its "focus" list) or of a content-style "723"
// block: one page at a time, wrapping round, a 300 ms slide, a page every 5 s when there is more
// than one (paused while dragged), arrows under the pointer and page marks. On the VIP channel
// the user panel stands at its right.
class ChannelFocusView : public QWidget {
    Q_OBJECT
public:
    ChannelFocusView(ChannelViewModel* model, std::optional<int> block, QWidget* parent = nullptr);

    static constexpr double kAspectRatio = 3.4338235294117645;
    int itemCount() const;
    int currentIndex() const { return m_index; }
    bool autoplayRunning() const { return m_autoplay.isActive(); }
    void next();
    void previous();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return int(width / kAspectRatio); }
    QSize sizeHint() const override { return QSize(934, heightForWidth(934)); }

    // The page of item `index`, built when first shown.
    QWidget* itemView(int index);
    QWidget* userPanel() const { return m_userPanel; }

protected:
    void showEvent(QShowEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void slideTo(int index, int direction);
    // Places the pages that show now (the current one and, while sliding or dragged, its
    // neighbour) and hides the others.
    void layoutItems();
    // Opens the page shown now, as a press on it does.
    void open();
    // Tells a screen reader which page shows.
    void describe();

    ChannelViewModel* m_model;
    std::optional<int> m_block;
    int m_index = 0;
    int m_from = -1;
    double m_slide = 0; // 0..1 of the running page change
    int m_direction = 1;
    QVariantAnimation* m_animation = nullptr;
    QTimer m_autoplay;
    bool m_hovered = false;
    std::optional<QPoint> m_pressAt;
    double m_drag = 0; // pixels dragged
    std::vector<QWidget*> m_items;
    ShadowArrow* m_leftArrow = nullptr;
    ShadowArrow* m_rightArrow = nullptr;
    QWidget* m_indicators = nullptr;
    QWidget* m_userPanel = nullptr;
    bool m_followsUsers = false;
};
