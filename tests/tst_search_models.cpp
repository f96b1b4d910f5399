/*
 * Tests the search feature end to end against a local test server that initTestCase starts once
 * and keeps for the whole run. The feature covers the API service's query building, the view
 * models' parsing, ordering and stale-answer rules, and the search widgets' layout, keyboard and
 * accessibility behaviour. Before every test function and data row, init clears the server's
 * recorded requests and injected failures and removes the stored user info, so each test starts
 * signed out with empty logs. Most tests are table-driven through a _data slot read back with
 * QFETCH. Asynchronous calls are awaited with QCoro::waitFor or the QTRY macros, and injected slow
 * or failing answers force the orderings that the stale-answer and retry tests need.
 */
#include "api/service/search_api_service.h"
#include "base/user_info_server.h"
#include "json_support.h"
#include "player/widget/format_play_count.h"
#include "test_env.h"
#include "tools/storages.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_history.h"
#include "view_models/search_page_view_model.h"
#include "view_models/search_variety_show_view_model.h"
#include "views/project/error_view.h"
#include "views/project/painted_button.h"
#include "views/search/search_content_list_page.h"
#include "views/search/search_content_view.h"
#include "views/search/search_guess_like_grid.h"
#include "views/search/search_suggest_list_page.h"
#include "views/search/search_tile.h"
#include "views/search/search_variety_episode_view.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QTest>
#include <QTextDocument>

namespace {

using testjson::parse;

// Keys come back in the order queryPairs yields them, so comparing against a list checks the order
// of the keys as well as their presence.
QStringList keysOf(const standin::Request& r)
{
    QStringList keys;
    for (const auto& [key, value] : r.queryPairs()) keys << key;
    return keys;
}

// Keys shared by the category searches. queryEncoding puts "wd" (and "cg") before them for
// requestSearch and after them for requestSearchAllCategory, so the tables pin where the search
// word sits.
const QStringList kCommon{"from", "uid", "lang", "device_id", "city_info", "version", "ph",
                          "pn", "dt", "ps", "splatid", "stat"};

// Parses the JSON with testjson::parse and builds the album through fromJson. The strip, picker
// and badge tests all build their albums this way.
SearchContentModelAlbumList albumOf(const QByteArray& json)
{
    return SearchContentModelAlbumList::fromJson(parse(json));
}

// Cells as text: the episode position, "..." for the picker cell, "*" after a marked one.
QString stripText(const std::vector<SearchStripCell>& cells)
{
    QStringList out;
    // For example, cells for episodes 1 and 2, a picker cell, and a marked episode 20 render as "1
    // 2 ... 20*".
    for (const SearchStripCell& c : cells) out << (c.more ? QStringLiteral("...") : QString::number(c.episode) + (c.vipMark ? "*" : ""));
    return out.join(QLatin1Char(' '));
}

// Builds an album body from a category, a nowEpisodes string, n entries and the last `paid`
// positions as paid. For example, n = 5 and paid = 2 give vidEpisode "1-v1,2-v2,3-v3,4-v4,5-v5"
// and payEpisode "5,4".
QByteArray episodesJson(int n, int paid, const char* category, const char* now)
{
    QStringList entries, pays;
    // Each entry is "k-vk". As episodeEntries shows, the text before the first dash is the label
    // and the rest is the vid.
    for (int k = 1; k <= n; ++k) entries << QStringLiteral("%1-v%1").arg(k);
    // Paid positions count down from n, so they are always the tail of the list. paid = 0 leaves
    // payEpisode as an empty string.
    for (int k = 0; k < paid; ++k) pays << QString::number(n - k);
    // The multi-argument form of arg fills %1 to %4 in one pass, so text already inserted is not
    // scanned again for markers.
    return QStringLiteral(R"({"category":"%1","nowEpisodes":"%2","vidEpisode":"%3","payEpisode":"%4"})")
        .arg(QLatin1String(category), QLatin1String(now), entries.join(','), pays.join(','))
        .toUtf8();
}

// What a screen reader is told: each event with what its object said of itself then.
struct Told {
    QObject* object;
    QAccessible::Event type;
    QString name;
    QAccessible::Role role;
    bool selected;
    bool focused;
};
// The handler installed by QAccessible::installUpdateHandler is a plain function pointer with no
// context, so the record has to live in a global. Listening clears it when it starts.
QList<Told> g_told;

// Reads name, role and state at the moment the event is delivered. A later change to the widget
// therefore does not alter what was recorded.
void hear(QAccessibleEvent* event)
{
    QAccessibleInterface* a = event->accessibleInterface();
    // Without an interface there is no name or state to record, so the event is skipped.
    if (!a) return;
    g_told.append({event->object(), event->type(), a->text(QAccessible::Name), a->role(), a->state().selected,
                   a->state().focused});
}

// The accessibility events of a scope, as the platform's bridge would receive them.
class Listening {
public:
    // Clears the previous record and installs the handler. It then activates the platform
    // accessibility, when the platform has one, so that accessibility counts as active and updates
    // are reported as they would be with a screen reader attached.
    Listening()
    {
        g_told.clear();
        QAccessible::installUpdateHandler(hear);
        if (QPlatformAccessibility* a = QGuiApplicationPrivate::platformIntegration()->accessibility()) a->setActive(true);
    }
    // Deactivates first, then removes the handler, so later tests record nothing. g_told keeps its
    // events until the next Listening clears it.
    ~Listening()
    {
        if (QPlatformAccessibility* a = QGuiApplicationPrivate::platformIntegration()->accessibility()) a->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }
    // The last event of a type.
    static const Told* last(QAccessible::Event type)
    {
        // Scans from the newest event back, so the most recent event of the type wins. The
        // returned pointer points into g_told and is only good until g_told is next appended to or
        // cleared.
        for (qsizetype i = g_told.size() - 1; i >= 0; --i)
            if (g_told[i].type == type) return &g_told[i];
        return nullptr;
    }
    static const Told* lastFocus() { return last(QAccessible::Focus); }
};

// The search field over the suggestion list, in an active window, the list shown for `text`.
struct SuggestFixture {
    // The model is declared before the window, so it is built first and destroyed last. The
    // window's children, including the list that holds &model, are therefore deleted while the
    // model still exists.
    SearchPageViewModel model;
    QWidget window;
    // The field and the list are children of the window, which owns and deletes them. The raw
    // pointers are good for the fixture's lifetime.
    QLineEdit* field = new QLineEdit(&window);
    SearchSuggestListPage* list = new SearchSuggestListPage(&model, &window);

