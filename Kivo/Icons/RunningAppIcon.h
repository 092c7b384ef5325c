#pragma once
// The icon of a running app as the desktop shows it: the icon of its desktop entry, found by the
// app's id and then its name the way installed apps are listed, else its program file's icon.
#include "Platform/Qt/IconProvider.h"
#include "Platform/RunningApplication.h"

#include <QIcon>
#include <optional>

namespace kivo {

struct RunningAppIcon {
    RunningAppIcon() = delete;

    // None when neither an entry nor the program gives an icon.
    static std::optional<QIcon> of(IconProvider& provider, const RunningApplication& app);
};

} // namespace kivo
