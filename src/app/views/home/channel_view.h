#pragma once

#include <QWidget>

class ChannelViewModel;
class HomePageViewModel;
class QAbstractScrollArea;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// One channel page: loads while its channel is selected, then shows the top bar over a
// vertical scroll of the carousel and the blocks; a spinner while loading, the error view with
// its retry after a failure. It owns its model.
class ChannelView : public QWidget {
    Q_OBJECT
public:
    ChannelView(ChannelViewModel* model, QWidget* parent = nullptr);
    ChannelViewModel* model() const { return m_model; }
    QScrollArea* scrollArea() const { return m_scroll; }

    // The carousel and every block's views, in order, into `column` (also used by sub-channel
    // pages).
    static void _buildChannelBlockSlivers(ChannelViewModel* model, QVBoxLayout* column, QWidget* parent);
    static QScrollArea* buildScrollView(ChannelViewModel* model, QWidget* parent);
    static void styleScrollBar(QAbstractScrollArea* scroll);
    // The floating notice after a successful refresh, over the window's overlay layer.
    static void showRefreshNotice(QWidget* anyWidgetOfTheWindow);
    static constexpr int kNoticeMs = 1500;

protected:
    void showEvent(QShowEvent*) override;

private:
    void refresh();
    void onHomeChanged();

    ChannelViewModel* m_model;
    HomePageViewModel* m_home = nullptr;
    QStackedLayout* m_states = nullptr;
    QWidget* m_error = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_content = nullptr;
    QScrollArea* m_scroll = nullptr;
    int m_builtVersion = -1;
};
