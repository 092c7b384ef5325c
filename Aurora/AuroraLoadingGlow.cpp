/*
 * Drives one glow from a loading flag. Starting to load creates or reshows an AuroraGlowEffect.
 * Ending it hides the glow so its outro plays, and schedules removal of the effect after
 * removalDelay. Each start bumps a generation counter, and a scheduled removal goes ahead only if
 * no new start came since. Style and corner-radius changes are pushed to any live effect.
 */
#include "Aurora/AuroraLoadingGlow.h"


#include <QTimer>
#include <atomic>
#include <chrono>

namespace kivo {

namespace {

// Until the app names its clock, a glow made from QML stands still.
class StillClock final : public Clock {
public:
    TimePoint now() const override { return {}; }
    WallTime wallNow() const override { return {}; }
};

const Clock& stillClock() {
    static const StillClock clock;
    return clock;
}

std::atomic<const Clock*> defaultClock{nullptr};

} // namespace

void AuroraLoadingGlow::useDefaultClock(const Clock* clock) { defaultClock = clock; }

AuroraLoadingGlow::AuroraLoadingGlow(QObject* parent)
    : QObject(parent), clock_(defaultClock ? *defaultClock.load() : stillClock()), scheduler_(nullptr) {}

AuroraLoadingGlow::AuroraLoadingGlow(const Clock& clock, Scheduler& scheduler, QObject* parent)
    : QObject(parent), clock_(clock), scheduler_(&scheduler) {}

AuroraLoadingGlow::~AuroraLoadingGlow() {
    // Cancelling stops the scheduled removal from calling into this destroyed object; the QTimer
    // path needs no cancel, since this is its context object.
    if (scheduler_ && pending_) scheduler_->cancel(pending_);
}

AuroraGlow AuroraLoadingGlow::glow() const {
    return AuroraGlow(style_).cornerRadius(cornerRadius_).isVisible(isLoading_);
}

void AuroraLoadingGlow::setLoading(bool loading) {
    if (loading == isLoading_) return;
    isLoading_ = loading;
    emit isLoadingChanged();
    if (loading) {
        ++generation_;
        if (effect_) {
            effect_->setGlow(glow());
        } else {
            effect_ = new AuroraGlowEffect(clock_, glow(), AuroraBundle::main(), this);
            emit effectChanged();
            emit renderGlowChanged();
        }
        return;
    }
    if (!effect_) return;
    effect_->setGlow(glow());
    // Captured by value so the callback can tell whether loading restarted during the wait.
    // Example: loading ends at generation 3, restarts (now 4) and ends again; the first removal
    // sees 3 ≠ 4 and returns, and the second removes.
    const std::uint64_t generation = generation_;
    if (scheduler_) {
        pending_ = scheduler_->schedule(removalDelay, [this, generation] {
            pending_ = {};
            remove(generation);
        });
    } else {
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(removalDelay), this,
                           [this, generation] { remove(generation); });
    }
}

void AuroraLoadingGlow::remove(std::uint64_t generation) {
    // Loading that started again since keeps its glow; its own end schedules the removal.
    if (generation != generation_ || isLoading_ || !effect_) return;
    AuroraGlowEffect* gone = effect_;
    effect_ = nullptr;
    // The item goes first, then the effect it read.
    emit renderGlowChanged();
    emit effectChanged();
    // deleteLater defers destruction to the event loop, so handlers of the two signals above can
    // still read the effect.
    gone->deleteLater();
}

void AuroraLoadingGlow::setStyle(AuroraGlow::Style style) {
    if (style == style_) return;
    style_ = style;
    if (effect_) effect_->setGlow(glow());
    emit glowChanged();
}

QString AuroraLoadingGlow::styleName() const {
    const std::string_view name = rawValue(style_);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void AuroraLoadingGlow::setStyleName(const QString& name) {
    // An unknown name is ignored and leaves the style as it was.
    if (const auto style = fromRaw<AuroraGlow::Style>(name.toStdString())) setStyle(*style);
}

void AuroraLoadingGlow::setCornerRadius(double radius) {
    if (radius == cornerRadius_) return;
    cornerRadius_ = radius;
    if (effect_) effect_->setGlow(glow());
    emit glowChanged();
}

} // namespace kivo
