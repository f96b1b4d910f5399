#pragma once

#include "views/mine/sheet_list_page.h"

#include <QTimer>

class HistorySheetViewModel;

// The full play history as a sheet: cards under "今天" and "更早" with the play position, an
// edit mode that deletes in the cloud and locally, and a click that plays the video. It is
// pushed as a transparent route and closes itself.
class UserHistoryPage : public SheetListPage {
    Q_OBJECT
public:
    explicit UserHistoryPage(QWidget* parent = nullptr);

    HistorySheetViewModel* viewModel() const { return m_model; }

    static constexpr int kCardHeight = 184;
    static constexpr int kReloadAfterPlayMs = 600;

private:
    std::vector<SheetSection> sections() const override;
    QCoro::Task<void> play(int item) override;

    HistorySheetViewModel* m_model;
    QTimer m_reloadTimer; // the reload after a played video; dies with the sheet
};
