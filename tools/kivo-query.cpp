// Drives the launcher's search model without a window: types one query into it, prints the rows
// and, when asked, runs one of them through the command runner. By default every service that
// would act on the machine is a recording stand-in, so nothing opens, sounds, locks or sleeps.
#include "ClipboardQuery.h"
#include "SettingsQuery.h"
#include "Kivo/App/AppModel.h"
#include "Kivo/App/LinuxBackends.h"
#include "Kivo/Shell/AssistantSetup.h"
#include "KivoCore/Assistant/AssistantConfiguration.h"
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/Memory/MemoryAccessibility.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/Memory/RecordingProcessLauncher.h"

#include <QCoreApplication>
#include <QTimer>

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kivo;

namespace {

// Printed to standard error whenever parse rejects the arguments, and main then exits with status
// 2; runtime failures later exit with 1 instead.
constexpr const char* usage =
    "usage: kivo-query \"text\" [--scope system|menus|files] [--run N] [--live]\n"
    "       kivo-query --clipboard FILE \"text\" [--run N]\n"
    "       kivo-query --settings PID [--select N] [--scroll N]\n"
    "                  [--defaults FILE] [--apps DIR]... [--folder DIR]...\n"
    "                  [--assistant URL [--assistant-ca FILE]] [--menus FILE.json]\n"
    "--clipboard FILE searches that clipboard history instead and prints its matches (index, id,\n"
    "kind, title) and the launcher's row; --run N pastes match N into a recording stand-in.\n"
    "Opening it prunes it as Kivo does, by the clipboard settings of --defaults.\n"
    "--folder DIR makes DIR a search folder of the Files scope and indexes it first.\n"
    "--scope searches that scope of the launcher (System, the default: apps, settings and system\n"
    "actions; Menus: the front app's menu commands; Files: the search folders).\n"
    "Prints one row per line: index, id, kind, title, detail, score, whether it can run.\n"
    "--assistant ranks through the service at URL, signed with the key and token files of\n"
    "$XDG_CONFIG_HOME/Kivo/; --assistant-ca trusts only that CA file instead of the system's.\n"
    "With --scope files, --assistant also turns on searching files with the assistant.\n"
    "--run N runs row N with recording stand-ins (nothing is started; a stand-in gsettings keeps\n"
    "the desktop's settings) and prints what reached them and what the launcher said of a failure;\n"
    "--live runs it on this machine instead. --defaults reads the settings from FILE and never\n"
    "writes it: scope switches, folders, usage counts and runs stay in memory.\n"
    "--settings reads the settings window of process PID through the accessibility bus as the\n"
    "settings guide does: its title, sections (id, title, selected, frame) and pane rows (id,\n"
    "title, hint, frame on screen); --select N selects section N and prints the new pane,\n"
    "--scroll N scrolls pane row N into view.\n"
    "--menus opens the launcher over an app whose menu bar FILE.json describes (its first menu\n"
    "is the app menu, which is never listed), in the Menus scope unless --scope says otherwise.\n";

// Longer than any assistant request may take, debounce included.
constexpr int assistantWaitMilliseconds = 20000;

// Work left running by a run (the capture pause, menu presses, Apple events) gets this long.
constexpr int settleMilliseconds = 400;

// Filled by parse in one pass: a settings PID selects the settings mode, a clipboard file the
// clipboard mode, and anything else the search mode, which needs the query text.
struct Options {
    std::string text;
    // Starts as the System scope; a --menus file moves it to the Menus scope unless a --scope
    // argument came before or after it.
    KivoPreferences::Scope scope = KivoPreferences::Scope::commands;
    std::optional<std::size_t> run;
    bool live = false;
    std::optional<std::filesystem::path> defaults;
    std::vector<std::filesystem::path> apps;
    std::vector<std::filesystem::path> folders;
    std::optional<std::string> assistant;
    std::optional<std::filesystem::path> assistantCA;
    std::optional<std::filesystem::path> menus;
    std::optional<std::filesystem::path> clipboard;
    std::optional<std::int32_t> settingsPID;
    std::optional<std::size_t> select;
    std::optional<std::size_t> scroll;
};

// A scope by the name the launcher shows, in lower case ("system", "menus", "files").
std::string scopeName(KivoPreferences::Scope scope) {
    std::string name(shownName(scope));
    // The cast to unsigned char keeps std::tolower defined for bytes above 127; a shown name of
    // "Files" becomes "files".
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Compares against each scope's lower-case name, so matching is case-sensitive: "files" finds the
// Files scope but "Files" gives nullopt, and parse then rejects the whole command line.
std::optional<KivoPreferences::Scope> scopeNamed(const std::string& name) {
    // The name the System scope had in this tool before, which scripts may still pass.
    if (name == "mac") return KivoPreferences::Scope::commands;
    for (const KivoPreferences::Scope scope : KivoPreferences::allScopes)
        if (scopeName(scope) == name) return scope;
    return std::nullopt;
}

// Walks the arguments once. A flag that needs a value matches only when another argument follows
// it, so a trailing "--run" falls through to the unknown-flag branch and fails. Only the first
// bare argument becomes the text; a second one fails.
std::optional<Options> parse(const std::vector<std::string>& arguments) {
    Options options;
    bool hasText = false;
    bool scopeGiven = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // Checked before each flag is matched, so reading arguments[++at] never goes past the end.
        const bool hasValue = at + 1 < arguments.size();
        if (argument == "--live") {
            options.live = true;
        } else if (argument == "--menus" && hasValue) {
            options.menus = arguments[++at];
            // Only an earlier --scope stops this; a later --scope still overwrites the scope, so
            // the order of the two flags does not matter.
            if (!scopeGiven) options.scope = KivoPreferences::Scope::menus;
        } else if (argument == "--scope" && hasValue) {
            scopeGiven = true;
            const std::optional<KivoPreferences::Scope> scope = scopeNamed(arguments[++at]);
            if (!scope) return std::nullopt;
            options.scope = *scope;
        } else if ((argument == "--run" || argument == "--select" || argument == "--scroll" ||
                    argument == "--settings") &&
                   hasValue) {
            const std::string& number = arguments[++at];
            std::size_t value = 0;
            // std::from_chars takes digits only: "-1" or " 3" give an error, "3x" stops early and
            // fails the end check, and a value too big for size_t reports out of range.
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
            if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
            if (argument == "--run") options.run = value;
            else if (argument == "--select") options.select = value;
            else if (argument == "--scroll") options.scroll = value;
            else options.settingsPID = static_cast<std::int32_t>(value);
        } else if (argument == "--clipboard" && hasValue) {
            options.clipboard = arguments[++at];
        } else if (argument == "--defaults" && hasValue) {
            options.defaults = arguments[++at];
        } else if (argument == "--apps" && hasValue) {
            options.apps.emplace_back(arguments[++at]);
        } else if (argument == "--folder" && hasValue) {
            // Made absolute against the working directory and normalised, so "./docs/../pics" run
            // from /home/u becomes /home/u/pics.
            options.folders.emplace_back(std::filesystem::absolute(arguments[++at]).lexically_normal());
        } else if (argument == "--assistant" && hasValue) {
            options.assistant = arguments[++at];
        } else if (argument == "--assistant-ca" && hasValue) {
            options.assistantCA = arguments[++at];
        } else if (argument.starts_with("--") || hasText) {
            return std::nullopt;
        } else {
            options.text = argument;
            hasText = true;
        }
    }
    // The settings mode accepts --select and --scroll but no text and no --run; the search-mode
    // options are parsed and then ignored.
    if (options.settingsPID) return hasText || options.run ? std::nullopt : std::optional(options);
    // Outside the settings mode, --select and --scroll are rejected, text is required (the
    // clipboard mode included), and --assistant-ca makes sense only with --assistant.
    if ((options.select || options.scroll) || !hasText || (options.assistantCA && !options.assistant)) return std::nullopt;
    return options;
}

// Passes every start on to another launcher and keeps the command lines, so a live run can
// show what it started just as the recording stand-in does.
class TracingLauncher final : public ProcessLauncher {
public:
    // Keeps a reference, so the wrapped launcher must outlive this object; main holds both for the
    // whole run.
    explicit TracingLauncher(ProcessLauncher& inner) : inner_(inner) {}

