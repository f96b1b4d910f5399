#pragma once

#include <QWidget>

class ChannelViewModel;
class VideoFilterViewModel;
class FilterLeaderBoardViewModel;
class ChannelCardGrid;
class QLabel;
class QVBoxLayout;

// The daily ranking grid of a leader-board sub-channel page.
class SubChannelLeaderBoard : public QWidget {
    Q_OBJECT
public:
    explicit SubChannelLeaderBoard(FilterLeaderBoardViewModel* model, QWidget* parent = nullptr);
    ChannelCardGrid* grid() const { return m_grid; }

private:
    ChannelCardGrid* m_grid;
};

// A sub-channel page in the expand-view slot: ordinary blocks, a filter listing with fixed
// conditions, or a ranking, by what its channel data holds. It owns its three models.
class SubChannelView : public QWidget {
    Q_OBJECT
public:
    SubChannelView(const QString& title, ChannelViewModel* channel, VideoFilterViewModel* filter,
                   FilterLeaderBoardViewModel* ranking, QWidget* parent = nullptr);
    ChannelViewModel* channelModel() const { return m_channel; }
    VideoFilterViewModel* filterModel() const { return m_filter; }
    FilterLeaderBoardViewModel* rankingModel() const { return m_ranking; }
    QWidget* content() const { return m_content; }
    bool titleShown() const;

    void refresh();

private:
    void rebuild();
    void request();

    QString m_title;
    ChannelViewModel* m_channel;
    VideoFilterViewModel* m_filter;
    FilterLeaderBoardViewModel* m_ranking;
    QLabel* m_titleBar;
    QVBoxLayout* m_column;
    QWidget* m_content = nullptr;
    int m_contentKind = -1;
    int m_builtVersion = -1;
};
