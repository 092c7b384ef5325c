#pragma once
// A fresh self-signed certificate and its key, made with OpenSSL and written as PEM files, so
// that the HTTPS tests trust exactly the server they start and nothing else.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace kivo::test {

struct TestCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;

    // subjectAltName in OpenSSL's form, such as "DNS:localhost,IP:127.0.0.1".
    static TestCertificate make(const std::filesystem::path& folder, const std::string& name,
                                const std::string& subjectAltName) {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
        if (!key || !cert) throw std::runtime_error("OpenSSL could not make a key or certificate");

        X509_set_version(cert.get(), 2);
        // Distinct serials, so two test certificates with one subject are never mistaken for each other.
        long serial = 0;
        RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial & 0x7FFFFFFF);
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
        X509_set_pubkey(cert.get(), key.get());
        X509_NAME* subject = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()),
                                   -1, -1, 0);
        X509_set_issuer_name(cert.get(), subject);

        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
        addExtension(cert.get(), context, NID_subject_alt_name, subjectAltName);
        addExtension(cert.get(), context, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), context, NID_ext_key_usage, "serverAuth");
        if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) throw std::runtime_error("X509_sign failed");

        TestCertificate files{folder / (name + ".crt"), folder / (name + ".key")};
        write(files.certificate, [&](BIO* out) { return PEM_write_bio_X509(out, cert.get()); });
        write(files.key, [&](BIO* out) {
            return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
        });
        return files;
    }

private:
    static void addExtension(X509* cert, X509V3_CTX& context, int nid, const std::string& value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (!extension) throw std::runtime_error("bad certificate extension " + value);
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }

    template <typename Writer>
    static void write(const std::filesystem::path& path, Writer writer) {
        std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new_file(path.c_str(), "w"), BIO_free);
        if (!out || writer(out.get()) != 1) throw std::runtime_error("could not write " + path.string());
    }
};

} // namespace kivo::test
