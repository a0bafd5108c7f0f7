#include "widgets/HtmlView.h"

#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/ThreadChecks.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <string>
#include <vector>

// QtGui's own, exported but left out of its public headers: the OpenGL
// context that every context made after it shares its resources with.
QOpenGLContext* qt_gl_global_share_context();
void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace web {
namespace {

HtmlViewFactory g_factory = nullptr;

// The engine draws through contexts that share with one global context. A
// program linked with the engine has it made while the application starts;
// the module makes it here, before the engine is loaded, as the engine
// itself would have done.
void ShareGraphicsContext() {
    if (qt_gl_global_share_context() != nullptr) {
        return;
    }
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Where the module is: beside the program (the build tree), or in the
// installation's lib/orvanta/.
std::vector<std::string> ModuleCandidates() {
    const std::string program = platform::ProgramDirectory();
    if (program.empty()) {
        return {};
    }
    return {program + kModuleName, program + "../lib/orvanta/" + kModuleName};
}

// Loads the module once and keeps it: the engine cannot be unloaded.
HtmlViewFactory ModuleFactory(std::string& error) {
    static HtmlViewFactory factory = nullptr;
    static std::string loadError;
    static bool tried = false;
    if (!tried) {
        tried = true;
        loadError = "the browser module " + std::string(kModuleName) + " is not installed";
        ShareGraphicsContext();
        for (const std::string& path : ModuleCandidates()) {
            if (!platform::PathExists(path)) {
                continue;
            }
            auto* library = new QLibrary(QString::fromStdString(path));
            // A symbol the program lacks is an error now, not a crash later.
            library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
            factory = reinterpret_cast<HtmlViewFactory>(library->resolve(kModuleFactory));
            if (factory != nullptr) {
                break;
            }
            loadError = library->errorString().toStdString();
            delete library;
        }
    }
    error = factory == nullptr ? loadError : std::string();
    return factory;
}

} // namespace

void PrepareProcess() {
    if (platform::RunsAsRoot() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

CHtmlView* CreateHtmlView(QWidget* parent, std::string* error) {
    ORVANTA_ASSERT_UI_THREAD();
    std::string why;
    const HtmlViewFactory factory = g_factory != nullptr ? g_factory : ModuleFactory(why);
    if (error != nullptr) {
        *error = why;
    }
    return factory != nullptr ? factory(parent) : nullptr;
}

void SetHtmlViewFactory(HtmlViewFactory factory) {
    g_factory = factory;
}

} // namespace web
