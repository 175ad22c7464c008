/*
 * Takes write access away through the permission bits, adds a read-only bind mount for root, and
 * undoes both on destruction.
 */
#include "read_only_folder.h"

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions READ_ONLY = QFile::ReadOwner | QFile::ExeOwner;
constexpr QFile::Permissions WRITABLE = READ_ONLY | QFile::WriteOwner;

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& folder) : m_folder(folder)
{
    const bool denied = QFile::setPermissions(m_folder, READ_ONLY);
    m_held = geteuid() == 0 ? denied && mount_read_only() : denied;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // The mount has to go first, as permissions cannot be changed through a read-only mount.
    // m_mounted stands for the bind alone, so a mount whose remount failed is detached too.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    QFile::setPermissions(m_folder, WRITABLE);
}

// A bind mount takes the read-only flag only on a remount.
bool ReadOnlyFolder::mount_read_only()
{
    const QByteArray path = QFile::encodeName(m_folder);
    m_mounted = ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0;
    return m_mounted && ::mount(nullptr, path.constData(), nullptr,
                                MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}
