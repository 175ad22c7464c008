/*
 * Installs the program's own texts and, for Japanese, Qt's translation as well.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool install_qt_japanese(QCoreApplication& app)
{
    // Parented to app, which deletes it at the end; a failed load deletes it at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}

void install_translations(QCoreApplication& app, Language language)
{
    install_program_texts(app, language);
    if (language == Language::Japanese)
        install_qt_japanese(app);
}
