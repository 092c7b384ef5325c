#include "Kivo/Settings/LaunchAtLogin.h"

#include <QPointer>

namespace kivo {

LaunchAtLogin::LaunchAtLogin(Services services, QObject* parent)
    : QObject(parent), services_(services), status_(services_.service.status()) {}

std::string LaunchAtLogin::detail() const {
    if (!isAvailable()) return std::string(unavailableDetail);
    if (errorMessage_) return *errorMessage_;
    if (status_ == Status::requiresApproval) return std::string(approvalDetail);
    return std::string(readyDetail);
}

void LaunchAtLogin::setEnabled(bool enabled, std::function<void()> done) {
    if (!done) done = [] {};
    if (!isAvailable() || isUpdating_) return done();
    setErrorMessage(std::nullopt);
    refreshStatus();
    // Switched off by the user outside Kivo: only the user can switch it back on there.
    if (enabled && status_ == Status::requiresApproval) {
        services_.service.openSystemSettingsLoginItems();
        return done();
    }
    if (enabled == (status_ == Status::enabled)) return done();
    setUpdating(true);
    done_ = std::move(done);
    if (enabled) {
        try {
            services_.service.registerItem();
            finish(std::nullopt);
        } catch (const LoginItemError& error) {
            finish(error.message());
        }
        return;
    }
    QPointer<LaunchAtLogin> self(this);
    LoginItemService& service = services_.service;
    MainQueue& main = services_.main;
    services_.executor.run(TaskPriority::userInitiated, [self, &service, &main](std::stop_token) {
        std::optional<std::string> failure;
        try {
            service.unregisterItem();
        } catch (const LoginItemError& error) {
            failure = error.message();
        }
        main.post([self, failure] {
            if (self) self->finish(failure);
        });
    });
}

void LaunchAtLogin::finish(std::optional<std::string> failure) {
    if (failure) {
        refreshStatus();
        if (status_ != Status::requiresApproval) setErrorMessage(std::string(failurePrefix) + *failure);
    }
    refreshStatus();
    setUpdating(false);
    if (auto done = std::exchange(done_, {})) done();
}

void LaunchAtLogin::refreshStatus() { setStatus(services_.service.status()); }

void LaunchAtLogin::setStatus(Status status) {
    if (status == status_) return;
    const std::string before = detail();
    status_ = status;
    emit statusChanged();
    if (detail() != before) emit detailChanged();
}

void LaunchAtLogin::setUpdating(bool updating) {
    if (updating == isUpdating_) return;
    isUpdating_ = updating;
    emit isUpdatingChanged();
}

void LaunchAtLogin::setErrorMessage(std::optional<std::string> message) {
    if (message == errorMessage_) return;
    const std::string before = detail();
    errorMessage_ = std::move(message);
    if (detail() != before) emit detailChanged();
}

} // namespace kivo
