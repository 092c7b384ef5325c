#pragma once
// The detail pane and the footer of the clipboard view, as values for QML, and the footer's
// clickable hints.
#include "Kivo/ClipboardView/ClipboardFooter.h"
#include "Kivo/ClipboardView/ClipboardViewServices.h"
#include "Kivo/ClipboardView/ClipboardViewValues.h"

#include <QObject>
#include <string_view>

namespace kivo {

class ClipboardViewPanes final : public QObject {
    Q_OBJECT
    Q_PROPERTY(kivo::ClipboardPane detail READ detail NOTIFY detailChanged)
    Q_PROPERTY(kivo::ClipboardFooterBarState footer READ footer NOTIFY footerChanged)

public:
    explicit ClipboardViewPanes(const ClipboardViewServices& services, QObject* parent = nullptr);

    ClipboardPane detail() const;
    ClipboardFooter::State footerState() const;
    ClipboardFooterBarState footer() const;
    // The footer status's symbol; empty for a status of text alone.
    static std::string_view statusSymbol(ClipboardFooter::StatusKind kind);
    Q_INVOKABLE void runHint(int command);

signals:
    void detailChanged();
    void footerChanged();

private:
    const ClipboardViewServices& services_;
};

} // namespace kivo
