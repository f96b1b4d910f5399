/*
 * Registers with UserInfoServer its two page openers: the sign-in dialog, pushed with LoginPage's
 * route options, and the sign-out confirmation, pushed as an uncentred dialog that opens and
 * closes in 100 ms. Either opener does nothing when its context has no navigator.
 */
#include "views/loginsdk/login_pages.h"

#include "base/user_info_server.h"
#include "views/project/navigator.h"

void installAccountPageOpeners()
{
    UserInfoServer::setLoginPageOpener([](QWidget* context) {
        if (Navigator* navigator = Navigator::of(context)) navigator->push(new LoginPage, LoginPage::routeOptions());
    });
    UserInfoServer::setLoginOutPageOpener([](QWidget* context) {
        if (Navigator* navigator = Navigator::of(context)) {
            RouteOptions options = RouteOptions::dialog();
            options.centred = false;
            options.openMs = options.closeMs = 100;
            navigator->push(new LoginOutPage, options);
        }
    });
}
