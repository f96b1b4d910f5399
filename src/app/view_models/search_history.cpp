#include "view_models/search_history.h"

#include "tools/storages.h"

namespace {
QString key() { return QString::fromLatin1(SearchHistory::kKey); }
} // namespace

void SearchHistory::save(const QString& text)
{
    QStringList list = Storages::getStringList(key()).value_or(QStringList());
    list.removeAll(text);
    list.prepend(text);
    Storages::setStringList(key(), list);
    m_shown = list;
    m_cut = 0; // the whole list is shown again, so the cut counts from nothing
}

void SearchHistory::load(bool tooHigh)
{
    QStringList list = Storages::getStringList(key()).value_or(QStringList());
    if (tooHigh) {
        // Never more than the list holds: a count left from a longer list must not overrun it.
        m_cut = std::min(m_cut + 1, int(list.size()));
        list.resize(list.size() - m_cut);
    } else {
        m_cut = std::min(m_cut, int(list.size()));
        list.resize(list.size() - m_cut);
    }
    m_shown = list;
}

void SearchHistory::clear()
{
    Storages::remove(key());
    m_shown.clear();
    m_cut = 0;
}
