/*
 * Ends the process on a broken invariant and creates the Qt application that text drawing needs.
 */
#include "fuzz_support.h"

#include "fuzz_target.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

void fuzz_failure(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

void ensure_gui_application()
{
    if (QGuiApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps using argc and argv, hence static storage.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}
