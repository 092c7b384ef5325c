/*
 * Checks that a BackendError built from a service error code maps it to the message shown to the
 * user, while keeping the code and the retry delay it was given. Codes are matched exactly, so a
 * capitalised variant and an unknown code both get the same could-not-reach message as
 * unavailable.
 */
#include "KivoCore/Assistant/BackendError.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace kivo;

namespace {

struct MessageCase {
    std::string name;
    std::string code;
    std::string message;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class BackendErrorMessage : public testing::TestWithParam<MessageCase> {};

} // namespace

TEST_P(BackendErrorMessage, NamesWhatTheUserCanDo) {
    const auto& c = GetParam();
    // 2.5 is an arbitrary delay; the test only checks that retryAfter returns it unchanged for
    // every code.
    const BackendError error(c.code, 2.5);
    EXPECT_EQ(error.message(), c.message);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.retryAfter(), 2.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackendErrorMessage,
    testing::Values(MessageCase{"CapacityExceeded", "capacity_exceeded", "Ovix is busy. Try again shortly."},
                    MessageCase{"CapacityRateLimited", "capacity_rate_limited", "Ovix is busy. Try again shortly."},
                    MessageCase{"RateLimited", "rate_limited", "Too many requests. Try again shortly."},
                    MessageCase{"Busy", "busy", "Too many requests. Try again shortly."},
                    MessageCase{"NotConfigured", "not_configured", "The Kivo service address has not been configured."},
                    MessageCase{"Unavailable", "unavailable", "Kivo could not reach its service. Try again shortly."},
                    MessageCase{"CaseMatters", "Busy", "Kivo could not reach its service. Try again shortly."},
                    MessageCase{"Unknown", "teapot", "Kivo could not reach its service. Try again shortly."}),
    [](const auto& info) { return info.param.name; });
