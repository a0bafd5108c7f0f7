#pragma once

// The widget tests' setting: one offscreen QApplication, the Qt side of the
// platform layer (so the workers' posted messages reach the dialogs inside
// exec()), and message boxes answered from a script.

#include "platform/MessageBox.h"
#include "widgets/QtPlatform.h"

#include "WidgetTestSupport.h"

#include <QTimer>

#include <memory>

struct BatchUi {
    std::shared_ptr<platform::ScriptedMessageBoxes> boxes =
        std::make_shared<platform::ScriptedMessageBoxes>();

    BatchUi() {
        TestApplication();
        ui::InstallQtPlatform();
        platform::SetMessageBoxPresenter(boxes);
    }
    ~BatchUi() { ui::UninstallQtPlatform(); }

    // Runs the dialog modally and does `step` once its event loop runs.
    template <class Dialog, class Step> static int Exec(Dialog& dialog, Step step) {
        QTimer::singleShot(0, &dialog, step);
        return dialog.exec();
    }
};
