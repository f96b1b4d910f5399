#pragma once

#include "models/ovcloud_record_model.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QScrollArea;

// Pieces of a history row, by the record's fields (its device label and day are the history
// sheet's: HistorySheetViewModel).
namespace history_row {
// How full the progress bar is, 0 to 1; the end marker (−1) fills it.
qreal progressFraction(std::optional<qint64> htime, std::optional<qint64> vtime);
// "观看结束", "观看至1小时5分钟", "观看至2分钟5秒", "观看不足1分钟"…; absent values count as 0
// and every negative position reads as finished (the sheet reads only −1 so).
QString progressText(std::optional<qint64> htime, std::optional<qint64> vtime);
// The line under a row's title: the device label, a space and the progress text.
QString detailText(const OVCloudRecordItemModel& record);
// The thumbnail address; empty for none.
QString pictureUrl(const OVCloudRecordItemModel& record);
} // namespace history_row

// The recent play history under the navigation bar's history button: today and earlier, a
// progress bar and text per video; a click plays the video, the footer opens the full history.
class HistoryOverLayView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryOverLayView(std::function<void()> close, QWidget* parent = nullptr);

    // Replaces the records with what the history store handed back and shows them.
    void received(const std::vector<OVCloudRecordItemModel>& records);

    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_loaded; }
    // The list's lines from the top: "今天", "更早" or a row's title.
    QStringList lines() const;
    // The row widgets in list order (headers excluded).
    QList<QWidget*> rows() const;
    QWidget* footer() const { return m_footer; }
    std::pair<int, int> hoveredRow() const { return m_hovered; }
    // Opened from the keyboard: the first row takes it (once the list is there), Tab, Up and Down
    // walk the rows and the footer in reading order, Enter or Space opens what has it.
    void takeKeyboard();

    static constexpr int kWidth = 270;
    static constexpr int kHeight = 367;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The rows in the list's order, then the footer: the order of Tab and of the arrow keys, the
    // rows scrolled away included (they come into view as they take the keyboard).
    QList<QWidget*> keyStops() const;
    void rebuild();
    void setHovered(int section, int index);
    void openRecord(const OVCloudRecordItemModel& record);
    void openFullHistory();

    void focusFirst();

    std::function<void()> m_close;
    std::vector<OVCloudRecordItemModel> m_records;
    bool m_loaded = false;
    bool m_loading = true;
    std::pair<int, int> m_hovered{-1, -1};
    QWidget* m_body = nullptr;
    QWidget* m_footer = nullptr;
    QScrollArea* m_scroll = nullptr;
};
