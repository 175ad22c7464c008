#pragma once

#include <QByteArray>
#include <QString>

// Makes an existing folder read-only for as long as the object lives. Permissions are enough
// for other users; root ignores them, so for root the folder is also bind-mounted read-only
// onto itself, which needs the right to mount.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether writes into the folder are refused now; tests skip when not.
    bool held() const { return m_held; }

private:
    bool mount_read_only();

    QString m_folder;
    bool m_mounted = false;
    bool m_held = false;
};
