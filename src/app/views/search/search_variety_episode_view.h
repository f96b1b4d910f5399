#pragma once

#include <QMap>
#include <QWidget>
#include <vector>

class QScrollArea;
class SearchTile;
class SearchVarietyShowViewModel;

// The "期数" dialog: a variety show's issues year by year, a row of year buttons over the
// issues of the chosen year; an issue opens the player. It owns its model.
class SearchVarietyEpisode : public QWidget {
    Q_OBJECT
public:
    SearchVarietyEpisode(const QString& pid, SearchVarietyShowViewModel* model, QWidget* parent = nullptr);

    SearchVarietyShowViewModel* model() const { return m_model; }
    const std::vector<SearchTile*>& yearButtons() const { return m_years; }
    const std::vector<SearchTile*>& issueRows() const { return m_rows; }
    QWidget* yearRow() const { return m_yearRow; }
    QWidget* panel() const { return m_panel; }
    bool isYearSelected(int index) const { return m_selected.value(index, false); }


protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void build();
    void buildYears();
    void buildIssues();
    void tapYear(int index);

    QString m_pid;
    SearchVarietyShowViewModel* m_model;
    QWidget* m_panel;
    QWidget* m_yearRow;
    QScrollArea* m_list;
    std::vector<SearchTile*> m_years;
    std::vector<SearchTile*> m_rows;
    QMap<int, bool> m_selected;
    int m_builtYears = -1;
};