    // Returns a copy taken under the lock, so the caller can iterate it while launch keeps
    // appending.
    std::vector<std::string> started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    // Passed straight on and not recorded; only starts appear in started().
    bool terminate(std::int32_t pid) override { return inner_.terminate(pid); }

protected:
    // Records the command line before starting, so a start that then fails is still listed.
    // Arguments are joined with single spaces and no quoting, so an argument containing a space
    // cannot be told apart in the output.
    Result launch(const std::string& executable, const std::vector<std::string>& arguments,
                  const Environment& environment, ErrorOutput errorOutput,
                  TerminationHandler onTermination) override {
        std::string line = executable;
        for (const auto& argument : arguments) line += " " + argument;
        {
            std::lock_guard lock(mutex_);
            started_.push_back(std::move(line));
        }
        return inner_.start(executable, arguments, environment, errorOutput, std::move(onTermination));
    }

private:
    ProcessLauncher& inner_;
    mutable std::mutex mutex_;
    std::vector<std::string> started_;
};

// Picks the name by the level's numeric value, so 0 prints "debug" and 4 prints "fault".
std::string levelName(LogLevel level) {
    static constexpr const char* names[] = {"debug", "info", "notice", "error", "fault"};
    return names[static_cast<int>(level)];
}

// Takes the score of the first local hit whose command id matches the row, then adds the
// probability cut to four characters: 0.8734 becomes "0.873400" after std::to_string and then
// "0.87". Both present gives "score 12 p 0.87"; neither gives "-".
std::string score(const ResultRow& row, const std::vector<LocalHit>& hits) {
    std::string result;
    for (const auto& hit : hits)
        if (hit.command.id() == row.command.id()) {
            result = "score " + std::to_string(hit.score);
            break;
        }
    if (row.probability) {
        if (!result.empty()) result += " ";
        result += "p " + std::to_string(*row.probability).substr(0, 4);
    }
    return result.empty() ? "-" : result;
}

// Header lines start with "#"; each row is one tab-separated line. Its index comes from the same
// results().rows() list that --run N indexes into.
void printRows(const SearchModel& model) {
    std::cout << "# scope: " << scopeName(model.scope()) << "\n";
    std::cout << "# assistant: " << model.results().ovix().kind();
    if (!model.results().ovix().text().empty()) std::cout << " (" << model.results().ovix().text() << ")";
    std::cout << "\n";
    // The menu state is printed only in the Menus scope, where it decides whether any rows can
    // appear.
    if (model.scope() == KivoPreferences::Scope::menus) std::cout << "# menus: " << model.menus().menuState().kind() << "\n";
    for (const auto& [path, message] : model.files().fileFolderFailures())
        std::cout << "# folder failed: " << path << ": " << message << "\n";
    const auto rows = model.results().rows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ResultRow& row = rows[index];
        std::cout << index << "\t" << row.id() << "\t" << rawValue(row.command.kind()) << "\t" << row.command.title()
                  << "\t" << row.detail() << "\t" << score(row, model.results().localHits()) << "\t"
                  << (row.canRun() ? "runnable" : "not runnable") << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    // Created first, because the timers and signal connections below run on its event loop.
    QCoreApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::optional<Options> options = parse(arguments);
    if (!options) {
        std::cerr << usage;
        return 2;
    }
    // The settings mode returns here, before any launcher, backend or model is built.
    if (options->settingsPID) return runSettingsQuery(*options->settingsPID, options->select, options->scroll);

    // The inert stand-ins, and the machine's own launcher for --live; either way every start is listed.
    RecordingProcessLauncher recordingLauncher;
    // Kept in a unique_ptr for the whole of main, because the tracing launcher holds a reference
    // to it.
    std::unique_ptr<PosixProcessLauncher> posixLauncher;
    if (options->live) posixLauncher = std::make_unique<PosixProcessLauncher>();
    // The cast gives both branches of the conditional the same type, the base reference the
    // tracing launcher wraps.
    TracingLauncher launcher(options->live ? static_cast<ProcessLauncher&>(*posixLauncher) : recordingLauncher);

    // Shared with the backends, which log into it; its lines are printed only after a run has
    // settled.
    auto sink = std::make_shared<MemoryLogSink>();
    // The defaults file is read, never written: looking something up must not change the
    // user's settings (the scope switched to below, a folder indexed, a row run).
    LinuxBackends backends({.defaultsFile = options->defaults,
                            .readOnlyDefaults = true,
                            .logSink = sink,
                            .processLauncher = &launcher,
                            .inert = !options->live,
                            .caFile = options->assistantCA,
                            .clipboardReader = std::nullopt});
    // The clipboard mode returns here, so the --apps, --menus, --folder and --assistant options do
    // not apply to it.
    if (options->clipboard)
        return runClipboardQuery(application, backends, *options->clipboard, options->text, options->run);
    if (!options->apps.empty()) {
        // --apps replaces the default application folders rather than adding to them.
        backends.systemSources.applicationFolders.clear();
        for (const auto& folder : options->apps)
            backends.systemSources.applicationFolders.push_back(
                Url::fileURL(std::filesystem::absolute(folder).string(), true));
    }

    // Other apps' menus are the ones a file describes; none are read from the desktop.
    MemoryAccessibility otherApps;
    std::optional<RunningApplication> menuApp;
    if (options->menus) {
        std::ifstream file(*options->menus);
        std::stringstream text;
        text << file.rdbuf();
        // Checked after the read; a file that could not be opened is already in a failed state
        // here.
        if (!file) {
            std::cerr << "kivo-query: cannot read " << options->menus->string() << "\n";
            return 1;
        }
        try {
            // A malformed description throws std::invalid_argument, reported below with the file's
            // name and exit status 1.
            menuApp = otherApps.addApplication(text.str());
        } catch (const std::invalid_argument& error) {
            std::cerr << "kivo-query: " << options->menus->string() << ": " << error.what() << "\n";
            return 1;
        }
    }

    AppModel::Services services = backends.modelServices();
    // Points the Menus scope at the in-memory applications, the only place its menus can come
    // from.
    services.sources.otherApps = &otherApps;
    // Captured by reference in the factory below and set only if that factory runs and throws.
    std::optional<std::string> assistantProblem;
    if (options->assistant)
        services.search.makeAssistant = [&](const Logger&) -> std::shared_ptr<const AssistantClient> {
            try {
                return AssistantConfiguration::makeClient(*options->assistant,
                                                          AssistantSetup::settingsFolder(backends.userFolders),
                                                          backends.http, backends.clock);
            } catch (const std::exception& error) {
                assistantProblem = error.what();
                return nullptr;
            }
        };
    AppModel app(std::move(services));
    if (options->assistant) {
        // Called so that the factory runs now; a configuration problem then ends the tool before
        // any search, instead of leaving the search without an assistant.
        app.assistant();
        if (assistantProblem) {
            std::cerr << "kivo-query: the assistant cannot be used: " << *assistantProblem << "\n";
            return 1;
        }
    }
    if (options->assistant && options->scope == KivoPreferences::Scope::files)
        app.preferences().setSearchFilesWithOvix(true);
    SearchModel& model = app.search();
    // May be null; each use below checks it first.
    LinuxBackends::Recorded* recorded = backends.recorded.get();

    // A nonzero status overrides the event loop's return value at exit.
    int status = 0;
    // Prints the rows once the assistant has answered (or was not asked), then runs a row.
    const auto finish = [&] {
        printRows(model);
        if (!options->run) {
            application.quit();
            return;
        }
        const auto rows = model.results().rows();
        // The rows are read again here, so N counts rows in the same order printRows showed them.
        if (*options->run >= rows.size()) {
            std::cerr << "kivo-query: there is no row " << *options->run << "\n";
            status = 1;
            application.quit();
            return;
        }
        const ResultRow& row = rows[*options->run];
        // The stand-in opens only the apps it was told about.
        if (const auto* target = row.command.target().getIf<Command::Target::App>(); target && recorded)
            recorded->workspace.setOpenApplicationResult(target->url, Workspace::OpenedApplication{});
        std::cout << "# run " << *options->run << ": " << row.id() << (options->live ? " (live)" : " (stand-ins)")
                  << "\n";
        model.runs().run(row, false);
        // Read right after the call to catch a failure reported at once. The value is copied into
        // the timer below, so a later error is printed as "failed" only if it differs from this
        // one.
        const std::optional<std::string> notRun = model.feedback().runError();
        if (notRun) std::cout << "not run: " << *notRun << "\n";
        // The delay lets the work a run leaves behind report before anything is printed; the
        // program quits only after the printing.
        QTimer::singleShot(settleMilliseconds, &application, [&, notRun] {
            // What the launcher came back saying once the run failed.
            if (const auto& why = model.feedback().runError(); why && why != notRun) std::cout << "failed: " << *why << "\n";
            for (const auto& line : launcher.started()) std::cout << "launched: " << line << "\n";
            for (const auto& item : otherApps.pressed()) std::cout << "pressed: " << item << "\n";
            if (recorded) {
                for (const auto& call : recorded->workspace.openedApplications())
                    std::cout << "opened app: " << call.bundle.string() << "\n";
                for (const auto& url : recorded->workspace.opened()) std::cout << "opened: " << url.string() << "\n";
                for (const auto& files : recorded->workspace.revealed())
                    for (const auto& url : files) std::cout << "revealed: " << url.string() << "\n";
                for (const auto& tool : recorded->desktopTools.launches()) {
                    std::cout << "desktop tool: " << tool.executable;
                    for (const auto& argument : tool.arguments) std::cout << " " << argument;
                    std::cout << "\n";
                }
                if (recorded->screenLock.requests() > 0) std::cout << "screen lock requested\n";
                if (recorded->sound.beeps() > 0) std::cout << "beeps: " << recorded->sound.beeps() << "\n";
            }
            // Printed even when empty, so the output always shows whether anything was logged.
            const auto lines = sink->lines();
            if (lines.empty()) std::cout << "log: (no lines)\n";
            for (const auto& line : lines)
                std::cout << "log: " << levelName(line.level) << " [" << line.subsystem << "/" << line.category
                          << "] " << line.text << "\n";
            application.quit();
        });
    };
    // Waits for the Files scope's index and typing pause, then for the assistant.
    std::function<void()> whenTyped = [&] {
        if (model.files().isSearching() || model.files().isIndexingFiles()) {
            QTimer::singleShot(10, &application, whenTyped);
            return;
        }
        // When no assistant answer is pending, the rows are final and printed at once.
        if (!model.results().isWaitingForAnswer()) return finish();
        QObject::connect(&model.results(), &SearchResults::ovixChanged, &application, [&] {
            // Ignores the changes made while still waiting, and any change after the timeout has
            // already set status to 1.
            if (model.results().isWaitingForAnswer() || status != 0) return;
            // Disconnects after the first final state so finish runs once.
            QObject::disconnect(&model.results(), &SearchResults::ovixChanged, &application, nullptr);
            // The state changes before the rows that go with it: print once both are in.
            QTimer::singleShot(0, &application, finish);
        });
        // Also fires after a successful answer, but returns at once because the model is no longer
        // waiting.
        QTimer::singleShot(assistantWaitMilliseconds, &application, [&] {
            if (!model.results().isWaitingForAnswer()) return;
            std::cerr << "kivo-query: the assistant did not answer in time\n";
            status = 1;
            application.quit();
        });
    };
    // Switches scope only when it differs, then types the text and waits for the results.
    const auto query = [&] {
        if (model.scope() != options->scope) model.scopes().select(options->scope);
        model.setQuery(options->text);
        whenTyped();
    };
    // Runs once the model has reloaded. Search folders are added first so the Files scope indexes
    // them before the query; a rejected folder ends the tool with status 1.
    model.reload([&] {
        if (!options->folders.empty()) {
            std::vector<Url> urls;
            for (const auto& folder : options->folders) urls.push_back(Url::fileURL(folder.string(), true));
            try {
                model.files().acceptFolders(urls, std::nullopt);
            } catch (const std::exception& error) {
                std::cerr << "kivo-query: " << error.what() << "\n";
                status = 1;
                application.quit();
                return;
            }
        }
        // Without a described app, the query runs straight away.
        if (!menuApp) return query();
        // The launcher opens over the described app and reads its menus first.
        model.panelDidOpen(menuApp);
        // If the menus are ready at once, the query runs now; otherwise it waits for the state to
        // become Ready.
        if (model.menus().menuState().is<MenuState::Ready>()) return query();
        QObject::connect(&model.menus(), &MenusScope::menuStateChanged, &application, [&] {
            if (!model.menus().menuState().is<MenuState::Ready>()) return;
            // Disconnects on the first Ready state; the zero-delay timer runs the query after the
            // signal handler returns instead of from inside it.
            QObject::disconnect(&model.menus(), &MenusScope::menuStateChanged, &application, nullptr);
            QTimer::singleShot(0, &application, query);
        });
    });
    // Runs until one of the paths above calls quit.
    const int loop = application.exec();
    std::cout.flush();
    // A status set by a failure wins; otherwise the event loop's own result is returned.
    return status != 0 ? status : loop;
}
