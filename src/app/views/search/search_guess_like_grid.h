#pragma once

#include "models/search_guess_like_model_entity.h"

#include <QWidget>
#include <vector>

class SearchTile;

// The "搜索推荐" grid of the search start page and of the result page: as many cards as the
// window offers cells (and the answer has entries), in an area sized from the window.
class SearchGuessLikeGrid : public QWidget {
    Q_OBJECT
public:
    explicit SearchGuessLikeGrid(QWidget* parent = nullptr);

    // The entries of the answer's body "data" (none for an absent answer, body or list).
    void setAnswer(const std::optional<SearchGuessLikeModelEntity>& answer);

    // Cells offered by a window `windowSize` in logical pixels, and the area's height.
    static int cellCount(QSize windowSize);
    static int areaHeight(QSize windowSize);
    static int columns(QSize windowSize);

    const std::vector<SearchTile*>& cards() const { return m_cards; }
    int hoveredCard() const { return m_hovered; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QSize windowSize() const;
    void rebuild();
    void placeCards();

    std::vector<SearchGuessLikeModelBodyData> m_data;
    std::vector<SearchTile*> m_cards;
    int m_hovered = -1;
    QSize m_builtFor;
};
