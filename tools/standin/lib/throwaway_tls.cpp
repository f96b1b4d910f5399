/*
 * Makes a self-signed P-256 certificate and its private key in memory with OpenSSL and hands both
 * back as Qt objects. The `Freer` aliases wrap each OpenSSL object, so every early return frees
 * whatever was already made. `addExtension` attaches the X.509 v3 extensions, and `pem` turns the
 * finished certificate and key into PEM text for the Qt constructors. Any step that fails makes
 * the whole call return nullopt.
 */
#include "throwaway_tls.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <functional>
#include <memory>

namespace standin {

namespace {

// Adapts an OpenSSL free function into a `unique_ptr` deleter, so no exit path has to free by
// hand.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION, X509_EXTENSION_free>>;

// Runs `write` into a memory BIO and copies out what it wrote. The result is empty if the BIO
// cannot be made, if the writer does not return 1, or if nothing was written.
QByteArray pem(const std::function<int(BIO*)>& write)
{
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1) return {};
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // `data` points into the BIO's own buffer, so the bytes are copied here before `bio` frees it
    // at scope end.
    return size > 0 ? QByteArray(data, size) : QByteArray();
}

bool addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject, as fits a self-signed one.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    return extension && X509_add_ext(cert, extension.get(), -1) == 1;
}

} // namespace

std::optional<TlsIdentity> makeThrowawayTlsIdentity()
{
    Key key(EVP_EC_gen("P-256"));
    Cert cert(X509_new());
    if (!key || !cert) return std::nullopt;
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return std::nullopt;
    // Sixteen random bytes give a fresh 128-bit serial on each call. Clearing the top bit keeps
    // the big-endian number from reading as negative.
    serial[0] &= 0x7F; // a positive number
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(cert.get()));
    // Freeing here covers both outcomes, since `BN_free` accepts a null pointer.
    BN_free(number);
    if (!serialSet || X509_set_version(cert.get(), X509_VERSION_3) != 1) return std::nullopt;
    // Valid from an hour ago, so a clock a little behind does not refuse it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    // The validity runs to 24 hours after now, so the whole span is 25 hours.
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    // The issuer name is set to the subject name, which makes the certificate its own issuer.
    if (X509_set_issuer_name(cert.get(), name) != 1 || X509_set_pubkey(cert.get(), key.get()) != 1)
        return std::nullopt;
    if (!addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
        !addExtension(cert.get(), NID_ext_key_usage, "serverAuth") ||
        !addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"))
        return std::nullopt;
    // Signing comes last because any later change to a field or extension would not be covered by
    // the signature.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) return std::nullopt;

    TlsIdentity identity;
    identity.certificate = QSslCertificate(pem([&](BIO* b) { return PEM_write_bio_X509(b, cert.get()); }), QSsl::Pem);
    identity.key = QSslKey(pem([&](BIO* b) {
                               // The key is written without a cipher or passphrase, so `QSslKey`
                               // can read it as plain PEM.
                               return PEM_write_bio_PrivateKey(b, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
                           }),
                           QSsl::Ec, QSsl::Pem);
    // A failed `pem` call gives empty bytes, and empty bytes make a null certificate or key.
    if (identity.certificate.isNull() || identity.key.isNull()) return std::nullopt;
    return identity;
}

} // namespace standin
