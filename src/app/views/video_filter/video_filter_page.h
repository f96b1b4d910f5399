#pragma once

#include <QWidget>
#include <vector>

class VideoFilterViewModel;
class ChannelCardGrid;
class QScrollArea;
class QStackedLayout;
class QLabel;

// The condition rows: a label per row, then its items flowing and wrapping; the chosen item in
// the accent colour, the others turning to it under the pointer.
class VideoFilterSelectView : public QWidget {
    Q_OBJECT
public:
    explicit VideoFilterSelectView(VideoFilterViewModel* model, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return QSize(934, heightForWidth(934)); }
    // Where item `item` of row `row` is drawn (for clicks and tests).
    QRect itemRect(int item, int row) const;
    // The keyboard's stop of item `item` of row `row` (null when there is none).
    QWidget* itemStop(int item, int row) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    struct Placed {
        int row, item;
        QRect rect;
    };
    std::vector<Placed> layoutFor(int width, int* height) const;
    void relayout();
    // One stop per item, over it, named by it; kept across changes of the choice, so that the
    // item chosen from the keyboard keeps it.
    void placeStops();

    VideoFilterViewModel* m_model;
    std::vector<Placed> m_items;
    std::vector<QWidget*> m_stops;
    std::vector<QPoint> m_labels;
    QPair<int, int> m_hovered{-1, -1};
};

// The condition area (rows or the one-line summary) above the album grid with its spinner and
// empty view; pages the listing near the end of the scroll and collapses the rows once the grid
// leaves its top.
class SubChannelFilterView : public QWidget {
    Q_OBJECT
public:
    explicit SubChannelFilterView(VideoFilterViewModel* model, QWidget* parent = nullptr);
    QScrollArea* scrollArea() const { return m_scroll; }
    ChannelCardGrid* grid() const { return m_grid; }

private:
    void refresh();
    void onScrolled(int value);

    VideoFilterViewModel* m_model;
    VideoFilterSelectView* m_rows;
    QLabel* m_summary;
    QStackedLayout* m_listing;
    QWidget* m_spinner;
    QWidget* m_empty;
    QScrollArea* m_scroll;
    ChannelCardGrid* m_grid;
    bool m_gridStale = true;
};

// The filter page in the expand-view slot: a top bar with the back arrow over the condition
// area and the listing. It owns its model.
class VideoFilterPage : public QWidget {
    Q_OBJECT
public:
    explicit VideoFilterPage(VideoFilterViewModel* model, QWidget* parent = nullptr);
    VideoFilterViewModel* model() const { return m_model; }
    SubChannelFilterView* body() const { return m_body; }

private:
    void askForDefinitions();
    VideoFilterViewModel* m_model;
    SubChannelFilterView* m_body;
};
