#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

class SearchContentViewModel;
class SearchTile;

// The "选集" dialog: every offered episode of one result album as a numbered cell in a grid of
// twelve a row, over the dimmed window; a cell opens the player on that episode.
class SearchEpisode : public QWidget {
    Q_OBJECT
public:
    SearchEpisode(SearchContentViewModel* model, int albumIndex, QWidget* parent = nullptr);

    const std::vector<SearchTile*>& cells() const { return m_cells; }
    QWidget* panel() const { return m_panel; }
    int hoveredCell() const { return m_hovered; }

    static constexpr int kColumns = 12;
    static constexpr int kCell = 50;
    static constexpr int kGap = 6;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<SearchContentViewModel> m_model;
    int m_albumIndex;
    QWidget* m_panel;
    std::vector<SearchTile*> m_cells;
    int m_hovered = -1;
};

// The dialogs' common parts: the dimmed window with the 720 × 550 panel, and its header.
namespace SearchDialogParts {
QWidget* panel(QWidget* parent);
// 60 high: the title centred and the close icon at the right, which pops the route.
QWidget* header(const QString& title, QWidget* parent);
QWidget* divider(QWidget* parent);
void paintDim(QWidget* dialog);
} // namespace SearchDialogParts
