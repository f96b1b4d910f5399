#pragma once

#include "views/mine/sheet_list_page.h"

class FavoriteSheetViewModel;

// The signed-in viewer's favourites as a sheet: pages of 20 cards loaded while scrolling, an
// edit mode that deletes at the service, and a click that plays the video.
class UserFavoritePage : public SheetListPage {
    Q_OBJECT
public:
    explicit UserFavoritePage(QWidget* parent = nullptr);

    FavoriteSheetViewModel* viewModel() const { return m_model; }

    static constexpr int kCardHeight = 164;

private:
    std::vector<SheetSection> sections() const override;
    QCoro::Task<void> play(int item) override;

    FavoriteSheetViewModel* m_model;
};
