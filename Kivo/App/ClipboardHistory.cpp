/*
 * Builds the preferences, settings and model in member order, and stops the model before the store
 * thread behind it is destroyed.
 */
#include "Kivo/App/ClipboardHistory.h"

#include "Kivo/App/Composition.h"

namespace kivo {

ClipboardHistory::ClipboardHistory(Services services)
    : services_(std::move(services)), preferences_(services_.defaults), settings_(preferences_),
      model_(std::make_unique<ClipboardModel>(Composition::clipboard(services_, preferences_, settings_, storeThread_))) {}

ClipboardHistory::~ClipboardHistory() { model_->stop(); }

} // namespace kivo
