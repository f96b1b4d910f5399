/*
 * Registers the server's default routes: a GET /ping that answers "pong", then each area's
 * registration function in a fixed order. The account area resets its shared state while
 * registering, so calling this again also starts account state afresh.
 */
#include "endpoints.h"

#include "endpoints_account.h"
#include "endpoints_api.h"
#include "endpoints_catalogue.h"
#include "endpoints_favourites.h"
#include "endpoints_images.h"
#include "endpoints_history.h"
#include "endpoints_hostile.h"
#include "endpoints_user_centre.h"
#include "standin_server.h"

namespace standin {

void registerDefaultEndpoints(Server& server)
{
    // A liveness probe for scripts and tests.
    server.route("GET", QStringLiteral("/ping"), [](const Request&) { return Reply::text("pong"); });
    // Each area adds its own routes to the same server.
    registerApiEndpoints(server);
    registerCatalogueEndpoints(server);
    registerImageEndpoints(server);
    registerHistoryEndpoints(server);
    registerHostileEndpoints(server);
    registerAccountEndpoints(server);
    registerFavouriteEndpoints(server);
    registerUserCentreEndpoints(server);
}

} // namespace standin
