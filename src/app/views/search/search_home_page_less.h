#pragma once

#include <QPointer>
#include <QWidget>

class HomePageViewModel;
class SearchBox;
class SearchContentViewModel;
class SearchPageViewModel;
class VoraNavigationBar;

// The search page in the home page's expand-view slot: the top bar in search mode (its field
// is the search box) over the search box. It owns the page's two models; when it ends, the
// field's text is emptied, so the next search page starts with an empty field.
class SearchHomePageLess : public QWidget {
    Q_OBJECT
public:
    explicit SearchHomePageLess(QWidget* parent = nullptr);
    ~SearchHomePageLess() override;

    SearchPageViewModel* pageModel() const { return m_page; }
    SearchContentViewModel* contentModel() const { return m_content; }
    VoraNavigationBar* navigationBar() const { return m_bar; }
    SearchBox* box() const { return m_box; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void refreshPressed();

    SearchPageViewModel* m_page;
    SearchContentViewModel* m_content;
    QPointer<HomePageViewModel> m_home;
    VoraNavigationBar* m_bar = nullptr;
    SearchBox* m_box = nullptr;
};
