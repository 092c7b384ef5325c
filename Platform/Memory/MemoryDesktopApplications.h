#pragma once
// Desktop applications a test lists by hand.
#include "Platform/DesktopApplications.h"

namespace kivo {

class MemoryDesktopApplications final : public DesktopApplications {
public:
    explicit MemoryDesktopApplications(std::vector<DesktopApplication> applications)
        : applications_(std::move(applications)) {}
    std::vector<DesktopApplication> installed() const override { return applications_; }

private:
    std::vector<DesktopApplication> applications_;
};

} // namespace kivo
