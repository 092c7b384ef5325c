#pragma once
// The clipboard history's frame as the view draws it: which content state shows, the header's
// field, prompt and trailing item, the empty and onboarding texts, the field's own keys and when
// the field takes focus back. The list and the panes below it are parts of their own.
#include "Kivo/ClipboardView/ClipboardFieldKeys.h"
#include "Kivo/ClipboardView/ClipboardFilterSwitcher.h"
#include "Kivo/ClipboardView/ClipboardFrame.h"
#include "Kivo/ClipboardView/ClipboardViewList.h"
#include "Kivo/ClipboardView/ClipboardViewPanes.h"
#include "Kivo/ClipboardView/ClipboardViewServices.h"
#include "Kivo/ClipboardView/ClipboardViewValues.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

namespace kivo {

class ClipboardView final : public QObject {
    Q_OBJECT
    Q_PROPERTY(kivo::ClipboardFilterSwitcher* switcher READ switcherObject CONSTANT)
    Q_PROPERTY(kivo::ClipboardViewList* list READ list CONSTANT)
    Q_PROPERTY(kivo::ClipboardViewPanes* panes READ panes CONSTANT)
    Q_PROPERTY(kivo::ClipboardViewLook look READ look CONSTANT)
    Q_PROPERTY(kivo::ClipboardFrameShows::Content content READ shownContent NOTIFY stateChanged)
    Q_PROPERTY(kivo::ClipboardFrameShows::Trailing trailing READ shownTrailing NOTIFY stateChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(bool isRenaming READ isRenaming NOTIFY isRenamingChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY stateChanged)
    Q_PROPERTY(QString fieldText READ fieldText WRITE setFieldText NOTIFY fieldTextChanged)
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY stateChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY stateChanged)
    Q_PROPERTY(QString emptyDetail READ emptyDetail NOTIFY stateChanged)
    // The line above the content (ClipboardFrame::notice); empty text when there is none.
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY stateChanged)
    Q_PROPERTY(QString noticeSymbol READ noticeSymbol NOTIFY stateChanged)
    Q_PROPERTY(bool noticeOffersTurnOn READ noticeOffersTurnOn NOTIFY stateChanged)
    Q_PROPERTY(bool noticeWarns READ noticeWarns NOTIFY stateChanged)
    // The store failed to open: the footer offers the clipboard settings.
    Q_PROPERTY(bool offersSettings READ offersSettings NOTIFY stateChanged)

public:
    using Services = ClipboardViewServices;

    explicit ClipboardView(Services services, QObject* parent = nullptr);
    ~ClipboardView() override;

    ClipboardFrame::State frameState() const;
    ClipboardFrame::Content content() const { return ClipboardFrame::content(frameState()); }
    ClipboardFrame::Trailing trailing() const { return ClipboardFrame::trailing(frameState()); }
    // The block the content area shows while loading or with an empty list.
    ClipboardFrame::EmptyState emptyState() const;
    ClipboardFilterSwitcher& switcher() { return switcher_; }
    ClipboardFilterSwitcher* switcherObject() { return &switcher_; }
    ClipboardViewList* list() { return list_.get(); }
    ClipboardViewPanes* panes() { return panes_.get(); }
    static ClipboardViewLook look() { return {}; }

    ClipboardFrameShows::Content shownContent() const;
    ClipboardFrameShows::Trailing shownTrailing() const;
    bool isBusy() const { return services_.model.isBusy(); }
    bool isRenaming() const { return services_.model.renaming().isRenaming(); }
    QString prompt() const;
    QString fieldText() const;
    void setFieldText(const QString& text);
    QString emptySymbol() const { return QString::fromStdString(emptyState().symbol); }
    QString emptyTitle() const { return QString::fromStdString(emptyState().title); }
    QString emptyDetail() const { return QString::fromStdString(emptyState().detail); }
    bool offersSettings() const;
    std::optional<ClipboardFrame::Notice> notice() const { return ClipboardFrame::notice(frameState()); }
    QString noticeText() const;
    QString noticeSymbol() const;
    bool noticeOffersTurnOn() const;
    bool noticeWarns() const;

    // A key press that the controller's own key handling passed on; true when handled.
    bool handleFieldKey(const KeyEvent& event);
    Q_INVOKABLE bool fieldKey(int key, int modifiers, const QString& text, bool isAutoRepeat);
    // The onboarding's buttons; the notice's turns recording on too.
    Q_INVOKABLE void turnOn();
    Q_INVOKABLE void openSettings();

    // The last step of Escape: closes the panel.
    std::function<void()> onClose = [] {};

signals:
    void stateChanged();
    void fieldTextChanged();
    // The search field should take the keyboard focus, once it exists (the view yields first).
    void focusRequested();
    void isBusyChanged();
    void isRenamingChanged();

private:
    class ModelTarget;

    Services services_;
    ClipboardFilterSwitcher switcher_;
    std::unique_ptr<ClipboardFieldKeys::Target> keyTarget_;
    // Made once the frame's own connections stand, so that the model's signals reach the frame first.
    std::unique_ptr<ClipboardViewList> list_;
    std::unique_ptr<ClipboardViewPanes> panes_;
};

} // namespace kivo
