#pragma once
// A login item held in memory: the status is whatever the test sets, and a change can be made
// to fail, leaving a chosen status behind.
#include "Platform/LoginItemService.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace kivo {

class MemoryLoginItemService final : public LoginItemService {
public:
    explicit MemoryLoginItemService(LoginItemStatus status = LoginItemStatus::notRegistered) : status_(status) {}

    LoginItemStatus status() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }
    void registerItem() override { change(LoginItemStatus::enabled, registerCalls); }
    void unregisterItem() override { change(LoginItemStatus::notRegistered, unregisterCalls); }
    void openSystemSettingsLoginItems() override { ++settingsOpened; }

    void setStatus(LoginItemStatus status) {
        std::lock_guard lock(mutex_);
        status_ = status;
    }
    // The next change throws this message and leaves `statusAfter` (else the status as it was).
    void failNext(std::string message, std::optional<LoginItemStatus> statusAfter = std::nullopt) {
        std::lock_guard lock(mutex_);
        failure_ = std::move(message);
        statusAfterFailure_ = statusAfter;
    }

    std::atomic<int> registerCalls = 0;
    std::atomic<int> unregisterCalls = 0;
    std::atomic<int> settingsOpened = 0;

private:
    void change(LoginItemStatus to, std::atomic<int>& calls) {
        ++calls;
        std::lock_guard lock(mutex_);
        if (failure_) {
            const std::string message = *std::exchange(failure_, std::nullopt);
            if (statusAfterFailure_) status_ = *statusAfterFailure_;
            throw LoginItemError(message);
        }
        status_ = to;
    }

    mutable std::mutex mutex_;
    LoginItemStatus status_;
    std::optional<std::string> failure_;
    std::optional<LoginItemStatus> statusAfterFailure_;
};

} // namespace kivo
