#pragma once

namespace standin {
class Server;

// The search service (suggestions, one-category and all-category results), the search
// recommendations of the recommendation service and the issues by year of the variety shows
// that the results list. Results are generated for any query from a catalogue of albums: twenty
// a page of more (paging), series long and short, films, variety shows with several years and
// with one. Special cases: a query holding "无结果" finds nothing (one category without hits);
// the category "5" (动漫) always fails with status 500.
//
// Registered after the other endpoints: it wraps the dynamic-API and issue-list handlers and
// answers only its own requests there.
void registerSearchEndpoints(Server& server);
} // namespace standin
