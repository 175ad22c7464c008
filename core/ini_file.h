#pragma once

#include <QByteArrayList>
#include <QList>
#include <QString>

#include <utility>

// The settings file "settei.ini" in one folder, section "settei", read and written the
// way Windows profile functions do (code page 932, CR LF lines, keys without case). A UTF-8
// byte-order mark some editors put first is skipped.
class IniFile
{
public:
    explicit IniFile(const QString& folder);

    // Another section of the same file, read and written alike.
    IniFile with_section(const QString& section) const;
    // The file's whole path, to tell the user where a setting is kept.
    const QString& path() const { return m_path; }

    // The value under key, or default_value when the file, section or key is missing.
    QString ini_read(const QString& key, const QString& default_value) const;
    // Stores value under key; a failed write is ignored. A line break in either (CR LF, CR or
    // LF) is stored as one TAB, which reads back as CR LF: no caller can add a line.
    void ini_write(const QString& key, const QString& value) const;
    // Stores every value under its key with one read and one write of the file.
    void ini_write_all(const QList<std::pair<QString, QString>>& values) const;
    // The file is there but no ordinary file or larger than any settings file: it is neither
    // read nor written, and the defaults are used.
    bool refused() const;

private:
    void put(QByteArrayList& lines, const QString& key, const QString& value) const;

    QString m_path;
    QString m_section;
};
