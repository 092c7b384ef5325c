/*
 * Tests CurlHttpClient against a LoopbackServer reached over HTTPS, using a certificate made in a
 * temporary folder that the client trusts. Each test registers routes, starts the server, sends
 * one request, and then checks either the response or, through failureOf, the kind of HttpError
 * thrown. Hit counters set by handlers show whether a refused request ever reached the server.
 * Slow handlers wait on server.gate for at most handlerLimit, so a timeout or cancel happens while
 * the request is pending. Parameterised suites cover TLS failures and the response size cap.
 */
#include "Platform/Linux/CurlHttpClient.h"

#include "LoopbackServer.h"
#include "tests/Support/TempFolder.h"
#include "TestCertificate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

using namespace kivo;
using kivo::test::LoopbackServer;
using kivo::test::TestCertificate;
using HttpKind = HttpError::Kind;
using kivo::test::TempFolder;

namespace kivo {
// Indexed by the enum's integer value, so the names must stay in the declaration order of
// HttpError::Kind.
void PrintTo(HttpError::Kind kind, std::ostream* out) {
    static constexpr const char* names[] = {"cancelled", "timedOut", "notHttps",        "tls",
                                            "network",   "responseTooLarge", "invalidRequest"};
    *out << names[static_cast<int>(kind)];
}
} // namespace kivo

namespace {

// Bounds how long a gated handler blocks, so the server thread finishes even after the client has
// given up.
constexpr auto handlerLimit = std::chrono::seconds(2);

class CurlHttpClientTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and each one needs the one before it: the
    // certificate needs the folder, and the server and client need the certificate.
    TempFolder folder;
    TestCertificate trusted = TestCertificate::make(folder.path(), "localhost", "DNS:localhost,IP:127.0.0.1");
    LoopbackServer server{trusted.certificate.string(), trusted.key.string()};
    CurlHttpClient client{trusted.certificate};

    // The kind of HttpError the request ends with; fails the test when it succeeds or throws anything else.
    static std::optional<HttpKind> failureOf(HttpClient& client, const HttpRequest& request,
                                             std::stop_token stop = {}) {
        try {
            HttpResponse response = client.send(request, stop);
            ADD_FAILURE() << "expected an error, got status " << response.status;
        } catch (const HttpError& error) {
            // Every error must carry a message as well as its kind.
            EXPECT_FALSE(error.message().empty());
            return error.kind();
        }
        // Reached only after a successful send has already failed the test.
        return std::nullopt;
    }
};

TEST_F(CurlHttpClientTest, PostRoundTripCarriesHeadersAndBinaryBody) {
    std::string receivedBody, receivedToken, receivedType, receivedMethod;
    // The handler records what arrived in locals captured by reference. They are read only after
    // send returns.
    server.routes().Post("/echo", [&](const httplib::Request& request, httplib::Response& response) {
        receivedMethod = request.method;
        receivedBody = request.body;
        receivedToken = request.get_header_value("X-Kivo-Token");
        receivedType = request.get_header_value("Content-Type");
        response.status = 201;
        response.set_header("X-Reply", "yes");
        response.set_content(request.body + "!", "application/octet-stream");
    });
    server.start();

    // The body includes a NUL and 0xFF, so any text handling that stops or rewrites bytes would
    // show.
    Bytes body{'a', 0, 0xFF, '\n', 'z'};
    HttpRequest request{.method = "POST",
                        .url = server.url("/echo"),
                        .headers = {{"Content-Type", "application/octet-stream"}, {"X-Kivo-Token", "abc"}},
                        .body = body};
    HttpResponse response = client.send(request, {});

    EXPECT_EQ(receivedMethod, "POST");
    EXPECT_EQ(bytesOf(receivedBody), body);
    EXPECT_EQ(receivedToken, "abc");
    EXPECT_EQ(receivedType, "application/octet-stream");
    EXPECT_EQ(response.status, 201);
    // Header lookup must ignore case, as the differing spellings here show.
    EXPECT_EQ(response.headers.value("x-reply"), "yes");
    EXPECT_EQ(response.headers.value("CONTENT-TYPE"), "application/octet-stream");
    // The server echoes the body with "!" appended.
    body.push_back('!');
    EXPECT_EQ(response.body, body);
}

TEST_F(CurlHttpClientTest, ErrorStatusIsAnAnswer) {
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("gone", "text/plain");
    });
    server.start();

    // A 404 comes back as an ordinary response, not as an HttpError.
    HttpResponse response = client.send({.url = server.url("/missing")}, {});
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(stringOf(response.body), "gone");
}

