// Reads the settings from a settei.ini holding any bytes, then writes every key and reads
// it back: whatever the file held, the written values must come back.

#include "fuzz_support.h"
#include "fuzz_target.h"

#include "cp932.h"
#include "ini_file.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

const QStringList KEYS = {"SERVER", "PORT", "NICK", "CHANNEL", "SAVE", "BETWEEN"};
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
    for (const QString& key : KEYS)
        check_read(ini, key);
    for (const QString& key : KEYS)
        ini.ini_write(key, key.toLower() + QStringLiteral(" 値"));
    for (const QString& key : KEYS)
        FUZZ_CHECK(ini.ini_read(key, QString()) == key.toLower() + QStringLiteral(" 値"));
    return 0;
}
