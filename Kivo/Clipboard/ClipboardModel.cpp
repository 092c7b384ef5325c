// The controller's own work: putting the parts together, opening and closing the history, and
// the busy-guarded runner every edit goes through.
#include "Kivo/Clipboard/ClipboardModel.h"

namespace kivo {
namespace {

// Whether the field took a new value; an equal one changes nothing.
template <typename T>
bool storeIfNew(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

} // namespace

ClipboardModel::ClipboardModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), calls_(services_.storeThread, services_.main),
      list_({.host = *this,
             .store = calls_,
             .queryEdited =
                 [this] {
                     selecting_.stopNavigating();
                     selecting_.endRange();
                     uses_.dismissCleanPreview();
                 },
             .filterEdited = [this] { selecting_.endRange(); },
             .listed = [this](bool newText) { selecting_.setFocus(editing_.focusAfterListing(newText)); },
             .settled = [this] { preview_.load(); }}),
      usage_(calls_),
      recording_({.host = *this,
                  .store = calls_,
                  .settings = services_.settings,
                  .storeThread = services_.storeThread,
                  .main = services_.main,
                  .clock = services_.clock,
                  .openStore = services_.openStore,
                  .defaultFile = services_.defaultFile,
                  .makeMonitor = services_.makeMonitor,
                  .changeCount = services_.changeCount,
                  .opened =
                      [this](std::function<void()> done) {
                          list_.refresh();
                          usage_.update(std::move(done));
                          reading_.start();
                      },
                  .recorded =
                      [this] {
                          list_.refresh();
                          usage_.update();
                          reading_.start();
                      },
                  .pruned =
                      [this] {
                          list_.refresh();
                          usage_.update();
                      },
                  .log = services_.log}),
      selecting_({.entries = list_.entries()}),
      reading_({.store = calls_,
                .executor = services_.executor,
                .settings = services_.settings,
                .recognize = services_.recognizeText,
                .updateUsage = [this](std::function<void()> then) { usage_.update(std::move(then)); },
                .refresh =
                    [this] {
                        // Only an open history shows the new text.
                        if (isOpen_) list_.refresh();
                    }}),
      quickLook_({.host = *this,
                  .store = calls_,
                  .executor = services_.executor,
                  .fileExists = services_.fileExists,
                  .temporaryRoot = services_.temporaryRoot}),
      transfer_({.host = *this,
                 .store = calls_,
                 .executor = services_.executor,
                 .dragSource = *this,
                 .fileExists = services_.fileExists,
                 .temporaryRoot = services_.temporaryRoot,
                 .chooseExportLocation = services_.chooseExportLocation,
                 .performDrag = services_.performDrag,
                 .dragReadTimeout = services_.dragReadTimeout}),
      preview_({.host = *this,
                .store = calls_,
                .executor = services_.executor,
                .settings = services_.settings,
                .quickLook = quickLook_}),
      renaming_({.host = *this, .store = calls_, .focus = [this](const Uuid& id) { selecting_.setFocus(id); }}),
      editing_({.host = *this,
                .store = calls_,
                .clock = services_.clock,
                .selection = selecting_,
                .preview = preview_,
                .rebaseMonitor = [this] { recording_.rebase(); }}),
      uses_({.host = *this,
             .store = calls_,
             .selection = selecting_,
             .settings = services_.settings,
             .executor = services_.executor,
             .main = services_.main,
             .scheduler = services_.scheduler,
             .copy = services_.copy,
             .fileExists = services_.fileExists,
             .pastes = [this] { return mode_ == Mode::paste; },
             .target = [this] { return target_; },
             .isBusy = [this] { return isBusy_; }}),
      moves_({.selection = selecting_, .renaming = renaming_, .uses = uses_, .preview = preview_}),
      actions_({.host = *this,
                .uses = uses_,
                .editing = editing_,
                .renaming = renaming_,
                .moves = moves_,
                .quickLook = quickLook_,
                .transfer = transfer_,
                .isBusy = [this] { return isBusy_; }}),
      keys_(*this, services_.settings) {}

ClipboardModel::~ClipboardModel() { list_.cancel(); }

void ClipboardModel::setStatus(std::optional<std::string> status) {
    if (storeIfNew(status_, std::move(status))) emit statusChanged();
}

void ClipboardModel::perform(Edit edit) {
    // Dropped, not queued: the user asks again once the first one is done.
    if (isBusy_ || !calls_.isOpen()) return;
    if (storeIfNew(isBusy_, true)) emit isBusyChanged();
    std::weak_ptr<bool> alive = calls_.alive();
    edit([this, alive](std::exception_ptr error) {
        if (alive.expired()) return;
        if (error) {
            setStatus(ClipboardModelStore::messageOf(error));
            if (storeIfNew(isBusy_, false)) emit isBusyChanged();
            return;
        }
        list_.refresh();
        usage_.update([this] {
            if (storeIfNew(isBusy_, false)) emit isBusyChanged();
        });
    });
}

void ClipboardModel::open(Mode mode, std::optional<RunningApplication> target) {
    if (storeIfNew(mode_, mode)) emit modeChanged();
    target_ = std::move(target);
    isOpen_ = true;
    ++focusToken_;
    emit focusTokenChanged();
    list_.setQuery("");
    list_.setFilter(ClipboardFilter::all);
    list_.rewind();
    selecting_.reset();
    uses_.dismissCleanPreview();
    setStatus(recording_.captureStatus());
    recording_.recheckWritable();
    preview_.clear();
    transfer_.removeDragFiles();
    uses_.dropCopied();
    list_.refresh();
}

void ClipboardModel::close() {
    // The notice about the history file was on screen while the history was open: it is not repeated.
    if (isOpen_) recording_.noticeShown();
    isOpen_ = false;
    list_.cancel();
    preview_.stop();
    quickLook_.close();
    quickLook_.removeFiles();
    uses_.dropCopied();
    renaming_.end();
}

void ClipboardModel::stop() {
    recording_.stopMonitor();
    reading_.stop();
    close();
    transfer_.removeDragFiles();
}

} // namespace kivo
