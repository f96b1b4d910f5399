#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// The kinds of view the home page's expand slot holds.
enum class HomePageExpandViewType { userInfo };

// App-wide state of the home page and main window (channel list, selected channel, the
// expand-view slot, privacy flag, search text). The frame provides one for the whole run; the
// home-page subsystem fills in its state and operations.
class HomePageViewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows `view` in the home page's expand slot and selects it; the holder keeps the view
    // until the home page takes it.
    void addHomePageExpandView(HomePageExpandViewType type, QWidget* view);
    // The search text the search box shows on its next build.
    void changeCurrentSearchText(const QString& text);
    // True hides the search suggestion list.
    void showChangeSuggestListView(bool hidden);

    const QString& searchText() const { return m_searchText; }
    bool isSuggestListHidden() const { return m_suggestListHidden; }
    HomePageExpandViewType expandViewType() const { return m_expandViewType; }
    QWidget* expandView() const { return m_expandView; }

Q_SIGNALS:
    // Screens that read this holder refresh on it.
    void changed();

private:
    QString m_searchText;
    bool m_suggestListHidden = true;
    HomePageExpandViewType m_expandViewType = HomePageExpandViewType::userInfo;
    QPointer<QWidget> m_expandView;
};
