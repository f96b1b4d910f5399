#pragma once

#include "views/mine/sheet_views.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

// One card of a sheet's grid: a picture with an optional progress bar, the title and an
// optional grey line under it.
struct SheetCard {
    QString title;
    std::optional<QString> detail;
    QString imageUrl;
    std::optional<qreal> progress;
    bool selected = false;
    int item = -1; // index into the sheet's list
};

// A run of cards under an optional heading ("今天", "更早").
struct SheetSection {
    QString heading;
    std::vector<SheetCard> cards;
};

// The grid of a sheet: three 202-wide cards a row with 18 between columns and 1 between rows,
// 39 from both sides, painted in one widget so that a long list costs only what is on screen.
// Pictures load as their cards come into view. On the keyboard the grid is one stop: the arrow
// keys move a focused card through it (Home and End to the ends) and the scroll area keeps it
// in view; Enter or Space acts on it as a click does. The grid is named after that card.
class SheetCardGrid : public QWidget {
    Q_OBJECT
public:
    explicit SheetCardGrid(int cardHeight, QWidget* parent = nullptr);

    void setSections(std::vector<SheetSection> sections, bool editing);
    const std::vector<SheetSection>& sections() const { return m_sections; }
    // Runs with the card's `item` on a click.
    void setOnClick(std::function<void(int item)> onClick) { m_onClick = std::move(onClick); }

    // Where a card is, in the grid's coordinates; empty when there is none.
    QRect cardRect(int section, int index) const;
    // The card under the pointer: (section, index), or (-1, -1).
    std::pair<int, int> hovered() const { return m_hovered; }
    // The headings and card titles from the top, as drawn.
    QStringList lines() const;
    // The card the keyboard is on: (section, index), or (-1, -1) when there are none.
    std::pair<int, int> focusedCard() const { return m_focus; }

    static constexpr int kCardWidth = 202;
    static constexpr int kImageHeight = 113;
    static constexpr int kColumnGap = 18;
    static constexpr int kRowGap = 1;
    static constexpr int kMargin = 39;
    static constexpr int kHeadingHeight = 44;
    static constexpr int kColumns = 3;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void setFocusedCard(std::pair<int, int> card);
    // The nearest card from the focused one in the direction of `key`; (-1, -1) when none.
    std::pair<int, int> cardTowards(int key) const;
    void nameAfterFocus();
    void keepFocusInView();
    int totalHeight() const;
    std::pair<int, int> cardAt(const QPoint& point) const;
    int sectionTop(int section) const;
    void paintCard(QPainter& painter, const SheetCard& card, const QRect& box, bool hovered);

    int m_cardHeight;
    bool m_editing = false;
    std::vector<SheetSection> m_sections;
    std::vector<int> m_sectionTops;
    std::pair<int, int> m_hovered{-1, -1};
    std::pair<int, int> m_focus{-1, -1};
    bool m_toldChecked = false; // what a screen reader last heard of the focused card's check
    std::function<void(int)> m_onClick;
    sheet_views::CoverCache m_covers;
};
