/*
 * Exercises the in-memory Apple event host. A test installs apps by bundle ID and URL, scripts
 * their properties, handlers and failures, sends events built by hand, and checks both the replies
 * and what the host recorded. A reply has one of two shapes: a descriptor whose "errn" parameter
 * carries an app's refusal, or a transport SendError for a failure before any app answers.
 * errorNumber tells the two apart. Each test starts from a fresh host and uses only the pids that
 * install returned.
 */
#include "Platform/Memory/MemoryAppleEventHost.h"

#include <gtest/gtest.h>

using namespace kivo;
using D = AppleEventDescriptor;
using namespace std::chrono_literals;

namespace {

const Url musicURL = Url::fileURL("/Applications/Music.app", true);

// The property specifier an app resolves, built by hand so the host is checked on its own.
D specifier(const std::vector<std::string>& path) {
    // Each code wraps the specifier built so far as its container, so the first code ends up
    // innermost. For example, {"aprp", "thme"} gives a "thme" record whose "from" is an "aprp"
    // record, whose "from" is null.
    D container = D::null();
    for (const auto& code : path) {
        D::Record record{D::code("obj "),
                         {{D::code("want"), D::type(D::code("prop"))},
                          {D::code("form"), D::enumerated(D::code("prop"))},
                          {D::code("seld"), D::type(D::code(code))},
                          {D::code("from"), container}}};
        container = record;
    }
    return container;
}

// The pid is the event's target, and the parameters are moved into the event.
D event(const char* eventClass, const char* eventID, std::int32_t pid, D::Keyed parameters = {}) {
    D::Event e{D::code(eventClass), D::code(eventID), pid};
    e.parameters = std::move(parameters);
    return e;
}

// Gives the transport error code, or nullopt when the reply is a descriptor, even one that carries
// "errn".
std::optional<std::int32_t> errorNumber(const AppleEventTransport::Reply& reply) {
    if (auto error = std::get_if<AppleEventTransport::SendError>(&reply)) return error->code;
    return std::nullopt;
}

} // namespace

TEST(MemoryAppleEventHost, GetAndSetDataWalkNestedPropertySpecifiers) {
    MemoryAppleEventHost host;
    auto pid = host.install("com.example.music", musicURL);
    // The path is listed outermost first, in the same order that specifier takes.
    host.setProperty(pid, {"aprp", "thme"}, D::boolean(true));

    auto got = host.send(event("core", "getd", pid, {{D::code("----"), specifier({"aprp", "thme"})}}), 30s);
    ASSERT_TRUE(std::holds_alternative<D>(got));
    EXPECT_EQ(std::get<D>(got).parameter(D::code("----")), D::boolean(true));

    auto set = host.send(event("core", "setd", pid,
                               {{D::code("----"), specifier({"aprp", "thme"})}, {D::code("data"), D::boolean(false)}}),
                         30s);
    ASSERT_TRUE(std::holds_alternative<D>(set));
    // A set that succeeds answers with no "errn" at all, rather than with zero.
    EXPECT_EQ(std::get<D>(set).parameter(D::code("errn")), std::nullopt);
    EXPECT_EQ(host.property(pid, {"aprp", "thme"}), D::boolean(false));

    // The inner property alone is not the same property.
    auto missing = host.send(event("core", "getd", pid, {{D::code("----"), specifier({"thme"})}}), 30s);
    // The property is stored under the two-code path, so the one-code path is answered with
    // noSuchObject inside the reply, not with a SendError.
    EXPECT_EQ(std::get<D>(missing).parameter(D::code("errn")), D::integer(AppleEventTransport::noSuchObject));
    // Every send is recorded, including the one that failed, and each record keeps the timeout as
    // it was sent.
    EXPECT_EQ(host.received().size(), 3u);
    EXPECT_EQ(host.received()[0].timeout, 30s);
}

