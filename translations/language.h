#pragma once

#include <QByteArray>
#include <QString>

class QCoreApplication;

// The languages the program speaks. Its texts are written in Japanese; English comes from the
// built-in translation.
enum class Language
{
    Japanese,
    English,
};

// The language for a messages locale chosen as POSIX does: LC_ALL, else LC_MESSAGES, else LANG,
// the first one set and not empty. English for "en" and its territories ("en_US.UTF-8",
// "en_GB", "en@…"); Japanese for every other locale, "C" and none included.
Language language_for(const QByteArray& lc_all, const QByteArray& lc_messages,
                      const QByteArray& lang);

// The language of this process's environment.
Language user_language();

// The compiled English texts, built into the program.
QString english_texts();

// Makes the program's texts show in language: nothing to do for Japanese, the source texts.
// False when the translation cannot be loaded, and the texts stay Japanese.
bool install_program_texts(QCoreApplication& app, Language language);
