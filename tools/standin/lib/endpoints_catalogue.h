#pragma once

#include <QByteArray>
#include <QString>

namespace standin {
class Server;
struct Request;
struct Reply;

// Catalogue endpoints with generated content: channel pages by page id (every block style,
// entrance strips, sub-channel pages of each kind), paged filter listings (three pages of
// albums for any choice), daily rankings, and the pictures they point at.
void registerCatalogueEndpoints(Server& server);

// The channel page of a dynamic-API request ("home55" or "channelindex55").
Reply catalogueChannelPage(const Request& request);

// Serves `body` (a whole answer) for the channel page of `pageId` ("" for the home channel);
// an empty body goes back to the generated page.
void setChannelPageAnswer(const QString& pageId, const QByteArray& body);
} // namespace standin
