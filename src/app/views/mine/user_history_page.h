#pragma once

#include <QWidget>

// The full play-history page, pushed as a transparent page; it closes itself with a result
// text. Placeholder until the account screens land: the sheet's panel (720 wide, bottom centre,
// up to the navigation bar) with a close button; a click beside the panel closes it too.
class UserHistoryPage : public QWidget {
    Q_OBJECT
public:
    explicit UserHistoryPage(QWidget* parent = nullptr);

    QWidget* panel() const { return m_panel; }

    static constexpr int kPanelWidth = 720;
    static constexpr int kPanelTop = 60;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* m_panel = nullptr;
};
