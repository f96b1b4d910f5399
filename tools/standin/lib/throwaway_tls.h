#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <optional>

namespace standin {

// A certificate and its key made on the spot for 127.0.0.1 (and "localhost"), valid for a day
// and signed by itself: a stand-in serves TLS with it, and only a client told to trust this very
// certificate accepts it. Nothing is written to disk.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};
std::optional<TlsIdentity> makeThrowawayTlsIdentity();

} // namespace standin
