#pragma once
// The history's presenter over a test model, in UTC and US English, and its QML frame, with the
// app's image providers, loaded into a shown window of the panel's size.
#include "Kivo/ClipboardView/ClipboardImageProviders.h"
#include "Kivo/ClipboardView/ClipboardView.h"
#include "Kivo/Launcher/QmlTypes.h"
#include "Platform/Memory/MemoryUserDefaults.h"
#include "Platform/Qt/Memory/MemoryIconProvider.h"
#include "tests/Kivo/Clipboard/ClipboardModelHarness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <memory>

namespace kivo::test {

inline std::unique_ptr<ClipboardView> makeClipboardView(ModelHarness& harness, ClipboardPreferences& preferences,
                                                        ClipboardIcons& icons) {
    return std::make_unique<ClipboardView>(ClipboardView::Services{
        .model = *harness.model,
        .preferences = preferences,
        .icons = icons,
        .now = [&harness] { return harness.clock.wallNow(); },
        .calendar = [] { return *Calendar::withTimeZone("UTC"); },
        .locale = [] { return Locale("en_US"); },
    });
}

// What a test's view is made of: the test model, preferences in memory and icons without a theme.
struct ClipboardViewParts {
    ModelHarness harness;
    MemoryUserDefaults defaults;
    ClipboardPreferences preferences{defaults};
    MemoryIconProvider iconProvider;
    ClipboardIcons icons{iconProvider};
    std::unique_ptr<ClipboardView> view;
};

struct ClipboardViewWindow {
    // Fails the test when the frame does not load: call it inside ASSERT_NO_FATAL_FAILURE.
    void load(ClipboardView& view, ClipboardModel& model, ClipboardIcons& icons) {
        registerQmlTypes();
        addClipboardImageProviders(engine, model, &icons);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Kivo/qml/ClipboardView.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        made.reset(component.createWithInitialProperties({{"view", QVariant::fromValue<QObject*>(&view)}}));
        ASSERT_TRUE(made) << component.errorString().toStdString();
        window.resize(760, 540);
        frame = qobject_cast<QQuickItem*>(made.get());
        frame->setParentItem(window.contentItem());
        frame->setSize(QSizeF(760, 540));
        window.show();
    }

    QQmlEngine engine;
    std::unique_ptr<QObject> made;
    QQuickWindow window;
    QQuickItem* frame = nullptr;
};

} // namespace kivo::test
