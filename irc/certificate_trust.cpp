/*
 * Decides whether a server's certificate is accepted, refused or put to the user, and words the
 * question and the warning that go with it. A fingerprint stored by remember() settles the matter
 * by itself; the problems found by the check count only while none is stored. Both texts show
 * fingerprints through the same split into two lines.
 */
#include "certificate_trust.h"

#include <QCoreApplication>

namespace {

const QString SECTION = QStringLiteral("trusted");

// The warning tells the user to look for a line starting with host, colon and port, so this form
// and its text must change together.
QString server_key(const QString& host, int port)
{
    return host + u':' + QString::number(port);
}

// In two halves, the first ending in its colon: a box would break the 95 characters anywhere.
QString in_two_lines(const QString& fingerprint)
{
    const QStringList pairs = fingerprint.split(u':');
    // A text without a colon, as an edited settings file may hold, is shown as it is.
    if (pairs.size() < 2)
        return fingerprint;
    // Rounds up, so an odd count puts the extra pair on the first line: 32 pairs split 16 and 16,
    // 3 pairs split 2 and 1.
    const qsizetype half = (pairs.size() + 1) / 2;
    return pairs.mid(0, half).join(u':') + QStringLiteral(":\n") + pairs.mid(half).join(u':');
}

} // namespace

CertificateTrust::CertificateTrust(const IniFile& settings)
    : m_store(settings.with_section(SECTION))
{
}

TrustVerdict CertificateTrust::verdict(const QString& host, int port, const QStringList& problems,
                                       const QString& fingerprint) const
{
    const QString known = trusted(host, port);
    // The problems are not looked at here: an expired certificate passes if its fingerprint
    // matches. The comparison is case-sensitive.
    if (!known.isEmpty())
        return known == fingerprint ? TrustVerdict::Accept : TrustVerdict::Refuse;
    return problems.isEmpty() ? TrustVerdict::Accept : TrustVerdict::Ask;
}

QString CertificateTrust::trusted(const QString& host, int port) const
{
    return m_store.ini_read(server_key(host, port), QString());
}

void CertificateTrust::remember(const QString& host, int port, const QString& fingerprint) const
{
    m_store.ini_write(server_key(host, port), fingerprint);
}

QString trust_question(const QString& host, int port, const QStringList& problems,
                       const QString& fingerprint)
{
    // One arg() call with all the texts fills the places in a single pass, so a "%1" inside the
    // host or a problem is not replaced in turn.
    return QCoreApplication::translate(
               "CertificateTrust",
               "サーバ %1:%2 の証明書を確認できませんでした。\n%3\n\n"
               "証明書の SHA-256 フィンガープリント:\n%4\n\n"
               "サーバの管理者が公開しているものと同じなら、信頼して接続できます。")
        .arg(host, QString::number(port), problems.join(u'\n'), in_two_lines(fingerprint));
}

QString changed_certificate_warning(const QString& host, int port, const QString& trusted,
                                    const QString& shown, const QString& settings_file)
{
    // The path on a line of its own, so that it can be read and copied whole.
    return QCoreApplication::translate(
               "CertificateTrust",
               "サーバ %1:%2 の証明書が、以前に信頼したものと違います。\n"
               "通信を横取りされているおそれがあるため、接続を中止しました。\n\n"
               "信頼した証明書の SHA-256 フィンガープリント:\n%3\n\n"
               "今回の証明書の SHA-256 フィンガープリント:\n%4\n\n"
               "信頼した証明書のフィンガープリントは、次の設定ファイルの [trusted] "
               "にある「%1:%2=」で始まる行に記録されています。\n%5\n\n"
               "サーバの管理者が証明書を取り替えたと確かめられたときだけ、"
               "その行を消してください。次の接続では、初めてのときと同じように"
               "証明書を確かめます。\n"
               "取り替えていないのに消すと、通信を盗み見られるおそれがあります。")
        .arg(host, QString::number(port), in_two_lines(trusted), in_two_lines(shown),
             settings_file);
}
