/*
 * Holds the search page's state and talks to the search service. At most one suggestion request is
 * out: requestSearchSuggestList either calls sendSuggest or, while one is out, remembers the
 * latest differing text in m_suggestPending. The answer's handler then sends that text instead of
 * storing its own stale result. Recommendation requests carry a serial so only the newest answer
 * is stored. Every stored change emits changed.
 */
#include "view_models/search_page_view_model.h"

#include "api/service/search_api_service.h"
#include "tools/log.h"

#include <QPointer>
#include <QWidget>

SearchPageViewModel* SearchPageViewModel::of(const QWidget* from)
{
    // Looks only at each ancestor's direct children, from `from` upward, so the nearest page's
    // model wins.
    for (const QWidget* w = from; w; w = w->parentWidget())
        if (auto* model = w->findChild<SearchPageViewModel*>(QString(), Qt::FindDirectChildrenOnly)) return model;
    return nullptr;
}

void SearchPageViewModel::getIsClick(bool value)
{
    isClick = value;
    Q_EMIT changed();
}

void SearchPageViewModel::setCurrentText(const QString& text)
{
    currentText = text;
    Q_EMIT changed();
}

const SearchSuggeslistModelEntity* SearchPageViewModel::suggestionsFor(const QString& text) const
{
    // An answer is offered only for the exact text it was asked for; for any other text the view
    // gets null and may ask.
    return suggestList && suggestListText == text ? &*suggestList : nullptr;
}

void SearchPageViewModel::requestSearchSuggestList(const QString& text)
{
    suggestLoaded = false;
    // Example: "a" is out and typing "ab" queues it; going back to "a" clears the queue, so the
    // answer for "a" is stored.
    if (m_suggestInFlight) {
        // Asked once the answer in flight is in, for whatever is typed by then.
        if (text != m_suggestAsked) m_suggestPending = text;
        else m_suggestPending.clear();
        return;
    }
    sendSuggest(text);
}

void SearchPageViewModel::sendSuggest(const QString& text)
{
    m_suggestInFlight = true;
    m_suggestAsked = text;
    m_suggestPending.clear();
    QPointer<SearchPageViewModel> self(this);
    auto run = [](QPointer<SearchPageViewModel> self, QString text) -> QCoro::Task<void> {
        std::optional<JsonValue> body = co_await SearchApiService::requestSuggest(text);
        if (!self) co_return;
        self->m_suggestInFlight = false;
        const QString pending = self->m_suggestPending;
        if (!pending.isEmpty() && pending != text) {
            // Typed on meanwhile: this answer is for an old text.
            self->sendSuggest(pending);
            co_return;
        }
        if (!body) co_return; // a failure changes nothing; the next build asks again
        self->suggestList = SearchSuggeslistModelEntity::fromJson(*body);
        self->suggestListText = text;
        self->suggestLoaded = true;
        ++self->suggestVersion;
        Q_EMIT self->changed();
    };
    auto task = run(self, text);
    Q_UNUSED(task);
}

void SearchPageViewModel::requestGuessYouLikeList()
{
    guessLikeRequested = true;
    // Each call takes a new serial; an answer whose serial is no longer the latest is dropped, so
    // overlapping requests store only the newest.
    const quint64 serial = ++m_guessLikeSerial;
    QPointer<SearchPageViewModel> self(this);
    auto run = [](QPointer<SearchPageViewModel> self, quint64 serial) -> QCoro::Task<void> {
        std::optional<JsonValue> body = co_await SearchApiService::requestGuessLike(QStringLiteral("0"));
        if (!self || serial != self->m_guessLikeSerial) co_return;
        // A failure keeps the previous list and version.
        if (!body) co_return;
        self->guessLikeList = SearchGuessLikeModelEntity::fromJson(*body);
        ++self->guessLikeVersion;
        Q_EMIT self->changed();
    };
    auto task = run(self, serial);
    Q_UNUSED(task);
}
