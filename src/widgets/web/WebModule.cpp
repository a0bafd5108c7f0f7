// The browser module "orvanta-web.so": what web::CreateHtmlView loads the
// first time a window asks for a browser.

#include "widgets/web/HtmlCtrl.h"

#include <QQuickWindow>
#include <QtGlobal>

extern "C" Q_DECL_EXPORT CHtmlView* OrvantaCreateHtmlView(QWidget* parent) {
    // The engine's pages draw through Qt Quick over OpenGL (or Vulkan, when
    // the user chose it); a program linked with the engine sets this before
    // the application starts, and no Quick window exists before the first
    // browser.
    static const bool prepared = [] {
        const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
        if (api != QSGRendererInterface::OpenGLRhi && api != QSGRendererInterface::Vulkan) {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
        }
        return true;
    }();
    (void)prepared;
    return web::CreateHtmlCtrl(parent);
}
