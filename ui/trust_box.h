#pragma once

#include <memory>

class QMessageBox;
class QString;
class QWidget;

// The box asking whether to trust a server's certificate: the question as plain text, a
// button to trust the certificate and connect, and a cancel button that Enter and Esc press.
std::unique_ptr<QMessageBox> make_trust_box(QWidget* parent, const QString& title,
                                            const QString& question);
// Shows the box; true when the certificate is to be trusted.
bool ask_trust(QWidget* parent, const QString& title, const QString& question);
// The box asking whether to send a password unencrypted, as the trust box with a button to
// send it; true when it is to be sent.
bool ask_clear_password(QWidget* parent, const QString& title, const QString& question);
