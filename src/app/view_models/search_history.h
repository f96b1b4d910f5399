#pragma once

#include <QStringList>

// The search history of the preferences store ("searchHistory", newest first, no duplicates)
// and the part of it the start page shows: entries are cut off the end while the chips do not
// fit their height. The stored list always keeps every entry.
class SearchHistory {
public:
    static constexpr auto kKey = "searchHistory";

    // Moves `text` to the front (or puts it there), stores the list and shows all of it.
    void save(const QString& text);
    // Reads the store; when `tooHigh`, shows one more entry less than the last cut did.
    void load(bool tooHigh = false);
    // Forgets the whole history.
    void clear();
    // The window changed size: the cut starts again.
    void resetCut() { m_cut = 0; }

    const QStringList& shown() const { return m_shown; }
    int cutCount() const { return m_cut; }

private:
    QStringList m_shown;
    int m_cut = 0;
};