    // Lays the field over the list and shows the window with the field focused. It then tells both
    // the field and the model the text before asking the list to show suggestions for it. Returns
    // false if, within 10 s, the list does not reach five rows headed by the typed text or the
    // field has lost focus.
    bool open(const QString& text)
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(list, 1);
        window.resize(600, 400);
        window.show();
        // Focus only reaches a widget in the active window, so the window is activated before
        // setFocus. The hasFocus checks depend on this.
        QApplication::setActiveWindow(&window);
        field->setFocus();
        field->setText(text);
        // The model learns the current text before the list asks, the same order staleSuggestion
        // uses for each request.
        model.setCurrentText(text);
        list->showFor(text);
        return QTest::qWaitFor([&] { return list->rows().size() == 5 && list->rows().front()->text() == text; }, 10000) &&
               field->hasFocus();
    }
    // A key pressed in the field: whether the list used it.
    bool key(Qt::Key k)
    {
        // The press goes straight to fieldKey rather than through the event loop, so the result is
        // whether the list itself consumed the key.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        return list->fieldKey(&press);
    }
    // Rows are read through their dynamic "highlighted" property. The tests expect either no row
    // or exactly one row to be highlighted.
    QList<int> highlightedRows() const
    {
        QList<int> out;
        for (int i = 0; i < int(list->rows().size()); ++i)
            if (list->rows()[size_t(i)]->property("highlighted").toBool()) out << i;
        return out;
    }
    // A row with no accessible interface counts as not selected.
    QList<int> selectedForScreenReader() const
    {
        QList<int> out;
        for (int i = 0; i < int(list->rows().size()); ++i) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list->rows()[size_t(i)]);
            if (a && a->state().selected) out << i;
        }
        return out;
    }
};

} // namespace

// QTest calls initTestCase once, init before every test function and every data row, and each
// private slot as a test. If initTestCase fails, the remaining tests do not run.
class TestSearchModels : public QObject {
    Q_OBJECT
    std::unique_ptr<standin::Server> server;

    // Only category searches go to this path. Suggestion and recommendation requests are left out
    // of the counts.
    QList<standin::Request> searchRequests() const
    {
        return server->requestsTo(QStringLiteral("/zomir/apiso_json.so"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        testenv::init();
        server = testenv::startStandin();
        QVERIFY(server);
    }
    void init()
    {
        // Clearing the log lets each test count requests from zero, and clearing the failures
        // keeps one test's injected failures out of the next.
        server->clearRequests();
        server->clearFailures();
        // With the user info removed, every request is built signed out, which queryEncoding
        // relies on when it expects an empty uid.
        Storages::remove(QString::fromLatin1(UserInfoServer::kUserInfoKey));
    }

    // What the server receives: path, key order and values, the query text unchanged.
    void queryEncoding_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        // Mixes characters that mean something in a query (&, =, #, +, %, spaces), an
        // already-encoded "%2F" and non-ASCII text. Because the server must decode the value back
        // to exactly this text, a value that was never encoded, or was decoded twice, fails the
        // comparison.
        const QString specials = QStringLiteral("a&b=c #d+e%2F 100% 梧巷");
        // Suggest requests have their own key set, with the text under "q" rather than "wd".
        QTest::newRow("suggest") << "suggest" << specials << "/zomir/apisuggest_json.so"
                                 << QStringList{"from", "uid", "lang", "device_id", "city_info", "version", "ph", "t",
                                                "contentRating", "splatid", "q", "jf"};
        // The three cg rows differ only in the category argument. "2" sends a value, an empty
        // QString sends the key with no value, and std::nullopt leaves the key out.
        QTest::newRow("category cg present") << "cg=2" << specials << "/zomir/apiso_json.so"
                                             << QStringList{"wd", "cg"} + kCommon;
        QTest::newRow("category cg empty") << "cg=" << specials << "/zomir/apiso_json.so" << QStringList{"wd", "cg"} + kCommon;
        QTest::newRow("category cg absent") << "nocg" << specials << "/zomir/apiso_json.so" << QStringList{"wd"} + kCommon;
        // The all-category search puts "wd" after the common keys, whereas requestSearch puts it
        // first.
        QTest::newRow("all categories") << "all" << specials << "/zomir/apiso_json.so" << kCommon + QStringList{"wd"};
        // Leading, inner and trailing blanks must reach the server unchanged, not trimmed.
        QTest::newRow("plain blank") << "all" << QStringLiteral(" 田园 的 日子 ") << "/zomir/apiso_json.so"
                                     << kCommon + QStringList{"wd"};
        // The recommendation row sends no text; queryEncoding asks for a fixed album id instead.
        QTest::newRow("recommendations") << "guess" << QString() << "/android/dynamic.php"
                                         << QStringList{"mod", "ctl", "act", "goflag", "albumid", "uid", "devid", "num"};
    }
    void queryEncoding()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        std::optional<JsonValue> answer;
        // The kind selects the call, and anything unmatched (the "guess" row) falls through to
        // requestGuessLike. QCoro::waitFor runs the event loop until the coroutine finishes.
        if (kind == "suggest") answer = QCoro::waitFor(SearchApiService::requestSuggest(text));
        else if (kind == "cg=2") answer = QCoro::waitFor(SearchApiService::requestSearch(text, QStringLiteral("2")));
        else if (kind == "cg=") answer = QCoro::waitFor(SearchApiService::requestSearch(text, QString()));
        else if (kind == "nocg") answer = QCoro::waitFor(SearchApiService::requestSearch(text, std::nullopt));
        else if (kind == "all") answer = QCoro::waitFor(SearchApiService::requestSearchAllCategory(text));
        else answer = QCoro::waitFor(SearchApiService::requestGuessLike(QStringLiteral("338512")));
        QVERIFY(answer && answer->is_object());

        const auto received = server->requests();
        // init emptied the log, so exactly one recorded request means the call sent nothing else.
        QCOMPARE(received.size(), 1);
        const standin::Request& r = received.first();
        // The address keeps the base's slash before the path ("//zomir/..."); Qt's HTTP layer sends
        // the path with redundant separators collapsed, which is what the server sees.
        QCOMPARE(r.path, path);
        // Builds the address again without sending it, to check the doubled slash before the path
        // that the comparison above cannot see. searchUrl is called with the arguments shown.
        if (kind == "suggest") QVERIFY(QCoro::waitFor(SearchApiService::suggestUrl(text)).path().startsWith("//zomir/"));
        if (kind == "all") QVERIFY(QCoro::waitFor(SearchApiService::searchUrl(text, {}, true)).path().startsWith("//zomir/"));
        // Compared as lists, so the key order must match exactly.
        QCOMPARE(keysOf(r), keys);
        QCOMPARE(r.queryValue("uid"), QString()); // signed out
        if (kind == "suggest") {
            // The suggest query starts with a separator before its first key, and the exact raw
            // form is pinned. QVERIFY2 prints the raw query if this fails.
            QVERIFY2(r.rawQuery.startsWith("&from="), r.rawQuery.constData());
            QCOMPARE(r.queryValue("q"), text);
            QCOMPARE(r.queryValue("city_info"), QStringLiteral("CN"));
        } else if (kind == "guess") {
            // The recommendation query must begin with these pairs in this order.
            QVERIFY(r.rawQuery.startsWith("mod=recs&ctl=client&act=searchrecommend&goflag=1&albumid=338512&"));
            QCOMPARE(r.queryValue("num"), QStringLiteral("99"));
            QVERIFY(r.header("TK").isEmpty() && r.header("SSOTK").isEmpty());
        } else {
            QCOMPARE(r.queryValue("wd"), text);
            // The server decodes once and still sees "%2C", and the raw query holds "%252C". The
            // client therefore percent-encodes a value that is already encoded, so "," travels as
            // "%252C".
            QCOMPARE(r.queryValue("dt"), QStringLiteral("1%2C2%2C3%2C4%2C6"));
            QVERIFY(r.rawQuery.contains("dt=1%252C2%252C3%252C4%252C6"));
            if (kind == "cg=2") QCOMPARE(r.queryValue("cg"), QStringLiteral("2"));
            // An empty cg appears as a key with no value followed by another key.
            if (kind == "cg=") QVERIFY(r.rawQuery.contains("&cg=&"));
            QVERIFY(r.header("TK").isEmpty());
        }
    }

