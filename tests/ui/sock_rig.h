#pragma once

// A connection window over fakes for the window tests.

#include "chat_session.h"
#include "cp932.h"
#include "fake_socket.h"
#include "frm_sock.h"
#include "manual_clock.h"
#include "memory_vault.h"
#include "mod_main.h"
#include "password_keeper.h"
#include "scripted_pump.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace sock_rig {

const QString TITLE = QStringLiteral("テクリチャット接続画面　バージョン" TEKURICHAT_VERSION);
const QString NICK_MESSAGE =
    QStringLiteral("ニックネームを入力してください。\n（半角英数字で、先頭に数字は不可）");
const QString CHANNEL_MESSAGE = QStringLiteral("チャンネルを入力してください。\n（半角英数字で）");
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");

// The connection window with its warnings recorded, and shown modally only when asked.
class RecordingSock : public frmSock
{
public:
    using frmSock::frmSock;
    void show_warning(const QString& text) override
    {
        warnings.append(text);
        if (real_boxes)
            frmSock::show_warning(text);
    }
    QStringList warnings;
    bool real_boxes = false;
};

// A connection window over a session on fakes, with its settings file in a temporary folder,
// and its passwords in memory or in the keyring given.
struct SockRig
{
    explicit SockRig(const QByteArray& settings = {}, PasswordVault* keyring = nullptr)
        : keeper(keyring ? *keyring : memory)
    {
        startup(state, [] {});
        pump.set_fallback([this] { socket.complete_send(); });
        if (!settings.isNull()) {
            QFile file(settings_path());
            if (file.open(QIODevice::WriteOnly))
                file.write(settings);
        }
        session = std::make_unique<ChatSession>(state, socket, clock, pump,
                                                FilePlaces{folder.path(), folder.path()});
        sock = std::make_unique<RecordingSock>(*session, keeper);
        session->set_connection_view(*sock);
    }

    QString settings_path() const { return folder.filePath(QStringLiteral("settei.ini")); }
    QStringList settings_lines() const
    {
        QFile file(settings_path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return cp932::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    void tick() { QMetaObject::invokeMethod(sock->Timer1, "timeout", Qt::DirectConnection); }
    // Shown with the nickname "me", connected, NICK and USER sent: the server's welcome is next.
    void register_as_me()
    {
        sock->txtNick->setText(QStringLiteral("me"));
        sock->show();
        sock->Command1->click();
        socket.accept();
        tick();
        tick();
    }

    QTemporaryDir folder;
    QStringList journal;
    FakeSocket socket{journal};
    ManualClock clock;
    ScriptedPump pump;
    ModMain state;
    MemoryVault memory;
    PasswordKeeper keeper;
    std::unique_ptr<ChatSession> session;
    std::unique_ptr<RecordingSock> sock;
};

// The states enable_change sets, in its order, then chkSave.
inline QList<bool> input_states(const frmSock& sock)
{
    return {sock.Command1->isEnabled(),
            sock.txtChannel->isEnabled(),
            sock.txtNick->isEnabled(),
            sock.txtPort->isEnabled(),
            sock.txtServer->isEnabled(),
            sock.cmbBetween->isEnabled(),
            sock.chkTLS->isEnabled(),
            sock.chkSave->isEnabled(),
            sock.txtServerPassword->isEnabled(),
            sock.txtAccount->isEnabled(),
            sock.txtAccountPassword->isEnabled()};
}

const QList<bool> ALL_ENABLED{true, true, true, true, true, true, true, true, true, true, true};
const QList<bool> CONNECTING{false, false, false, false, false, false,
                             false, true,  false, false, false};

} // namespace sock_rig
