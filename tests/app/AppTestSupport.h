#pragma once

#include <QApplication>

// One QApplication for the whole test executable, made on first use.
// Never destroyed: tearing Qt down among the other static objects at exit
// is not safe (the browser engine's shared drawing context, for one, is
// released then and needs Qt's thread data that is already gone).
inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "orvanta_app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}
