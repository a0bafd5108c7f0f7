/*
 * Connects the platform layer to Qt. Message box requests become modal QMessageBox dialogs, and
 * the message loop's wake-up posts a queued call on the Qt event loop that drains the pending
 * messages. InstallQtPlatform marks the calling thread as the UI thread and parents the pump
 * object to qApp, so it runs after the QApplication exists. UninstallQtPlatform removes the
 * wake-up and the presenter before it deletes the pump.
 */
#include "widgets/QtPlatform.h"

#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

namespace ui {
namespace {

class QtMessageBoxPresenter : public platform::MessageBoxPresenter {
public:
    platform::MessageBoxAnswer Present(const platform::MessageBoxRequest& request) override {
        // The box is parented to the active window; exec() blocks in a nested event loop until it
        // is answered.
        QMessageBox box(IconFor(request.icon), QString::fromStdString(request.caption),
                        QString::fromStdString(request.text), ButtonsFor(request.buttons),
                        QApplication::activeWindow());
        if (request.defaultButton) {
            box.setDefaultButton(ButtonFor(*request.defaultButton));
        }
        // exec() returns the standard button that was clicked, or another value when the box is
        // closed without one.
        return AnswerFor(static_cast<QMessageBox::StandardButton>(box.exec()), request.buttons);
    }

private:
    static QMessageBox::StandardButton ButtonFor(platform::MessageBoxAnswer answer) {
        switch (answer) {
        case platform::MessageBoxAnswer::Yes:
            return QMessageBox::Yes;
        case platform::MessageBoxAnswer::No:
            return QMessageBox::No;
        case platform::MessageBoxAnswer::Retry:
            return QMessageBox::Retry;
        case platform::MessageBoxAnswer::Cancel:
            return QMessageBox::Cancel;
        // Ok and any answer not listed map to Ok.
        default:
            return QMessageBox::Ok;
        }
    }

    static QMessageBox::Icon IconFor(platform::MessageBoxIcon icon) {
        switch (icon) {
        case platform::MessageBoxIcon::Information:
            return QMessageBox::Information;
        case platform::MessageBoxIcon::Warning:
            return QMessageBox::Warning;
        case platform::MessageBoxIcon::Error:
            return QMessageBox::Critical;
        case platform::MessageBoxIcon::Question:
            return QMessageBox::Question;
        // Any icon not listed shows no icon.
        default:
            return QMessageBox::NoIcon;
        }
    }

    static QMessageBox::StandardButtons ButtonsFor(platform::MessageBoxButtons buttons) {
        switch (buttons) {
        case platform::MessageBoxButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case platform::MessageBoxButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case platform::MessageBoxButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case platform::MessageBoxButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        // Ok and any set not listed give a box with only Ok.
        default:
            return QMessageBox::Ok;
        }
    }

    static platform::MessageBoxAnswer AnswerFor(QMessageBox::StandardButton button,
                                                platform::MessageBoxButtons buttons) {
        switch (button) {
        case QMessageBox::Ok:
            return platform::MessageBoxAnswer::Ok;
        case QMessageBox::Yes:
            return platform::MessageBoxAnswer::Yes;
        case QMessageBox::No:
            return platform::MessageBoxAnswer::No;
        case QMessageBox::Retry:
            return platform::MessageBoxAnswer::Retry;
        case QMessageBox::Cancel:
            return platform::MessageBoxAnswer::Cancel;
        // OkCancel, YesNoCancel and RetryCancel give Cancel; YesNo has no Cancel, so it gives No.
        default:
            // Closed by the window manager: the way out the box offers.
            return buttons == platform::MessageBoxButtons::Ok ? platform::MessageBoxAnswer::Ok
                   : buttons == platform::MessageBoxButtons::YesNo
                       ? platform::MessageBoxAnswer::No
                       : platform::MessageBoxAnswer::Cancel;
        }
    }
};

// Receives the queued drain calls; lives as long as the installation.
QPointer<QObject> g_pump;
// Set when a drain is queued and cleared when that drain starts, so a wake-up during draining
// queues another pass instead of being lost.
std::atomic<bool> g_drainQueued{false};

} // namespace

void InstallQtPlatform() {
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    loop.SetUiThread();
    g_pump = new QObject(qApp);
    // The lambda keeps its own guarded pointer, which becomes null once the pump is deleted.
    QPointer<QObject> pump = g_pump;
    loop.SetWakeUp([pump] {
        // One queued drain at a time, however many messages arrive meanwhile.
        if (g_drainQueued.exchange(true)) {
            return;
        }
        QMetaObject::invokeMethod(
            pump.data(),
            [] {
                // Cleared before draining, so a message posted while DrainPending runs queues a
                // fresh drain.
                g_drainQueued = false;
                platform::MessageLoop::Instance().DrainPending();
            },
            Qt::QueuedConnection);
    });
    platform::SetMessageBoxPresenter(std::make_shared<QtMessageBoxPresenter>());
}

void UninstallQtPlatform() {
    // The wake-up is removed first, so no drain can be queued against the pump while it is being
    // deleted.
    platform::MessageLoop::Instance().SetWakeUp({});
    platform::SetMessageBoxPresenter(nullptr);
    // Deleting the pump discards any drain still queued for it.
    delete g_pump.data();
    // Reset so that a later InstallQtPlatform can queue drains again.
    g_drainQueued = false;
}

} // namespace ui
