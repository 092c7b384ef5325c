#pragma once
// The applications of the desktop entries in the XDG data folders, as this session lists them.
#include "Platform/DesktopApplications.h"
#include "Platform/Linux/DesktopEntries.h"

namespace kivo {

class XdgDesktopApplications final : public DesktopApplications {
public:
    XdgDesktopApplications(DesktopEntries entries, DesktopEntries::Session session)
        : entries_(std::move(entries)), session_(std::move(session)) {}

    // The folders, desktop and language of the environment at this moment.
    static XdgDesktopApplications fromEnvironment() {
        return {DesktopEntries(DesktopEntries::Locations::fromEnvironment()),
                DesktopEntries::Session::fromEnvironment()};
    }

    std::vector<DesktopApplication> installed() const override { return entries_.applications(session_); }

private:
    DesktopEntries entries_;
    DesktopEntries::Session session_;
};

} // namespace kivo