    void signedInUid()
    {
        // Stored user info with a uid makes the next request carry it. init removes the key again
        // before the next test.
        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey), R"({"uid":"10086","isvip":0})");
        QVERIFY(QCoro::waitFor(SearchApiService::requestSuggest(QStringLiteral("x"))));
        QCOMPARE(server->requests().last().queryValue("uid"), QStringLiteral("10086"));
    }

    void tabIndex_data()
    {
        QTest::addColumn<QByteArray>("navi");
        QTest::addColumn<QString>("cg"); // "-" for absent
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("index");
        // Five entries containing a duplicate and a "全部" in the middle. The expected tabs put "全部"
        // first and then each other name once, in first-seen order.
        const QByteArray three = R"([{"categoryName":"电视剧"},{"categoryName":"综艺"},{"categoryName":"全部"},{"categoryName":"电视剧"},{"categoryName":"亲子"}])";
        // With no answer, only the leading tab exists and it is selected.
        QTest::newRow("no answer") << QByteArray() << "-" << QStringList{"全部"} << 0;
        // cg 11 selects index 2 and cg 34 index 3, counted in the list after duplicates are
        // removed. An empty, absent, unknown or tabless cg falls back to 0.
        QTest::newRow("duplicates removed, cg 11") << three << "11" << QStringList{"全部", "电视剧", "综艺", "亲子"} << 2;
        QTest::newRow("cg 34 after the removal") << three << "34" << QStringList{"全部", "电视剧", "综艺", "亲子"} << 3;
        QTest::newRow("cg empty") << three << "" << QStringList{"全部", "电视剧", "综艺", "亲子"} << 0;
        QTest::newRow("cg absent") << three << "-" << QStringList{"全部", "电视剧", "综艺", "亲子"} << 0;
        QTest::newRow("known name, no tab") << three << "1" << QStringList{"全部", "电视剧", "综艺", "亲子"} << 0;
        QTest::newRow("unknown id") << three << "999" << QStringList{"全部", "电视剧", "综艺", "亲子"} << 0;
        // An entry without categoryName still gives a tab, with an empty name, rather than being
        // dropped.
        QTest::newRow("entry without a name") << QByteArray(R"([{"count":1}])") << "-" << QStringList{"全部", ""} << 0;
    }
    void tabIndex()
    {
        QFETCH(QByteArray, navi);
        QFETCH(QString, cg);
        QFETCH(QStringList, tabs);
        QFETCH(int, index);
        SearchContentViewModel model;
        // The array is wrapped as "navi_list" so it parses as an entity. With no navi,
        // allCategoryResult is left unset.
        if (!navi.isEmpty()) model.allCategoryResult = SearchContentModelEntity::fromJson(parse("{\"navi_list\":" + navi + "}"));
        if (cg != "-") model.currentCg = cg;
        QCOMPARE(model.tabNames(), tabs);
        // initialTabIndex is given the list just computed, so the index is counted in that
        // deduplicated list.
        QCOMPARE(model.initialTabIndex(model.tabNames()), index);
    }

    void stripCells_data()
    {
        QTest::addColumn<QByteArray>("album");
        QTest::addColumn<QString>("cells");
        // Up to 16 entries are shown in full. Beyond that come positions 1 to 7, then the picker
        // cell, then the last 8, for 16 cells: with 17 entries the strip jumps from 7 to 10.
        QTest::newRow("16 entries") << episodesJson(16, 0, "2", "16") << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
        QTest::newRow("17 entries") << episodesJson(17, 0, "2", "17") << "1 2 3 4 5 6 7 ... 10 11 12 13 14 15 16 17";
        QTest::newRow("20 entries, 1 paid") << episodesJson(20, 1, "2", "20") << "1 2 3 4 5 6 7 ... 13 14 15 16 17 18 19 20*";
        QTest::newRow("20 entries, 3 paid") << episodesJson(20, 3, "2", "20") << "1 2 3 4 5 6 7 ... 13 14 15 16 17 18* 19* 20*";
        // With 15 of 20 paid, marks start at 20 - 15 + 1 = 6, so 6 and 7 are marked. The picker
        // cell itself never carries a mark.
        QTest::newRow("20 entries, 15 paid: never on ...") << episodesJson(20, 15, "2", "20")
                                                            << "1 2 3 4 5 6* 7* ... 13* 14* 15* 16* 17* 18* 19* 20*";
        QTest::newRow("5 entries, 2 paid") << episodesJson(5, 2, "2", "5") << "1 2 3 4* 5*";
        // Category "1" gives no strip, and neither does a nowEpisodes of "0", empty or
        // non-numeric, even with 12 entries.
        QTest::newRow("film") << episodesJson(12, 0, "1", "12") << "";
        QTest::newRow("no current episodes") << episodesJson(12, 0, "2", "0") << "";
        QTest::newRow("empty current episodes") << episodesJson(12, 0, "2", "") << "";
        QTest::newRow("non-numeric current episodes") << episodesJson(12, 0, "2", "x") << "";
    }
    void stripCells()
    {
        QFETCH(QByteArray, album);
        QFETCH(QString, cells);
        QCOMPARE(stripText(SearchAlbum::stripCells(albumOf(album))), cells);
    }

    void pickerCells_data()
    {
        QTest::addColumn<QByteArray>("album");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstMarked"); // 0: none
        // The count is the entry count capped by nowEpisodes: 30 of 30 gives 30, 40 with 30
        // entries gives 30, 20 gives 20, and an empty value gives 0. The first mark is n - paid +
        // 1, so 30 - 5 + 1 = 26.
        QTest::newRow("30 of 30, 5 paid") << episodesJson(30, 5, "2", "30") << 30 << 26;
        QTest::newRow("now 40, 30 entries") << episodesJson(30, 0, "2", "40") << 30 << 0;
        QTest::newRow("now 20, 30 entries") << episodesJson(30, 0, "2", "20") << 20 << 0;
        // Marks depend only on the entry count and the pay count, not on nowEpisodes. With an
        // empty nowEpisodes and 2 paid of 30, the first mark is still 29.
        QTest::newRow("now empty") << episodesJson(30, 2, "2", "") << 0 << 29;
    }
    void pickerCells()
    {
        QFETCH(QByteArray, album);
        QFETCH(int, count);
        QFETCH(int, firstMarked);
        const SearchContentModelAlbumList a = albumOf(album);
        QCOMPARE(SearchAlbum::pickerCellCount(a), count);
        const int n = int(SearchAlbum::episodes(a).size());
        int first = 0;
        // Stops at the first marked position because of the !first condition. first stays 0 when
        // nothing is marked.
        for (int k = 1; k <= n && !first; ++k)
            if (SearchAlbum::hasVipMark(k, n, SearchAlbum::payCount(a))) first = k;
        QCOMPARE(first, firstMarked);
    }

    void episodeEntries()
    {
        // The empty item between the two commas is dropped, leaving 3 entries. Each item splits at
        // its first dash only, so "a-b" stays whole as the vid.
        const auto entries = SearchAlbum::episodes(albumOf(R"({"vidEpisode":"1-100,,预告-a-b,plain"})"));
        QCOMPARE(int(entries.size()), 3);
        QCOMPARE(entries[1].label, QStringLiteral("预告"));
        QCOMPARE(entries[1].vid, QStringLiteral("a-b"));
        QCOMPARE(entries[2].vid, QStringLiteral("plain")); // no label: the whole item
    }

    // Server or typed text holding markup shows as text; only the match is coloured.
    void highlightEscapes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("red");
        QTest::newRow("ABCAB / AB") << "ABCAB" << "AB" << "ABCAB" << "AB";
        QTest::newRow("empty query") << "ABCAB" << "" << "ABCAB" << "";
        QTest::newRow("no match") << "梧巷" << "疾潮" << "梧巷" << "";
        QTest::newRow("markup in title") << "<b>梧巷</b><img src=x>" << "梧巷" << "<b>梧巷</b><img src=x>" << "梧巷";
        QTest::newRow("markup in query") << "a<i>b" << "<i>" << "a<i>b" << "<i>";
    }
    void highlightEscapes()
    {
        QFETCH(QString, title);
        QFETCH(QString, query);
        QFETCH(QString, shown);
        QFETCH(QString, red);
        // The test expects the match wrapped in a span whose colour attribute ends in #e91808,
        // whatever colour is passed here.
        const QString html = SearchAlbum::highlightedHtml(title, query, Qt::white);
        QLabel label;
        label.setTextFormat(Qt::RichText);
        label.setText(html);
        QTextDocument doc;
        // The document's plain text must equal the title exactly. Markup from the title or the
        // query that was not escaped would be parsed and would vanish from the plain text.
        doc.setHtml(html);
        QCOMPARE(doc.toPlainText(), shown);
        // The match must appear escaped inside the span; for example, query "<i>" must appear as
        // "&lt;i&gt;". With an empty red, no such span may exist. The check proves at least one
        // span, not the count.
        QCOMPARE(html.contains(QStringLiteral("#e91808\">") + red.toHtmlEscaped() + "</span>"), !red.isEmpty());
    }

    void history_data()
    {
        // "store:" writes a stored list directly, bypassing SearchHistory.
        QTest::addColumn<QStringList>("steps"); // "+t" save, "cut" a load that does not fit, "load", "clear"
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("cut");
        QTest::newRow("newest first") << QStringList{"+a", "+b", "+c"} << QStringList{"c", "b", "a"} << QStringList{"c", "b", "a"} << 0;
        // Saving an item already present moves it to the front instead of adding it twice.
        QTest::newRow("no duplicates") << QStringList{"+a", "+b", "+a"} << QStringList{"a", "b"} << QStringList{"a", "b"} << 0;
        // Each cut drops one more item from the end of what is shown. The cut count stops at the
        // stored size, so four cuts of two items give 2, not 4.
        QTest::newRow("cut twice") << QStringList{"+a", "+b", "+c", "+d", "cut", "cut"} << QStringList{"d", "c", "b", "a"}
                                   << QStringList{"d", "c"} << 2;
        QTest::newRow("cut clamps") << QStringList{"+a", "+b", "cut", "cut", "cut", "cut"} << QStringList{"b", "a"} << QStringList{} << 2;
        // A save resets the cut count to 0 and shows the whole list again.
        QTest::newRow("save resets the cut") << QStringList{"+a", "+b", "+c", "cut", "cut", "+d"} << QStringList{"d", "c", "b", "a"}
                                             << QStringList{"d", "c", "b", "a"} << 0;
        QTest::newRow("clear then refill") << QStringList{"+a", "+b", "+c", "cut", "cut", "clear", "+x", "+y", "load"}
                                           << QStringList{"y", "x"} << QStringList{"y", "x"} << 0;
        // The stored list shrinks to one item while the cut count is 2. On load, the cut count
        // clamps to 1 and nothing is shown.
        QTest::newRow("shorter list than the cut") << QStringList{"+a", "+b", "+c", "cut", "cut", "store:z", "load"}
                                                   << QStringList{"z"} << QStringList{} << 1;
    }
    void history()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, shown);
        QFETCH(int, cut);
        // init does not clear this key, so each row removes it to start empty.
        Storages::remove(QString::fromLatin1(SearchHistory::kKey));
        SearchHistory h;
        for (const QString& step : steps) {
            if (step.startsWith('+')) h.save(step.mid(1));
            else if (step == "cut") h.load(true);
            else if (step == "load") h.load();
            else if (step == "clear") h.clear();
            else if (step.startsWith("store:")) Storages::setStringList(QString::fromLatin1(SearchHistory::kKey), {step.mid(6)});
        }
        // A missing key counts as an empty list.
        QCOMPARE(Storages::getStringList(QString::fromLatin1(SearchHistory::kKey)).value_or(QStringList()), stored);
        QCOMPARE(h.shown(), shown);
        QCOMPARE(h.cutCount(), cut);
    }

    // An answer for an older text never replaces the list of the current one; one request at a time.
    void staleSuggestion()
    {
        SearchPageViewModel model;
        QStringList answered;
        // Records the suggestion text current at each change notification, so answers that were
        // shown can be checked afterwards.
        connect(&model, &SearchPageViewModel::changed, &model, [&] { answered << model.suggestListText; });
        // Makes the suggest path answer slowly, so the later texts are typed while the first
        // request is still out.
        server->injectFailure(QStringLiteral("/zomir/apisuggest_json.so"),
                              {standin::Failure::Kind::Slow, 0, 800, 1});
        model.setCurrentText(QStringLiteral("梧"));
        model.requestSearchSuggestList(QStringLiteral("梧"));
        // Waits until the first request has gone out before typing on.
        QTRY_COMPARE(server->requests().size(), 1);
        model.setCurrentText(QStringLiteral("梧巷"));
        model.requestSearchSuggestList(QStringLiteral("梧巷"));
        model.setCurrentText(QStringLiteral("梧巷似"));
        model.requestSearchSuggestList(QStringLiteral("梧巷似"));
        // The newest text counts as being asked even though its request has not yet been sent.
        QVERIFY(model.isAsking(QStringLiteral("梧巷似")));
        QCOMPARE(server->requests().size(), 1); // the later texts wait for the one out
        QTRY_VERIFY_WITH_TIMEOUT(model.suggestionsFor(QStringLiteral("梧巷似")), 10000);
        QVERIFY(!model.suggestionsFor(QStringLiteral("梧")));
        // Every non-empty text notified belongs to the newest query; notifications with an empty
        // text are allowed. The intermediate text "梧巷" is never sent, as the two-request count
        // below shows.
        QCOMPARE(answered.filter(QStringLiteral("梧巷似")).size(), answered.size() - answered.count(QString()));
        QVERIFY(!answered.contains(QStringLiteral("梧")));
        const auto sent = server->requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().queryValue("q"), QStringLiteral("梧巷似"));
        const auto* list = model.suggestionsFor(QStringLiteral("梧巷似"));
        QVERIFY(list->data_list && !list->data_list->empty());
        QCOMPARE(list->data_list->front().name.value_or(QString()), QStringLiteral("梧巷似"));
    }

    // A failing category ends in the error view, asks nothing more on its own, and a retry loads.
    void failureRetry()
    {
        SearchContentViewModel model;
        SearchContentPage page(&model);
        page.resize(934, 600);
        page.show();
        // Injects a status failure on the search path. The error view appears after two search
        // requests.
        server->injectFailure(QStringLiteral("/zomir/apiso_json.so"), {standin::Failure::Kind::Status, 500, 0, 2});
        model.searchText = QStringLiteral("疾潮");
        model.setCurrentCgValue(); // notifies: the page asks
        QTRY_VERIFY(page.tabView() && page.tabView()->findChild<ErrorView*>());
        // Two search requests have been sent when the error view shows.
        QCOMPARE(searchRequests().size(), 2);
        // After 300 ms with no new request, the page has not retried on its own.
        QTest::qWait(300);
        QCOMPARE(searchRequests().size(), 2); // no request loop
        auto* error = page.tabView()->findChild<ErrorView*>();
        // The retry sends two more search requests and fills the rows: 7 tab names and the first
        // 20 of 57 results.
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QTRY_VERIFY(page.tabView() && !page.tabView()->rows().empty());
        QCOMPARE(searchRequests().size(), 4);
        QCOMPARE(int(page.tabView()->names().size()), 7);
        QCOMPARE(int(page.tabView()->rows().size()), 20); // the first page of 57

        // Redraws ask for nothing once the results are in.
        QTRY_VERIFY(model.guessLikeResult);
        QTest::qWait(50);
        // The QPointer becomes null if the tab view is deleted, so the comparison below also fails
        // if a refresh destroyed and rebuilt it.
        QPointer<CustomTabBarView> built = page.tabView();
        for (int i = 0; i < 3; ++i) {
            // Three scheduled refreshes with pauses. None of them may send a request or replace
            // the tab view.
            page.scheduleRefresh();
            QTest::qWait(20);
        }
        QCOMPARE(searchRequests().size(), 4);
        QCOMPARE(page.tabView(), built.data()); // nothing changed: the same tab view

        // A category that keeps failing while the all-category answer arrives: no loop either.
        server->clearRequests();
        page.tabView()->tabs()[4]->click(); // 动漫
        QTRY_VERIFY(page.tabView() && page.tabView()->findChild<ErrorView*>());
        QTest::qWait(300);
        int category = 0;
        // Counts only requests carrying a cg key. All-category searches have none, as
        // queryEncoding shows, so exactly one category request went out.
        for (const auto& r : searchRequests()) category += keysOf(r).contains("cg");
        QCOMPARE(category, 1);
        // The clicked tab's index is stored under "CategoryIndex".
        QCOMPARE(Storages::getInt(QStringLiteral("CategoryIndex")), 4);
    }

    // A newer category request wins; the older answer, arriving after it, is dropped.
    void staleCategory()
    {
        SearchContentViewModel model;
        int notified = 0;
        connect(&model, &SearchContentViewModel::changed, &model, [&] { ++notified; });
        // The first answer is slowed, so the second request is sent while it is still out.
        server->injectFailure(QStringLiteral("/zomir/apiso_json.so"), {standin::Failure::Kind::Slow, 0, 800, 1});
        model.requestSearchContent(QStringLiteral("梧巷"), QStringLiteral("2"));
        QTRY_COMPARE(searchRequests().size(), 1);
        model.requestSearchContent(QStringLiteral("梧巷"), QStringLiteral("11"));
        QTRY_VERIFY(model.hasData);
        // Waits long enough for the older answer to arrive late. A single notification shows that
        // the older answer neither notified nor replaced the newer one.
        QTest::qWait(1200);
        QCOMPARE(notified, 1);
        QCOMPARE(model.currentCg, std::optional<QString>(QStringLiteral("11")));
        QVERIFY(model.albumCount() > 0);
        // Every album carries category "11", the newer request's cg.
        for (int i = 0; i < model.albumCount(); ++i) QCOMPARE(model.album(i)->category.value_or(QString()), QStringLiteral("11"));
    }

    // A later year's answer wins; an older one arriving after it is dropped.
    void varietyYears()
    {
        SearchVarietyShowViewModel model;
        // An empty year sends no "year" key at all. The years come from the answer, newest first.
        model.requestSearchContent(QStringLiteral("880101"), QString());
        QTRY_VERIFY(model.loaded);
        QCOMPARE(model.years(), (QStringList{"2024", "2023", "2022"}));
        QCOMPARE(server->requests().last().queryValue("year"), QString());
        QVERIFY(!keysOf(server->requests().last()).contains("year"));
        server->injectFailure(QStringLiteral("/play/vlist"), {standin::Failure::Kind::Slow, 0, 800, 1});
        model.requestSearchContent(QStringLiteral("880101"), QStringLiteral("2023"));
        // A second request for the year already out is not sent again. The total of three is the
        // first load, 2023 and 2022.
        model.requestSearchContent(QStringLiteral("880101"), QStringLiteral("2023")); // already out: not again
        model.requestSearchContent(QStringLiteral("880101"), QStringLiteral("2022"));
        QTRY_VERIFY(model.loaded);
        QTest::qWait(1200);
        // The later request, for 2022, decides both the current year and the issues shown.
        QCOMPARE(model.currentYear, QStringLiteral("2022"));
        QVERIFY(model.issues().front().subTitle.startsWith(QStringLiteral("2022")));
        QCOMPARE(server->requestsTo(QStringLiteral("/play/vlist")).size(), 3);
    }

    // The rows come from the year keys, every key but the last, whatever the last one holds.
    void varietyRows_data()
    {
        QTest::addColumn<QByteArray>("videoList"); // "" for a body without one
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<QStringList>("rows");
        const QByteArray a = R"([{"subTitle":"a1"},{"subTitle":"a2"}])", b = R"([{"subTitle":"b1"}])";
        // "varietyShow" is the last key and is excluded. The empty 2023 list adds no rows, so the
        // rows follow key order: a1, a2, b1.
        QTest::newRow("three years, text last") << "{\"2024\":" + a + ",\"2023\":[],\"2022\":" + b + ",\"varietyShow\":\"\"}"
                                                << QStringList{"2024", "2023", "2022"} << QStringList{"a1", "a2", "b1"};
        // The last key is excluded even when it holds a list.
        QTest::newRow("list under the last key") << "{\"2024\":" + a + ",\"varietyShow\":" + b + "}" << QStringList{"2024"}
                                                 << QStringList{"a1", "a2"};
        // A year whose value is not a list still counts as a year but gives no rows. The last key
        // is excluded whatever its name.
        QTest::newRow("year not a list") << "{\"2024\":\"x\",\"2023\":" + b + ",\"more\":" + a + "}"
                                         << QStringList{"2024", "2023"} << QStringList{"b1"};
        QTest::newRow("one key only") << "{\"varietyShow\":" + a + "}" << QStringList{} << QStringList{};
        QTest::newRow("empty map") << QByteArray("{}") << QStringList{} << QStringList{};
        // An empty videoList stands for a body with no videoList key, parsed as "{}".
        QTest::newRow("no videoList") << QByteArray() << QStringList{} << QStringList{};
    }
    void varietyRows()
    {
        QFETCH(QByteArray, videoList);
        QFETCH(QStringList, years);
        QFETCH(QStringList, rows);
        SearchVarietyShowViewModel model;
        // years and issues are read from the body on demand, so no request is needed.
        model.varietyResult.body = parse(videoList.isEmpty() ? QByteArray("{}") : "{\"videoList\":" + videoList + "}");
        QCOMPARE(model.years(), years);
        QStringList shown;
        for (const SearchVarietyIssue& issue : model.issues()) shown << issue.subTitle;
        QCOMPARE(shown, rows);
    }

    void playCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        // Three significant digits, rounded: 1234 gives 1230. 9999 rounds to 10000 and shows as
        // "1万".
        QTest::newRow("1234") << qint64(1234) << "1230";
        QTest::newRow("9999") << qint64(9999) << "1万";
        // Above 9999 the value is shown in 万 (10^4) or 亿 (10^8) with trailing zeros dropped: 12345
        // gives 1.23万, 15000 gives 1.5万, and 123456789 gives 1.23亿.
        QTest::newRow("12345") << qint64(12345) << "1.23万";
        QTest::newRow("15000") << qint64(15000) << "1.5万";
        QTest::newRow("123456") << qint64(123456) << "12.3万";
        QTest::newRow("1234567") << qint64(1234567) << "123万";
        QTest::newRow("123456789") << qint64(123456789) << "1.23亿";
    }
    void playCount()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(formatPlayCount(count), text);
    }

    // The poster's badges: the first top-right rule that holds; the membership badge needs
    // ispay "1" and a value under "141015".
    void badges_data()
    {
        QTest::addColumn<QByteArray>("album");
        QTest::addColumn<QString>("topRight"); // asset name without folder and ".png"
        QTest::addColumn<bool>("vip");
        // src "1" with playMark "1" gives the first badge even when dataType "4" is also set.
        QTest::newRow("exclusive") << QByteArray(R"({"src":"1","playMark":"1"})") << "alone_possess_icon" << false;
        QTest::newRow("exclusive before subject") << QByteArray(R"({"src":"1","playMark":"1","dataType":"4"})")
                                                  << "alone_possess_icon" << false;
        // src "2" gives its badge even with playMark, isHomemade and dataType set. src "3" with
        // the same fields gives none.
        QTest::newRow("external") << QByteArray(R"({"src":"2","playMark":"1","isHomemade":1,"dataType":"4"})")
                                  << "extarnal_icon" << false;
        // isHomemade beats dataType "4". Without it, dataType "4" gives the subject badge, but
        // playMark "4" with an empty dataType does not.
        QTest::newRow("home made") << QByteArray(R"({"src":"1","isHomemade":1,"dataType":"4"})") << "home_made" << false;
        QTest::newRow("subject") << QByteArray(R"({"src":"1","playMark":"","dataType":"4"})") << "subject_icon" << false;
        QTest::newRow("playMark 4 is no subject") << QByteArray(R"({"src":"1","playMark":"4","dataType":""})") << "" << false;
        QTest::newRow("subject needs src 1") << QByteArray(R"({"src":"3","dataType":"4","playMark":"1","isHomemade":1})")
                                             << "" << false;
        QTest::newRow("nothing") << QByteArray("{}") << "" << false;
        // The membership badge needs ispay "1" and a non-empty value under that key. An empty
        // value, other keys only, no map, ispay "0" or empty all give none. It is independent of
        // the top-right badge.
        QTest::newRow("member") << QByteArray(R"({"ispay":"1","payPlatform":{"141015":"1"}})") << "" << true;
        QTest::newRow("member, empty value") << QByteArray(R"({"ispay":"1","payPlatform":{"141015":""}})") << "" << false;
        QTest::newRow("member, other platforms only")
            << QByteArray(R"({"ispay":"1","payPlatform":{"141001":"1","141011":"1","141012":"1","141014":"1"}})") << "" << false;
        QTest::newRow("member, no platforms") << QByteArray(R"({"ispay":"1"})") << "" << false;
        QTest::newRow("not paid") << QByteArray(R"({"ispay":"0","payPlatform":{"141015":"1"}})") << "" << false;
        QTest::newRow("paid empty") << QByteArray(R"({"ispay":"","payPlatform":{"141015":"1"}})") << "" << false;
        QTest::newRow("both badges") << QByteArray(R"({"src":"1","dataType":"4","ispay":"1","payPlatform":{"141015":"2"}})")
                                     << "subject_icon" << true;
    }
    void badges()
    {
        QFETCH(QByteArray, album);
        QFETCH(QString, topRight);
        QFETCH(bool, vip);
        const SearchContentModelAlbumList a = albumOf(album);
        // The expected path is built from the asset name, and an empty name means a null QString.
        QCOMPARE(SearchContentView::topRightBadgeOf(a),
                 topRight.isEmpty() ? QString() : QStringLiteral("assets/images/%1.png").arg(topRight));
        QCOMPARE(SearchContentView::vipBadgeOf(a), vip);
    }

    // The recommendation area: h - 70 high when h ÷ 220 is exactly 3, h + 45 otherwise;
    // (h ÷ 220 - 1) × (w ÷ 190) cells.
    void guessLikeArea_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("cells");
        // Integer division: 660 ÷ 220 = 3 gives 660 - 70 = 590, and (3 - 1) × (1054 ÷ 190 = 5)
        // gives 10 cells.
        QTest::newRow("1054 × 660") << QSize(1054, 660) << 590 << 10;
        // 659 ÷ 220 = 2 gives 659 + 45 = 704 and 1 × 5 = 5 cells. 1900 × 1000 gives 4, so 1045
        // high and 3 × 10 = 30 cells.
        QTest::newRow("h ÷ 220 = 2, top") << QSize(1070, 659) << 704 << 5;
        QTest::newRow("h ÷ 220 = 2, bottom") << QSize(1070, 440) << 485 << 5;
        QTest::newRow("h ÷ 220 = 3, bottom") << QSize(1070, 660) << 590 << 10;
        QTest::newRow("h ÷ 220 = 3, top") << QSize(1070, 879) << 809 << 10;
        QTest::newRow("h ÷ 220 = 4, bottom") << QSize(1070, 880) << 925 << 15;
        QTest::newRow("h ÷ 220 = 4") << QSize(1900, 1000) << 1045 << 30;
        QTest::newRow("h ÷ 220 = 5") << QSize(1070, 1100) << 1145 << 20;
        // At h ÷ 220 = 1 the row factor is 0, and a width under 190 makes the column factor 0, so
        // no cells either way.
        QTest::newRow("h ÷ 220 = 1") << QSize(1070, 300) << 345 << 0;
        QTest::newRow("w ÷ 190 boundary") << QSize(189, 660) << 590 << 0;
    }
    void guessLikeArea()
    {
        QFETCH(QSize, window);
        QFETCH(int, height);
        QFETCH(int, cells);
        QCOMPARE(SearchGuessLikeGrid::areaHeight(window), height);
        QCOMPARE(SearchGuessLikeGrid::cellCount(window), cells);
    }

    // The rows of a stand-in answer: both layouts, the strip and the issue grid, badges.
    void resultRows()
    {
        SearchContentViewModel model;
        model.requestSearchContent(QStringLiteral("梧巷"), QString());
        QTRY_VERIFY(model.hasData);
        // Each call builds a new, unparented row view for album i, owned by the returned
        // unique_ptr.
        auto row = [&](int i) { return std::make_unique<SearchContentView>(&model, i); };
        auto series = row(0); // 30 episodes, 3 paid
        QVERIFY(!series->isVariety());
        // 30 episodes give 16 cells with the picker cell at index 7, following the strip rule in
        // stripCells.
        QCOMPARE(int(series->stripCells().size()), 16);
        QCOMPARE(series->stripCells()[7]->text(), QStringLiteral("..."));
        QCOMPARE(series->infoLines().first(), QStringLiteral("电视剧  |  剧情 年代 都市  |  全30集"));
        // The title contains the highlight colour exactly once.
        QCOMPARE(series->titleLabel()->text().count(QStringLiteral("#e91808")), 1);
        // The signed-out viewer sees the "openVip" button.
        QVERIFY(series->findChild<PaintedButton*>(QStringLiteral("openVip")));
        auto variety = row(1); // category 11, twelve issues
        QVERIFY(variety->isVariety());
        // Twelve issues show 4 cells, the last of them a link to more. Two issues show 2 cells in
        // a grid 75 high.
        QCOMPARE(int(variety->issueCells().size()), 4);
        QCOMPARE(variety->issueCells()[3]->text(), QStringLiteral("  查看更多往期 >"));
        QCOMPARE(variety->infoLines()[1], QStringLiteral("共12期"));
        auto film = row(3);
        QVERIFY(film->stripCells().empty());
        auto children = row(5); // category 34, two issues
        QVERIFY(children->isVariety());
        QCOMPARE(int(children->issueCells().size()), 2);
        QCOMPARE(children->findChild<QWidget*>(QStringLiteral("issueGrid"))->height(), 75);
        auto source = row(2); // "华视网聚"
        QCOMPARE(source->infoLines().last(), QStringLiteral("内容提供: 华视网聚"));
        QCOMPARE(source->topRightBadge(), QStringLiteral("assets/images/extarnal_icon.png"));

        // A signed-in member never sees "开通会员".
        Storages::setString(QString::fromLatin1(UserInfoServer::kUserInfoKey), R"({"uid":"10086","isvip":1})");
        QVERIFY(UserInfoServer::isUserVip());
        // A row built after the member's user info is stored has no "openVip" button. Rows built
        // earlier are not checked again.
        QVERIFY(!row(0)->findChild<PaintedButton*>(QStringLiteral("openVip")));
    }

    // Down and Up in the field move a highlight through the suggestions: never off the list's end,
    // above the first back to the typed text. A screen reader hears the highlighted row as the
    // list's current item, and the field again once the typed text is what Enter takes.
    void suggestionKeys_data()
    {
        QTest::addColumn<QString>("keys"); // D: Down, U: Up
        QTest::addColumn<int>("highlighted");
        QTest::newRow("down") << "D" << 0;
        QTest::newRow("down to the last") << "DDDDD" << 4;
        QTest::newRow("down past the last stays on it") << "DDDDDDD" << 4;
        // Up from the typed text wraps to the last row, while Down past the last row stays on it.
        QTest::newRow("up from the typed text to the last") << "U" << 4;
        QTest::newRow("down, down, up") << "DDU" << 0;
        QTest::newRow("up above the first: the typed text") << "DU" << -1;
    }
    void suggestionKeys()
    {
        QFETCH(QString, keys);
        QFETCH(int, highlighted);
        SuggestFixture f;
        QVERIFY(f.open(QStringLiteral("梧巷")));
        // Listening starts after open, so events raised during setup are not counted.
        Listening listening;
        // Every Down and Up must be consumed by the list.
        for (const QChar k : keys) QVERIFY(f.key(k == u'D' ? Qt::Key_Down : Qt::Key_Up));
        QCOMPARE(f.list->highlighted(), highlighted);
        // Focus stays in the field throughout; the highlight is reported to accessibility without
        // moving real focus.
        QVERIFY(f.field->hasFocus());
        QVERIFY(f.list->isVisible());
        const QList<int> expected = highlighted >= 0 ? QList<int>{highlighted} : QList<int>{};
        QCOMPARE(f.highlightedRows(), expected);
        QCOMPARE(f.selectedForScreenReader(), expected);

        // The last Focus event names the highlighted row, or the field when no row is highlighted.
        const Told* heard = Listening::lastFocus();
        QVERIFY(heard);
        if (highlighted >= 0) {
            SearchTile* row = f.list->rows()[size_t(highlighted)];
            QCOMPARE(heard->object, row);
            QCOMPARE(heard->name, row->text());
            QCOMPARE(heard->role, QAccessible::ListItem);
            // At delivery, the row reported itself as both selected and focused.
            QVERIFY(heard->selected && heard->focused);
            // A reader that follows a list's selection rather than the focus hears the row too.
            const Told* selection = Listening::last(QAccessible::Selection);
            QVERIFY(selection);
            QCOMPARE(selection->object, row);
            QVERIFY(selection->selected);
            // The row's accessible parent must have the List role for the row to be heard as a
            // list item.
            QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(row)->parent();
            QVERIFY(panel);
            QCOMPARE(panel->role(), QAccessible::List);
        } else {
            QCOMPARE(heard->object, f.field);
        }

        // Enter picks the highlighted row, or leaves the typed text to the field.
        QCOMPARE(f.key(Qt::Key_Return), highlighted >= 0);
        if (highlighted >= 0) QCOMPARE(f.model.submittedText, f.list->rows()[size_t(highlighted)]->text());
        else QVERIFY(f.model.submittedText.isEmpty());
    }

    // New suggestions (for a text typed on, or the same text answered again) start from the typed
    // text: Enter never picks a row the viewer did not choose among them.
    void newSuggestionsDropTheHighlight_data()
    {
        QTest::addColumn<QString>("typedOn");
        QTest::newRow("another text") << QStringLiteral("梧巷似");
        QTest::newRow("the same text answered again") << QStringLiteral("梧巷");
    }
    void newSuggestionsDropTheHighlight()
    {
        QFETCH(QString, typedOn);
        SuggestFixture f;
        QVERIFY(f.open(QStringLiteral("梧巷")));
        Listening listening;
        QVERIFY(f.key(Qt::Key_Down));
        QVERIFY(f.key(Qt::Key_Down));
        // Two Downs highlight row 1. The QPointer to it and the version number are kept to detect
        // the rebuild.
        QCOMPARE(f.list->highlighted(), 1);
        const QPointer<SearchTile> old = f.list->rows()[1];
        const int version = f.model.suggestVersion;

        f.field->setText(typedOn);
        f.model.setCurrentText(typedOn);
        // When the text is unchanged, it is asked again explicitly so that a fresh answer arrives
        // and suggestVersion advances.
        if (typedOn == f.list->text()) f.model.requestSearchSuggestList(typedOn);
        f.list->showFor(typedOn);
        // Waits up to 10 s for a newer answer and five rows headed by the typed text.
        QTRY_VERIFY_WITH_TIMEOUT(f.model.suggestVersion > version && f.list->rows().size() == 5 &&
                                     f.list->rows().front()->text() == typedOn,
                                 10000);
        // The old row's QPointer turns null once that row is deleted.
        QTRY_VERIFY(!old); // the rows were built anew
        QCOMPARE(f.list->highlighted(), -1);
        QCOMPARE(f.highlightedRows(), QList<int>{});
        QCOMPARE(f.selectedForScreenReader(), QList<int>{});
        QVERIFY(Listening::lastFocus());
        // With the highlight gone, the last Focus event goes back to the field, and Return is not
        // consumed.
        QCOMPARE(Listening::lastFocus()->object, f.field);
        QVERIFY(!f.key(Qt::Key_Return));
        QVERIFY(f.model.submittedText.isEmpty());
        QVERIFY(f.key(Qt::Key_Down));
        QCOMPARE(f.list->highlighted(), 0);
        // Rows built while a screen reader listens are list items as well.
        QCOMPARE(f.selectedForScreenReader(), QList<int>{0});
        QCOMPARE(QAccessible::queryAccessibleInterface(f.list->rows()[0])->role(), QAccessible::ListItem);
        QCOMPARE(Listening::lastFocus()->object, f.list->rows()[0]);
    }

    // One category in the navigation: the no-result text and no rows.
    void noResult()
    {
        SearchContentViewModel model;
        SearchContentPage page(&model);
        page.resize(934, 600);
        page.show();
        model.searchText = QStringLiteral("无结果的查询");
        // Sets the category value for a query expected to find nothing, which makes the page ask.
        // The tab view must show the no-result label with two tab names and no rows.
        model.setCurrentCgValue();
        QTRY_VERIFY(page.tabView() && page.tabView()->noResultLabel() && model.allCategoryResult);
        QTRY_COMPARE(page.tabView()->names().size(), 2);
        QVERIFY(page.tabView()->rows().empty());
        QCOMPARE(page.tabView()->noResultLabel()->text(), QStringLiteral("亲，未能找到相关内容"));
    }
};

// QTEST_MAIN supplies main, creating the application and running the private slots as tests. The
// moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSearchModels)
#include "tst_search_models.moc"
