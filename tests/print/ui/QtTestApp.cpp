// One QApplication for the whole test program (offscreen unless the caller
// chose a platform), with the platform layer's messages delivered from its
// event loop. Never destroyed: tearing Qt down among the other static
// objects at exit is not safe.

#include "widgets/QtPlatform.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "orvanta_print_ui_tests";
        static char* argv[] = {name, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
        ui::InstallQtPlatform();
    }
};

[[maybe_unused]] const ::testing::Environment* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

} // namespace
