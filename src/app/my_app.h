#pragma once

#include "platform/window_manager.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <type_traits>

class AppConfigViewModel;
class HomePageViewModel;
class Navigator;
class UserViewModel;

// The application frame at the root of the main window for the whole run. It owns the three
// app-wide state holders, keeps the navigator with the home page at the bottom (its routes and,
// above them, the overlay entries: pop-ups, dialogs and toasts), and reacts to the main
// window's events.
class MyApp final : public QWidget, public WindowListener {
    Q_OBJECT
public:
    explicit MyApp(QWidget* parent = nullptr);
    ~MyApp() override;

    // The holders; each lives as long as the frame. The home-page and user holders are made
    // when first looked up.
    HomePageViewModel* homePageViewModel();
    UserViewModel* userViewModel();
    AppConfigViewModel* appConfigViewModel() const { return m_appConfigViewModel; }

    // A holder looked up from any widget below the frame; null outside it.
    template <typename T>
    static T* of(const QWidget* from)
    {
        MyApp* app = enclosing(from);
        if (!app) return nullptr;
        if constexpr (std::is_same_v<T, HomePageViewModel>) return app->homePageViewModel();
        else if constexpr (std::is_same_v<T, UserViewModel>) return app->userViewModel();
        else if constexpr (std::is_same_v<T, AppConfigViewModel>) return app->appConfigViewModel();
        else static_assert(!sizeof(T), "not an app-wide state holder");
    }
    static MyApp* enclosing(const QWidget* from);

    Navigator* navigator() const { return m_navigator; }
    // Pop-ups and toasts are its children, drawn above every page.
    QWidget* overlayLayer() const;
    bool wasMinimized() const { return m_wasMinimized; }

    void onWindowClose() override;
    void onWindowMinimize() override;
    void onWindowFocus() override;
    void onWindowResize() override;

    static constexpr int kMinimumHeight = 660;

private:
    void initState();
    void build();
    QCoro::Task<void> checkUpdate();
    // A new virtual-login report when the last one was sent on an earlier calendar day.
    void virtualLoginOnNewDay();

    bool m_wasMinimized = false;
    AppConfigViewModel* m_appConfigViewModel = nullptr; // children of the frame
    HomePageViewModel* m_homePageViewModel = nullptr;
    UserViewModel* m_userViewModel = nullptr;
    Navigator* m_navigator = nullptr;
};
