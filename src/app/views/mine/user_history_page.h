#pragma once

#include "views/mine/sheet_frame.h"

#include <QCoro/QCoroTask>
#include <QTimer>

class HistorySheetViewModel;
class QScrollArea;
class QStackedWidget;
class SheetCardGrid;
class SheetEditBar;

// The full play history as a sheet: cards under "今天" and "更早" with the play position, an
// edit mode that deletes in the cloud and locally, and a click that plays the video. It is
// pushed as a transparent route and closes itself.
class UserHistoryPage : public SheetFrame {
    Q_OBJECT
public:
    explicit UserHistoryPage(QWidget* parent = nullptr);

    HistorySheetViewModel* viewModel() const { return m_model; }
    SheetCardGrid* grid() const { return m_grid; }
    SheetEditBar* editBar() const { return m_editBar; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // "loading", "empty" or "list".
    QString shownState() const;

    static constexpr int kCardHeight = 184;
    static constexpr int kReloadAfterPlayMs = 600;

private:
    void refresh();
    void clicked(int item);
    QCoro::Task<void> play(int item);

    HistorySheetViewModel* m_model;
    SheetEditBar* m_editBar;
    QStackedWidget* m_stack;
    QScrollArea* m_scroll;
    SheetCardGrid* m_grid;
    QTimer m_reloadTimer; // the reload after a played video; dies with the sheet
};
