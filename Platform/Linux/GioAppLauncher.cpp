#include "Platform/Linux/GioAppLauncher.h"

#include "Platform/Linux/GLibOwners.h"
#include "Platform/Linux/JournalStream.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kivo {

namespace {

// Closes a descriptor when the launch is over: the app has its own copies by then.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Runs in the app's process before its program starts.
void leadSessionOfItsOwn(gpointer) { setsid(); }

std::string desktopId(GDesktopAppInfo* info, const std::string& entryPath) {
    // GIO names entries found in the data folders; one elsewhere goes by its file's name.
    std::string id = g_app_info_get_id(G_APP_INFO(info)) ? g_app_info_get_id(G_APP_INFO(info))
                                                         : std::filesystem::path(entryPath).filename().string();
    if (id.ends_with(".desktop")) id.resize(id.size() - 8);
    return id;
}

} // namespace

GioAppLauncher::GioAppLauncher(Logger log, Started started, Adopt adopt)
    : log_(std::move(log)), started_(std::move(started)), adopt_(std::move(adopt)) {}

std::variant<std::int32_t, std::string> GioAppLauncher::launch(const std::string& entryPath,
                                                               ProcessLauncher::TerminationHandler ended) const {
    GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(entryPath.c_str()));
    if (!info) {
        const std::string why = unreadableEntry;
        log_.notice("%{public}s did not launch: %{public}s", std::filesystem::path(entryPath).filename().string(), why);
        return why;
    }
    const std::string id = desktopId(info.get(), entryPath);

    GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
    const Environment environment = ChildEnvironment::inherited();
    gchar** names = g_listenv();
    for (gchar** name = names; name && *name; ++name)
        if (!environment.contains(*name)) g_app_launch_context_unsetenv(context.get(), *name);
    g_strfreev(names);

    const Descriptor input{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
    const Descriptor output{JournalStream::open(id)};
    // Without G_SPAWN_DO_NOT_REAP_CHILD GIO starts the app through a process that ends at once,
    // so no one here has to wait for it; with it the app is our child, which the adopter reaps.
    // Either way the pid it reports is the app's.
    struct Launch {
        const Started& started;
        const std::string& id;
        std::int32_t pid = 0;
    } launch{started_, id};
    GError* raw = nullptr;
    const bool ok = g_desktop_app_info_launch_uris_as_manager_with_fds(
        info.get(), nullptr, context.get(),
        static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | (adopt_ ? G_SPAWN_DO_NOT_REAP_CHILD : 0)), leadSessionOfItsOwn,
        nullptr,
        [](GDesktopAppInfo*, GPid pid, gpointer data) {
            auto& launch = *static_cast<Launch*>(data);
            launch.pid = static_cast<std::int32_t>(pid);
            if (launch.started) launch.started(launch.pid, launch.id);
        },
        &launch, input.fd, output.fd, output.fd, &raw);
    const GErrorPtr error(raw);
    if (!ok) {
        const std::string why = error ? error->message : "GIO gave no reason";
        log_.notice("%{public}s did not launch: %{public}s", id, why);
        return why;
    }
    // An entry that D-Bus activates has no process of ours.
    if (adopt_ && launch.pid > 0) adopt_(launch.pid, std::move(ended));
    return launch.pid;
}

} // namespace kivo