TEST_F(CurlHttpClientTest, OtherSchemesAreRefusedWithoutConnecting) {
    // A server made without certificate paths, serving plain HTTP, so it is reachable only if the
    // client fails to refuse the scheme.
    LoopbackServer plain;
    std::atomic<int> hits = 0;
    plain.routes().Get("/", [&](const httplib::Request&, httplib::Response& response) {
        ++hits;
        response.set_content("plain", "text/plain");
    });
    plain.start();

    // "HTTP" in capitals shows the scheme check ignores case.
    for (std::string scheme : {"http", "HTTP", "ftp"}) {
        SCOPED_TRACE(scheme);
        EXPECT_EQ(failureOf(client, {.url = plain.url("/", scheme)}), HttpKind::notHttps);
    }
    EXPECT_EQ(failureOf(client, {.url = *Url::parse("file:///etc/hostname")}), HttpKind::notHttps);
    // No hits proves the refusal happened before any connection.
    EXPECT_EQ(hits, 0);
}

TEST_F(CurlHttpClientTest, HeaderThatWouldSplitTheRequestIsRefused) {
    std::atomic<int> hits = 0;
    server.routes().Get("/", [&](const httplib::Request&, httplib::Response&) { ++hits; });
    server.start();

    // A CR LF in a value, a space in a header name, and a method containing a space and path are
    // each refused before anything is sent.
    EXPECT_EQ(failureOf(client, {.url = server.url("/"), .headers = {{"X-Note", "a\r\nX-Injected: 1"}}}),
              HttpKind::invalidRequest);
    EXPECT_EQ(failureOf(client, {.url = server.url("/"), .headers = {{"Bad Name", "a"}}}), HttpKind::invalidRequest);
    EXPECT_EQ(failureOf(client, {.method = "GET /x", .url = server.url("/")}), HttpKind::invalidRequest);
    EXPECT_EQ(hits, 0);
}

TEST_F(CurlHttpClientTest, RedirectIsReturnedAsItCameAndNotFollowed) {
    std::atomic<int> targetHits = 0;
    server.routes().Get("/old", [&](const httplib::Request&, httplib::Response& response) {
        // The 302 carries Retry-After and a body. Both must come back unchanged, and /new must
        // never be requested.
        response.set_redirect(server.url("/new").string(), 302);
        response.set_header("Retry-After", "5");
        response.set_content(R"({"error":"rate_limited"})", "application/json");
    });
    server.routes().Get("/new", [&](const httplib::Request&, httplib::Response& response) {
        ++targetHits;
        response.set_content("new", "text/plain");
    });
    server.start();

    const HttpResponse response = client.send({.url = server.url("/old")}, {});
    EXPECT_EQ(response.status, 302);
    EXPECT_EQ(response.headers.value("Retry-After"), "5");
    EXPECT_EQ(std::string(response.body.begin(), response.body.end()), R"({"error":"rate_limited"})");
    EXPECT_EQ(targetHits, 0);
}

TEST_F(CurlHttpClientTest, SlowServerTimesOut) {
    server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        // Holds the answer back for up to handlerLimit, well past the 0.3 s request timeout.
        server.gate.arriveAndWait(handlerLimit);
        response.set_content("late", "text/plain");
    });
    server.start();

    EXPECT_EQ(failureOf(client, {.url = server.url("/slow"), .timeout = Seconds(0.3)}), HttpKind::timedOut);
}

TEST_F(CurlHttpClientTest, StopRequestFromAnotherThreadCancels) {
    server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        server.gate.arriveAndWait(handlerLimit);
        response.set_content("late", "text/plain");
    });
    server.start();

    std::stop_source stop;
    // send blocks, so it runs on another thread while this one waits for the handler to be reached
    // and then requests the stop.
    auto outcome = std::async(std::launch::async, [&] {
        return failureOf(client, {.url = server.url("/slow")}, stop.get_token());
    });
    // Stopping only after the handler has arrived tests cancelling mid-request, not before
    // sending.
    ASSERT_TRUE(server.gate.waitUntilArrived(std::chrono::seconds(10)));
    stop.request_stop();
    // Had the stop been ignored, the handler's answer would arrive and the request succeed.
    EXPECT_EQ(outcome.get(), HttpKind::cancelled);
}

TEST_F(CurlHttpClientTest, AlreadyStoppedRequestIsNotSent) {
    std::atomic<int> hits = 0;
    server.routes().Get("/", [&](const httplib::Request&, httplib::Response&) { ++hits; });
    server.start();

    std::stop_source stop;
    // The token is already stopped, so the request must end as cancelled with no hit on the
    // server.
    stop.request_stop();
    EXPECT_EQ(failureOf(client, {.url = server.url("/")}, stop.get_token()), HttpKind::cancelled);
    EXPECT_EQ(hits, 0);
}

// One way the server's certificate can fail verification; the name labels the test case.
struct TlsCase {
    std::string name;
    std::string serverAltNames;  // of the certificate the server presents
    bool clientTrustsServerCertificate;
    friend void PrintTo(const TlsCase& tlsCase, std::ostream* out) { *out << tlsCase.name; }
};

