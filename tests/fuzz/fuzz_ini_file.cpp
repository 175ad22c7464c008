// Reads the settings from a settei.ini holding any bytes, then writes every key and reads
// it back: whatever the file held, the written values must come back.

#include "fuzz_support.h"
#include "fuzz_target.h"

#include "cp932.h"
#include "ini_file.h"
#include "memory_budget.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const QStringList KEYS = {"SERVER", "PORT", "NICK", "CHANNEL", "SAVE", "BETWEEN", "TLS"};
// Trusted certificates are kept by server and port, the key holding what the user typed.
const QString TRUSTED_KEY = QStringLiteral("irc.example.net:6697");
const QString FINGERPRINT = QStringLiteral("AB:CD:EF:01");
// What the reader's buffer can hold.
constexpr qsizetype VALUE_LIMIT = 259;

void check_read(const IniFile& ini, const QString& key)
{
    const QString value = ini.ini_read(key, QStringLiteral("default"));
    FUZZ_CHECK(!value.contains(QChar(0)));
    // Each CR LF came from one TAB byte.
    const qsizetype breaks = value.count(QStringLiteral("\r\n"));
    FUZZ_CHECK(cp932::encode(value).size() - breaks <= VALUE_LIMIT);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    QFile file(folder.filePath("settei.ini"));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();

    const IniFile ini(folder.path());
    const IniFile trusted = ini.with_section(QStringLiteral("trusted"));
    for (const QString& key : KEYS)
        check_read(ini, key);
    check_read(trusted, TRUSTED_KEY);
    // A file past the cap is never read or replaced.
    const bool refused = qsizetype(size) > memory_budget::SETTINGS_FILE;
    FUZZ_CHECK(ini.refused() == refused);
    QList<std::pair<QString, QString>> values;
    for (const QString& key : KEYS)
        values.append({key, key.toLower() + QStringLiteral(" 値")});
    ini.ini_write_all(values);
    trusted.ini_write(TRUSTED_KEY, FINGERPRINT);
    for (const auto& [key, value] : values)
        FUZZ_CHECK(ini.ini_read(key, QString()) == (refused ? QString() : value));
    FUZZ_CHECK(trusted.ini_read(TRUSTED_KEY, QString()) == (refused ? QString() : FINGERPRINT));
    return 0;
}
