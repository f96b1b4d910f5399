#pragma once

#include "views/mine/sheet_frame.h"

#include <QCoro/QCoroTask>

class FavoriteSheetViewModel;
class QScrollArea;
class QStackedWidget;
class SheetCardGrid;
class SheetEditBar;

// The signed-in viewer's favourites as a sheet: pages of 20 cards loaded while scrolling, an
// edit mode that deletes at the service, and a click that plays the video.
class UserFavoritePage : public SheetFrame {
    Q_OBJECT
public:
    explicit UserFavoritePage(QWidget* parent = nullptr);

    FavoriteSheetViewModel* viewModel() const { return m_model; }
    SheetCardGrid* grid() const { return m_grid; }
    SheetEditBar* editBar() const { return m_editBar; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // "loading", "empty" or "list".
    QString shownState() const;

    static constexpr int kCardHeight = 164;

private:
    void refresh();
    void clicked(int item);
    QCoro::Task<void> play(int item);

    FavoriteSheetViewModel* m_model;
    SheetEditBar* m_editBar;
    QStackedWidget* m_stack;
    QScrollArea* m_scroll;
    SheetCardGrid* m_grid;
};
