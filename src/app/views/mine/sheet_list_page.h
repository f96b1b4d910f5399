#pragma once

#include "views/mine/sheet_card_grid.h"
#include "views/mine/sheet_frame.h"

#include <QCoro/QCoroTask>
#include <vector>

class QScrollArea;
class QStackedWidget;
class SheetEditBar;
class SheetViewModel;

// A sheet that shows its model's list as a card grid: the edit bar in the header, a spinner
// while the first load runs, an empty state, and a grid that pages on near its end. A click on
// a card selects it in edit mode and plays it otherwise.
class SheetListPage : public SheetFrame {
    Q_OBJECT
public:
    SheetCardGrid* grid() const { return m_grid; }
    SheetEditBar* editBar() const { return m_editBar; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // "loading", "empty" or "list".
    QString shownState() const;

protected:
    struct Look {
        QString title;
        QString emptyAsset;
        QString emptyText;
        QString listName; // the scroll area's object name
        int cardHeight;
    };
    // Takes `model` as its child.
    SheetListPage(const Look& look, SheetViewModel* model, QWidget* parent);

    SheetViewModel* sheetModel() const { return m_sheetModel; }
    // Shows the model as it is now; a derived sheet calls it once it is built.
    void refresh();
    // The cards of the model's list; none for an empty list.
    virtual std::vector<SheetSection> sections() const = 0;
    // Plays the list's `item`.
    virtual QCoro::Task<void> play(int item) = 0;

private:
    void clicked(int item);

    SheetViewModel* m_sheetModel;
    SheetEditBar* m_editBar;
    QStackedWidget* m_stack;
    QScrollArea* m_scroll;
    SheetCardGrid* m_grid;
};
