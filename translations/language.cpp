/*
 * Reduces the locale variables to one of two languages and installs the matching texts; the choice
 * takes its values as arguments, apart from the environment.
 */
#include "language.h"

#include <QCoreApplication>
#include <QTranslator>

Language language_for(const QByteArray& lc_all, const QByteArray& lc_messages,
                      const QByteArray& lang)
{
    const QByteArray& locale = !lc_all.isEmpty()        ? lc_all
                               : !lc_messages.isEmpty() ? lc_messages
                                                        : lang;
    // language[_territory][.codeset][@modifier]
    qsizetype end = 0;
    // For "en_GB" end stops at 2; without a separator it reaches size(), which first() still
    // accepts.
    while (end < locale.size() && QByteArrayView("_.@").indexOf(locale.at(end)) < 0)
        ++end;
    return locale.first(end) == "en" ? Language::English : Language::Japanese;
}

Language user_language()
{
    return language_for(qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG"));
}

QString english_texts()
{
    return QStringLiteral(":/i18n/tekurichat_en.qm");
}

bool install_program_texts(QCoreApplication& app, Language language)
{
    if (language == Language::Japanese)
        return true;
    // The application owns it, since installTranslator() does not take ownership.
    auto* translator = new QTranslator(&app);
    if (!translator->load(english_texts())) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}
