#pragma once
// A stand-in for the assistant service: HTTPS on 127.0.0.1 with a certificate and an Ed25519 key
// pair made for this run. Each path answers with its scripted reply (status, headers, body, delay);
// every request is recorded and its headers and signature are checked the way the real service
// would check them. The client trusts the server only through the CA file it is handed.
#include "tests/Platform/LoopbackServer.h"
#include "tests/Platform/TestCertificate.h"

#include <httplib.h>
#include <sodium.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kivo::test {

class AssistantTestServer {
public:
    struct Reply {
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers{};
        std::string body = R"({"probabilities":{},"usage":{"input_tokens":0,"output_tokens":0}})";
        std::chrono::milliseconds delay{0};
    };

    struct Request {
        std::string path;
        std::string body;
        std::map<std::string, std::string> headers;  // names lower-cased
        // Empty when the headers and the signature are what the service expects.
        std::string problem;
    };

    // Writes the certificate into `folder` and the signing key (base64 seed, mode 0600) into
    // keyFile() there; `token` is the bearer token the service expects ("" for none).
    AssistantTestServer(const std::filesystem::path& folder, std::string token = "")
        : certificate_(TestCertificate::make(folder, "assistant", "DNS:localhost,IP:127.0.0.1")),
          token_(std::move(token)),
          server_(pathText(certificate_.certificate), pathText(certificate_.key)) {
        if (sodium_init() < 0) throw std::runtime_error("libsodium did not start");
        randombytes_buf(seed_.data(), seed_.size());
        std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret{};
        crypto_sign_seed_keypair(publicKey_.data(), secret.data(), seed_.data());
        sodium_memzero(secret.data(), secret.size());
        std::string text(sodium_base64_ENCODED_LEN(seed_.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(text.data(), text.size(), seed_.data(), seed_.size(), sodium_base64_VARIANT_ORIGINAL);
        text.pop_back();
        seedBase64_ = text;

        server_.routes().Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response);
        });
        server_.routes().set_logger([this](const httplib::Request& request, const httplib::Response& response) {
            std::lock_guard lock(mutex_);
            log_.push_back(request.method + " " + request.path + " " + std::to_string(response.status));
        });
        server_.start();
    }

    // The whole path is answered by this reply from now on.
    void reply(const std::string& path, Reply reply) {
        respond(path, [reply](const Request&) { return reply; });
    }
    // Each request to the path is answered by what `responder` gives; it may block.
    void respond(const std::string& path, std::function<Reply(const Request&)> responder) {
        std::lock_guard lock(mutex_);
        responders_[path] = std::move(responder);
    }

    std::vector<Request> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The server's own access log: one line per exchange.
    std::vector<std::string> log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }

    std::string baseURL() const { return server_.url("").string(); }
    const std::filesystem::path& caFile() const { return certificate_.certificate; }
    const std::string& seedBase64() const { return seedBase64_; }
    const std::array<std::uint8_t, 32>& seed() const { return seed_; }

    // Writes the key (and the token, when there is one) as the user's 0600 settings files.
    void writeSettings(const std::filesystem::path& folder) const {
        std::filesystem::create_directories(folder);
        writePrivate(folder / "assistant-key", seedBase64_ + "\n");
        if (!token_.empty()) writePrivate(folder / "assistant-token", token_ + "\n");
    }

    static void writePrivate(const std::filesystem::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
        ::chmod(file.c_str(), 0600);
    }

    // Stalls every reply until released (or ten seconds pass).
    Gate& gate() { return server_.gate; }
    void holdReplies(bool hold) {
        std::lock_guard lock(mutex_);
        hold_ = hold;
    }

private:
    static std::string pathText(const std::filesystem::path& file) { return file.string(); }

    static std::string hex(const unsigned char* bytes, std::size_t size) {
        std::string text(size * 2 + 1, '\0');
        sodium_bin2hex(text.data(), text.size(), bytes, size);
        text.pop_back();
        return text;
    }
    static std::string sha256(const std::string& data) {
        std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
        crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
        return hex(digest.data(), digest.size());
    }

    std::string check(const httplib::Request& request) const {
        const auto header = [&](const char* name) { return request.get_header_value(name); };
        if (header("Content-Type") != "application/json") return "wrong content type";
        const std::string expectedAuthorization = token_.empty() ? "" : "Bearer " + token_;
        if (request.has_header("Authorization") != !token_.empty() || header("Authorization") != expectedAuthorization)
            return "wrong authorization";
        const std::string timestamp = header("x-kivo-timestamp");
        if (!std::regex_match(timestamp, std::regex("[0-9]{13}"))) return "bad timestamp";
        const std::string nonce = header("x-kivo-nonce");
        if (!std::regex_match(nonce, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
            return "bad nonce";
        const std::string signature = header("x-kivo-signature");
        std::array<unsigned char, crypto_sign_BYTES> raw{};
        std::size_t length = 0;
        if (signature.size() != 88 ||
            sodium_base642bin(raw.data(), raw.size(), signature.data(), signature.size(), nullptr, &length, nullptr,
                              sodium_base64_VARIANT_ORIGINAL) != 0 ||
            length != raw.size())
            return "signature is not base64 of 64 bytes";
        const std::string signedString = "POST\n" + request.path + "\n" + timestamp + "\n" + nonce + "\n" +
                                         sha256(request.body) + "\n" + sha256(token_);
        if (crypto_sign_verify_detached(raw.data(), reinterpret_cast<const unsigned char*>(signedString.data()),
                                        signedString.size(), publicKey_.data()) != 0)
            return "signature does not verify";
        return {};
    }

    void serve(const httplib::Request& request, httplib::Response& response) {
        Request recorded{request.path, request.body, {}, check(request)};
        for (const auto& [name, value] : request.headers) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            recorded.headers[lower] = value;
        }
        std::function<Reply(const Request&)> responder;
        bool hold = false;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(recorded);
            const auto found = responders_.find(request.path);
            if (found != responders_.end()) responder = found->second;
            hold = hold_;
        }
        if (hold) server_.gate.arriveAndWait(std::chrono::seconds(10));
        const Reply reply = responder ? responder(recorded) : Reply{404, {}, R"({"error":"not_found"})", {}};
        if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) response.set_header(name, value);
        response.set_content(reply.body, "application/json");
    }

    TestCertificate certificate_;
    std::string token_;
    std::array<std::uint8_t, 32> seed_{};
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey_{};
    std::string seedBase64_;
    mutable std::mutex mutex_;
    std::map<std::string, std::function<Reply(const Request&)>> responders_;
    std::vector<Request> requests_;
    std::vector<std::string> log_;
    bool hold_ = false;
    // Last, so it goes first: a reply still in flight when a test ends uses the members above.
    LoopbackServer server_;
};

} // namespace kivo::test
