/*
 * Builds the program's objects, runs the Qt event loop, then stores the choices and restores the
 * pointer speed. The session and both windows are created inside the startup callback, and the
 * session then gets the windows as its views.
 */
#include "after_first_paint.h"
#include "chat_session.h"
#include "event_pump.h"
#include "file_places.h"
#include "frm_main.h"
#include "frm_sock.h"
#include "keep_at_end.h"
#include "keyring_vault.h"
#include "mod_main.h"
#include "password_keeper.h"
#include "program_icon.h"
#include "qt_translations.h"
#include "tcp_line_socket.h"
#include "x11_pointer_speed.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(program_icon());
    install_translations(app, user_language());
    const FilePlaces places = file_places(QCoreApplication::applicationDirPath());
    SystemClock clock;
    QtEventPump pump;
    TcpLineSocket socket;
    X11PointerSpeed pointer_speed;
    KeyringVault keyring;
    PasswordKeeper keeper(keyring);
    // Declared outside the callback so they outlive it. Destruction runs in reverse, so the
    // windows go before the session they were given.
    std::unique_ptr<ChatSession> session;
    std::unique_ptr<frmSock> sock;
    std::unique_ptr<FrmMain> main_window;

    startup(modMain(), [&] {
        session = std::make_unique<ChatSession>(modMain(), socket, clock, pump, places);
        sock = std::make_unique<frmSock>(*session, keeper);
        main_window = std::make_unique<FrmMain>(modMain(), *session, *sock, pointer_speed,
                                                [&] { sock->close(); });
        // Set only now because the windows' constructors need the session to exist first.
        session->set_connection_view(*sock);
        session->set_channel_view(*main_window);
        sock->show();
        // The SQLite driver and the history file wait until the window is on the screen.
        after_first_paint(*sock, [&] { session->open_history(); });
    });
    const int code = app.exec();
    // The event loop has ended, but both windows still exist, so their places and menus can be
    // read.
    keep_for_next_run(session->settings(), *sock, *main_window);
    main_window->restore_pointer_speed();
    return code;
}
