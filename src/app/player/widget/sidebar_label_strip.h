#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class PlayerHoverText;
class QPropertyAnimation;
class QScrollArea;
class StripArrow;

// The pagers' strip of page labels: a row that scrolls sideways, 286 wide with fewer than five
// labels and 238 with arrows after it from five on. The arrows move it 80 pixels in 300 ms and
// turn grey at the end they point to. The current label is red.
class SidebarLabelStrip : public QWidget {
    Q_OBJECT
public:
    enum class Style {
        Pages, // labels centred, 14 each side
        Years, // a 20-pixel gap after each; top left and padded left below five, centred and padded right from five
    };
    static constexpr int kStep = 80;
    static constexpr int kScrollMs = 300;

    SidebarLabelStrip(const QStringList& labels, int current, Style style, QWidget* parent = nullptr);

    void setCurrent(int index);
    int current() const { return m_current; }
    std::function<void(int index)> onLabelClicked;

    bool hasArrows() const { return m_left != nullptr; }
    int stripWidth() const;
    bool isOnFirstScreen() const;
    bool isOnLastScreen() const;
    void scrollRight();
    void scrollLeft();
    PlayerHoverText* labelAt(int i) const { return m_labels.value(i); }
    int offset() const;

private:
    void scrollTo(int offset);
    void updateScrollerState();

    QStringList m_texts;
    QList<PlayerHoverText*> m_labels;
    int m_current = -1;
    QScrollArea* m_area = nullptr;
    StripArrow* m_left = nullptr;
    StripArrow* m_right = nullptr;
    QPointer<QPropertyAnimation> m_animation;
};
