#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The session token in the platform credential store (item "userCenterTVToken"), with an
// in-memory copy so that reads stay synchronous. The token is never written anywhere else.
// Writes and deletions run one after another in call order.
class SessionTokenStore {
public:
    static constexpr auto kItem = "userCenterTVToken";

    static QString token();
    // Loads the stored token into memory (start-up). False when no credential store answered.
    // A save or removal asked for while it waits wins over what it reads.
    static QCoro::Task<bool> load();
    // Counts the saves and removals asked for.
    static quint64 revision();
    // Stores the token; the memory copy changes once the store has it. False when no
    // credential store answered (nothing is kept then).
    static QCoro::Task<bool> save(QString token);
    // Forgets the token at once and deletes it from the store.
    static QCoro::Task<bool> remove();

    // The store's service name: the application name unless set (tests keep theirs apart).
    static QString serviceName();
    static void setServiceName(const QString& name);
};