class CurlHttpClientTlsTest : public ::testing::TestWithParam<TlsCase> {};

TEST_P(CurlHttpClientTlsTest, UnverifiableServerFailsWithTls) {
    TempFolder folder;
    auto presented = TestCertificate::make(folder.path(), "presented", GetParam().serverAltNames);
    // A second certificate with correct names but a different key, used as the client's only trust
    // anchor when the presented one is not trusted.
    auto other = TestCertificate::make(folder.path(), "other", "DNS:localhost,IP:127.0.0.1");
    LoopbackServer server(presented.certificate.string(), presented.key.string());
    std::atomic<int> hits = 0;
    server.routes().Get("/", [&](const httplib::Request&, httplib::Response&) { ++hits; });
    server.start();

    CurlHttpClient client(GetParam().clientTrustsServerCertificate ? presented.certificate : other.certificate);
    try {
        client.send({.url = server.url("/")}, {});
        ADD_FAILURE() << "an unverifiable server was accepted";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpKind::tls) << error.detail();
    }
    EXPECT_EQ(hits, 0);
}

// untrustedIssuer presents correct names that the client does not trust. wrongHostName is trusted,
// but its only name does not match localhost.
INSTANTIATE_TEST_SUITE_P(Cases, CurlHttpClientTlsTest,
                         ::testing::Values(TlsCase{"untrustedIssuer", "DNS:localhost,IP:127.0.0.1", false},
                                           TlsCase{"wrongHostName", "DNS:elsewhere.test", true}),
                         [](const auto& info) { return info.param.name; });

// bodyBytes is the answer size, chunked picks streaming without a declared length, and accepted
// says whether the capped client must return the whole body.
struct SizeCase {
    std::string name;
    std::size_t bodyBytes;
    bool chunked;
    bool accepted;
    friend void PrintTo(const SizeCase& sizeCase, std::ostream* out) { *out << sizeCase.name; }
};

class CurlHttpClientSizeTest : public CurlHttpClientTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CurlHttpClientSizeTest, AnswerIsCappedInSize) {
    // Passed to the client below as its largest accepted body, in bytes.
    constexpr std::size_t cap = 4096;
    const SizeCase& size = GetParam();
    // Shared with the server's thread, which may still be sending after a refused answer has
    // ended this test body.
    const auto content = std::make_shared<const std::string>(size.bodyBytes, 'x');
    // A non-chunked answer declares its length up front. A chunked one has none, so the cap must
    // be applied to bytes as they arrive.
    server.routes().Get("/big", [content, chunked = size.chunked](const httplib::Request&, httplib::Response& response) {
        if (!chunked) return response.set_content(*content, "text/plain");
        response.set_chunked_content_provider("text/plain", [content](std::size_t offset, httplib::DataSink& sink) {
            // Sends at most 1000 bytes per call. For 4097 bytes that is four pieces of 1000 and
            // one of 97, then a zero-size piece ends the stream.
            std::size_t piece = std::min<std::size_t>(1000, content->size() - offset);
            if (piece == 0) {
                sink.done();
                return true;
            }
            // write's result is returned so the provider stops once the sink reports failure.
            return sink.write(content->data() + offset, piece);
        });
    });
    server.start();

    CurlHttpClient capped(trusted.certificate, cap);
    if (size.accepted) {
        EXPECT_EQ(capped.send({.url = server.url("/big")}, {}).body.size(), size.bodyBytes);
    } else {
        EXPECT_EQ(failureOf(capped, {.url = server.url("/big")}), HttpKind::responseTooLarge);
    }
}

// 4097 bytes is refused but exactly 4096 is accepted, so the cap includes its limit.
INSTANTIATE_TEST_SUITE_P(Cases, CurlHttpClientSizeTest,
                         ::testing::Values(SizeCase{"declaredLength", 64 * 1024, false, false},
                                           SizeCase{"chunkedStream", 64 * 1024, true, false},
                                           SizeCase{"chunkedJustOver", 4097, true, false},
                                           SizeCase{"exactlyTheCap", 4096, true, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CurlHttpClientTest, FloodOfHeaderFieldsIsCapped) {
    server.routes().Get("/headers", [](const httplib::Request&, httplib::Response& response) {
        std::string filler(1000, 'h');
        // 400 header fields of about 1000 bytes each, with only a five-byte body, so the refusal
        // must come from the headers alone.
        for (int i = 0; i < 400; ++i) response.set_header("X-Filler-" + std::to_string(i), filler);
        response.set_content("small", "text/plain");
    });
    server.start();

    EXPECT_EQ(failureOf(client, {.url = server.url("/headers")}), HttpKind::responseTooLarge);
}

} // namespace
