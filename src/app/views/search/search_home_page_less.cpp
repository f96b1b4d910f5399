#include "views/search/search_home_page_less.h"

#include "base/app_holders.h"
#include "view_models/home_page_view_model.h"
#include "view_models/search_content_view_model.h"
#include "view_models/search_page_view_model.h"
#include "views/project/navigation_bar.h"
#include "views/project/page_background.h"
#include "views/search/search_bar.h"
#include "views/search/search_box.h"
#include "views/search/search_suggest_list_page.h"

#include <QLineEdit>
#include <QVBoxLayout>

SearchHomePageLess::SearchHomePageLess(QWidget* parent)
    : QWidget(parent), m_page(new SearchPageViewModel(this)), m_content(new SearchContentViewModel(this))
{
    setObjectName(QStringLiteral("searchHomePage"));
    fillPageBackground(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

SearchHomePageLess::~SearchHomePageLess()
{
    if (m_home) m_home->disposeCurrentSearchText();
}

void SearchHomePageLess::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_bar) build();
}

void SearchHomePageLess::build()
{
    // Built once the page sits under the frame: the top bar follows the home page's state.
    m_home = AppHolders::homePage(this);
    m_bar = new VoraNavigationBar(true, true, {}, {}, [this] { refreshPressed(); },
                                  [this] {
                                      if (m_home) m_home->removeHomePageExpandView();
                                  },
                                  this);
    m_box = new SearchBox(m_page, m_content, this);
    // Down, Up, Enter and Esc in the field work the suggestion list below it.
    if (auto* searchBar = m_bar->findChild<SearchBar*>()) {
        m_box->setFocusHome(searchBar->field());
        QPointer<SearchBox> box(m_box);
        searchBar->setKeyHook([box](const QKeyEvent* key) { return box && box->suggestList()->fieldKey(key); });
    }
    layout()->addWidget(m_bar);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_box, 1);
    // On screen now, so that the field can take the focus as it asks to.
    m_bar->show();
    m_box->show();
}

void SearchHomePageLess::refreshPressed()
{
    if (m_home) m_home->showChangeSuggestListView(true);
    m_content->setHasDataValue();
    m_page->requestGuessYouLikeList();
    if (m_box) m_box->scheduleRefresh();
}
