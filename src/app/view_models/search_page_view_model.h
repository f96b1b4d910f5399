#pragma once

#include "models/search_guess_like_model_entity.h"
#include "models/search_suggeslist_model_entity.h"

#include <QObject>
#include <QString>
#include <optional>

class QWidget;

// The open search page's state: the text as typed, a text handed over for searching, the
// suggestion and recommendation answers and the flags that steer the suggestion list. The
// search page owns one; widgets on that page find it by walking up to it.
//
// At most one suggestion request is in flight: text typed meanwhile is asked for once that
// answer is in, and an answer for a text that is no longer the current one is dropped.
class SearchPageViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The holder of the page that holds `from`; null elsewhere.
    static SearchPageViewModel* of(const QWidget* from);

    void getIsClick(bool value);
    void getSuggestContentList(const QString& text) { submittedText = text; }
    void setCurrentText(const QString& text);
    void requestSearchSuggestList(const QString& text);
    void requestGuessYouLikeList();

    // The suggestions answered for `text`, or null when `text` has no answer yet.
    const SearchSuggeslistModelEntity* suggestionsFor(const QString& text) const;
    // A request for `text` is out, or queued behind the one that is.
    bool isAsking(const QString& text) const
    {
        return m_suggestInFlight && (m_suggestAsked == text || m_suggestPending == text);
    }

    std::optional<SearchSuggeslistModelEntity> suggestList;
    QString suggestListText; // the text `suggestList` answers
    std::optional<SearchGuessLikeModelEntity> guessLikeList;
    QString submittedText;
    QString currentText;
    bool suggestLoaded = false;
    bool guessLikeRequested = false;
    bool isClick = false;
    // Count the stored answers, so a view can tell a new one from a redraw.
    int suggestVersion = 0;
    int guessLikeVersion = 0;

Q_SIGNALS:
    void changed();

private:
    void sendSuggest(const QString& text);

    bool m_suggestInFlight = false;
    QString m_suggestAsked;   // text of the request in flight
    QString m_suggestPending; // text typed while it was out
    quint64 m_guessLikeSerial = 0;
};
