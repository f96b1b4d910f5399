#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// Deployment settings: the service's hosts by role, the request-signing keys, the application
// ids and the password-login salt. They live in "service.ini" in the application's config
// folder (the user's, then the system's); nothing of the kind is compiled in. A missing value
// reads as "" and is logged once; requests to a missing host then fail like a transport error,
// and where a missing or unreadable file is the reason, the viewer is told so (`missingNotice`).
class ServiceConfig {
public:
    enum class Host {
        MobileApi,  // channel wall, play, cards, favourites
        DynamicApi, // "/android/dynamic.php": channel pages, geo, launch status, time, watermark
        UserApi,    // user API entry point: cloud history, passport
        StaticList, // ".mindex.html" filtered lists and leader boards
        StaticApp,  // ".mindex.html" alert-message table
        Account,    // account (SSO) service
        Purchase,   // purchase pages
        Search,     // search service (plain HTTP)
        Recommend,  // recommendation service and update feed
        MiniSite,   // agreement pages
        WebHome,    // the service's web home page
        DataCenter, // usage and playback reports (plain HTTP)
        AdStatistics, // advertising reports (plain HTTP)
    };

    static ServiceConfig& instance();

    // Origin ("scheme://host[:port]") of a role, without a trailing "/"; "" when not configured
    // or when it carries user information (refused, and reported once).
    QString host(Host role) const;
    // The API-form signing key and application id of this platform.
    QString apiSignKey() const;
    QString apiAppId() const;
    // The account-form signing key (one for all platforms).
    QString accountSignKey() const;
    QString passwordLoginSalt() const;

    // Where the settings were read from ("" when no file was found).
    QString filePath() const { return m_path; }

    // What the viewer sees in place of the network hint while no settings file could be read: no
    // request can reach the service then, whatever the network. Names the folder the file goes
    // into, or the file that cannot be read. "" once a settings file was read.
    QString missingNotice() const { return m_notice; }
    // What the viewer is told when the service could not be reached: `missingNotice` while no
    // settings could be read, else the network hint.
    QString unreachableNotice() const;

    // Reads the settings again from the standard location, or from `path` when given.
    void reload(const QString& path = QString());

    static QString keyOf(Host role);

private:
    ServiceConfig();
    QString value(const QString& key) const;

    QString m_path;
    QString m_notice;
    QHash<QString, QString> m_values;
    mutable QSet<QString> m_reportedMissing; // keys already reported, missing or refused
};