TEST(MemoryAppleEventHost, CustomEventsAnswerWithTheirHandler) {
    MemoryAppleEventHost host;
    auto pid = host.install("com.example.music", musicURL);
    // A handler registered with no function answers with the empty reply.
    host.handle(pid, "hookPlPs");
    host.handle(pid, "hookVolu", [](const D::Event& e) {
        // at() needs "levl" to be present, which the Volu send below supplies.
        return MemoryAppleEventHost::reply({{D::code("----"), e.parameters.at(D::code("levl"))}});
    });

    EXPECT_EQ(std::get<D>(host.send(event("hook", "PlPs", pid), 1s)), MemoryAppleEventHost::reply());
    auto echoed = host.send(event("hook", "Volu", pid, {{D::code("levl"), D::integer(40)}}), 1s);
    EXPECT_EQ(std::get<D>(echoed).parameter(D::code("----")), D::integer(40));
    // An event ID with no handler is answered inside the reply with eventNotHandled.
    auto unknown = host.send(event("hook", "Stop", pid), 1s);
    EXPECT_EQ(std::get<D>(unknown).parameter(D::code("errn")), D::integer(AppleEventTransport::eventNotHandled));
}

TEST(MemoryAppleEventHost, SwitchesAnswerAtOnce) {
    MemoryAppleEventHost host;
    auto denied = host.install("com.example.denied", Url::fileURL("/Applications/Denied.app", true));
    auto hung = host.install("com.example.hung", Url::fileURL("/Applications/Hung.app", true));
    // Passing false installs the app without running it, so a send to it fails with
    // processNotFound.
    auto stopped = host.install("com.example.stopped", Url::fileURL("/Applications/Stopped.app", true), false);
    auto refusing = host.install("com.example.refusing", Url::fileURL("/Applications/Refusing.app", true));
    host.deny(denied);
    host.hang(hung);
    // With no message given, the reply carries "errn" but leaves out "errs".
    host.refuse(refusing, -10004, std::nullopt);

    EXPECT_EQ(errorNumber(host.send(event("core", "getd", denied), 30s)), AppleEventTransport::notPermitted);
    EXPECT_EQ(errorNumber(host.send(event("core", "getd", hung), 30s)), AppleEventTransport::timedOut);
    EXPECT_EQ(errorNumber(host.send(event("core", "getd", stopped), 30s)), AppleEventTransport::processNotFound);
    auto refusal = host.send(event("core", "getd", refusing), 30s);
    ASSERT_TRUE(std::holds_alternative<D>(refusal));
    EXPECT_EQ(std::get<D>(refusal).parameter(D::code("errn")), D::integer(-10004));
    EXPECT_EQ(std::get<D>(refusal).parameter(D::code("errs")), std::nullopt);
    // All four sends are recorded, including those that failed before any app answered.
    EXPECT_EQ(host.received().size(), 4u);
}

TEST(MemoryAppleEventHost, OpeningStartsTheInstalledBundleOrFails) {
    MemoryAppleEventHost host;
    // Installed but not running, so runningApps finds nothing for the bundle ID.
    auto pid = host.install("com.example.music", musicURL, false);
    EXPECT_TRUE(host.runningApps("com.example.music").empty());

    auto opened = host.openInBackground(musicURL);
    ASSERT_TRUE(opened.app);
    // Opening starts the installed app under the pid that install returned.
    EXPECT_EQ(opened.app->pid, pid);
    EXPECT_TRUE(host.isRunning(pid));
    EXPECT_EQ(host.runningApps("com.example.music"),
              (std::vector<AppleEventTransport::RunningApp>{{pid, musicURL}}));

    auto missing = host.openInBackground(Url::fileURL("/Applications/Gone.app", true));
    EXPECT_FALSE(missing.app);
    // A URL with nothing installed fails, and the error text names the path.
    EXPECT_EQ(missing.error, "There is no application at /Applications/Gone.app.");
    // Every open attempt is recorded in order, the failed one included.
    EXPECT_EQ(host.opened(), (std::vector<Url>{musicURL, Url::fileURL("/Applications/Gone.app", true)}));
}
