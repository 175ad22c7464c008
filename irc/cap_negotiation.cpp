/*
 * Negotiates IRC capabilities and, where the connection logs in, a SASL PLAIN login, as a state
 * machine driven by the server's lines and by time. The usual path is Listing, Requesting,
 * Authenticating when logging in, then Done. Nothing is sent from here: each step appends actions
 * for the caller to carry out, in their order. A missing capability is tolerated without a login,
 * while a login that can't go through ends the connection. asked() has to come before the server's
 * list, which is ignored in other phases, and check_patience() has to be called repeatedly for a
 * silent server to be noticed.
 */
#include "cap_negotiation.h"

#include "clock.h"
#include "line_handler.h"

#include <QCoreApplication>

using namespace line_action;

namespace {

const QString CRLF = QStringLiteral("\r\n");
// Only marked for translation here; shown() looks the text up when it is needed, under the same
// context name.
const char* const NO_SASL_TEXT = QT_TRANSLATE_NOOP(
    "CapNegotiation", "このサーバはアカウントのログイン (SASL) に対応していません。\n"
                      "アカウントのパスワードを空にして接続してください。");
const char* const LOGIN_FAILED_TEXT = QT_TRANSLATE_NOOP(
    "CapNegotiation",
    "アカウントにログインできませんでした。\nアカウントとパスワードを見直してください。");
// What the client makes use of; the server is asked for those of them it offers.
const QStringList USED = {QStringLiteral("echo-message"), QStringLiteral("message-tags"),
                          QStringLiteral("multi-prefix"), QStringLiteral("server-time")};
const QString SASL = QStringLiteral("sasl");

QString shown(const char* text)
{
    return QCoreApplication::translate("CapNegotiation", text);
}

// The program's text, then the server's words where it gave any.
QString with_server_words(const QString& text, const QString& server_said)
{
    return server_said.isEmpty() ? text : text + QStringLiteral("\n\n") + server_said;
}

// :srv 421 * CAP :Unknown command    /    :srv 410 * FOO :Invalid CAP command
bool refuses_cap(const IrcLine& line)
{
    // The first parameter is the client's nick or *, the second the command refused. A 451 or 421
    // about another command doesn't match and is left to the caller.
    return (line.command == u"421" || line.command == u"410" || line.command == u"451") &&
           middle_params(line).value(1).compare(u"CAP", Qt::CaseInsensitive) == 0;
}

// "sasl=PLAIN,EXTERNAL" names its mechanisms; a plain "sasl" leaves them unsaid.
bool offers_plain(const QSet<QString>& offered, const QString& mechanisms)
{
    return offered.contains(SASL) &&
           (mechanisms.isEmpty() ||
            mechanisms.split(u',').contains(QStringLiteral("PLAIN"), Qt::CaseInsensitive));
}

} // namespace

CapNegotiation::CapNegotiation(const Clock& clock) : m_clock(clock) {}

void CapNegotiation::reset()
{
    m_phase = Phase::Idle;
    m_offered.clear();
    m_sasl_mechanisms.clear();
    m_acknowledged.clear();
}

void CapNegotiation::asked()
{
    wait_from_now(Phase::Listing);
}

bool CapNegotiation::handle(const IrcLine& line, const LineContext& context, LineActions& actions)
{
    // Authenticating is left out: by then the server has answered CAP, so a welcome is no sign
    // that it lacks it.
    const bool waiting = m_phase == Phase::Listing || m_phase == Phase::Requesting;
    if (line.command == u"CAP") {
        cap_line(line, context, actions);
        return true;
    }
    // Whenever it comes, an error for CAP or CAP END is no refusal of our registration.
    if (refuses_cap(line)) {
        if (waiting)
            without_caps(server_text(line), context, actions);
        return true;
    }
    // The prefix takes 900 to 909, so numerics that sasl_line() doesn't act on, such as 900, are
    // consumed too. Outside this phase they go on to the caller.
    if (m_phase == Phase::Authenticating &&
        (line.command == u"AUTHENTICATE" || line.command.startsWith(u"90"))) {
        sasl_line(line, actions);
        return true;
    }
    // The welcome before any answer: the server registers without CAP. Where the login
    // needed it, the welcome goes no further.
    if (line.command == u"001" && waiting) {
        without_caps(QString(), context, actions);
        return context.logs_in;
    }
    return false;
}

void CapNegotiation::check_patience(const LineContext& context, LineActions& actions)
{
    const bool waiting = m_phase == Phase::Listing || m_phase == Phase::Requesting;
    if (!waiting || m_clock.elapsed_ms() - m_since_ms < PATIENCE_MS)
        return;
    // Without a login, CAP END lets a server that is holding the registration back go on with it.
    if (context.logs_in)
        fail(shown(NO_SASL_TEXT), actions);
    else
        finish(actions);
}

// :srv CAP * LS * :sasl=PLAIN server-time    /    :srv CAP me ACK :server-time
void CapNegotiation::cap_line(const IrcLine& line, const LineContext& context, LineActions& actions)
{
    // In "CAP * LS * :..." the values are *, LS and *: the third marks a list that continues in
    // another line. An answer that doesn't fit the phase is ignored.
    const QStringList p = middle_params(line);
    const QString sub = p.value(1).toUpper();
    if (sub == u"LS" && m_phase == Phase::Listing)
        offered(line.trailing, p.value(2) == u"*", context, actions);
    else if (sub == u"ACK" && m_phase == Phase::Requesting)
        acknowledged(line.trailing, context, actions);
    else if (sub == u"NAK" && m_phase == Phase::Requesting)
        refused(server_text(line), context, actions);
}

void CapNegotiation::offered(const QString& list, bool more, const LineContext& context,
                             LineActions& actions)
{
    for (const QString& token : list.split(u' ', Qt::SkipEmptyParts)) {
        // "sasl=PLAIN,EXTERNAL" splits at 4 into "sasl" and "PLAIN,EXTERNAL". Without a sign the
        // index is -1, and left(-1) gives the whole token.
        const qsizetype equals = token.indexOf(u'=');
        const QString name = token.left(equals);
        m_offered.insert(name);
        if (name == SASL)
            m_sasl_mechanisms = equals < 0 ? QString() : token.mid(equals + 1);
    }
    // Restarts the patience at each line of the list, so a long list isn't cut off while it keeps
    // coming.
    wait_from_now(Phase::Listing);
    if (more)
        return;
    // Judged only after the last line, since sasl may stand in any of them.
    if (context.logs_in && !offers_plain(m_offered, m_sasl_mechanisms)) {
        fail(shown(NO_SASL_TEXT), actions);
        return;
    }
    QStringList wanted;
    for (const QString& name : USED) {
        if (m_offered.contains(name))
            wanted.append(name);
    }
    // Kept out of USED so that it is requested only for a login; the check above has made sure it
    // is offered.
    if (context.logs_in)
        wanted.append(SASL);
    if (wanted.isEmpty()) {
        finish(actions);
        return;
    }
    actions.append(SendNow{"CAP REQ :" + wanted.join(u' ') + CRLF});
    wait_from_now(Phase::Requesting);
}

void CapNegotiation::acknowledged(const QString& list, const LineContext& context,
                                  LineActions& actions)
{
    for (const QString& name : list.split(u' ', Qt::SkipEmptyParts)) {
        // A leading minus marks a capability switched off, which must not count as acknowledged.
        if (!name.startsWith(u'-'))
            m_acknowledged.insert(name);
    }
    actions.append(CapsAcknowledged{m_acknowledged});
    if (!context.logs_in) {
        finish(actions);
    } else if (m_acknowledged.contains(SASL)) {
        // CAP END is held back until the login's result, as it would let the registration complete
        // without the account.
        actions.append(SendNow{QStringLiteral("AUTHENTICATE PLAIN") + CRLF});
        m_phase = Phase::Authenticating;
    } else {
        fail(shown(NO_SASL_TEXT), actions);
    }
}

// AUTHENTICATE +    /    :srv 903 me :SASL authentication successful
void CapNegotiation::sasl_line(const IrcLine& line, LineActions& actions)
{
    const QString& c = line.command;
    // A lone + asks for the credentials; they aren't kept here, so the action carries none. 907
    // means already logged in and counts as success like 903.
    if (c == u"AUTHENTICATE" && (line.middle.trimmed() == u"+" || line.trailing == u"+"))
        actions.append(SendSaslPlain{});
    else if (c == u"903" || c == u"907")
        finish(actions);
    else if (c == u"902" || c == u"904" || c == u"905" || c == u"906")
        fail(with_server_words(shown(LOGIN_FAILED_TEXT), server_text(line)), actions);
}

// The server turned the whole request down: it still waits for CAP END.
void CapNegotiation::refused(const QString& server_said, const LineContext& context,
                             LineActions& actions)
{
    if (context.logs_in)
        fail(with_server_words(shown(NO_SASL_TEXT), server_said), actions);
    else
        finish(actions);
}

// The server knows no CAP: there is nothing to end.
void CapNegotiation::without_caps(const QString& server_said, const LineContext& context,
                                  LineActions& actions)
{
    if (!context.logs_in) {
        m_phase = Phase::Done;
        return;
    }
    fail(with_server_words(shown(NO_SASL_TEXT), server_said), actions);
}

void CapNegotiation::finish(LineActions& actions)
{
    actions.append(SendNow{QStringLiteral("CAP END") + CRLF});
    // Done keeps late answers and check_patience() from ending the negotiation a second time.
    m_phase = Phase::Done;
}

// The connection stops with nothing more sent.
void CapNegotiation::fail(const QString& text, LineActions& actions)
{
    actions.append(LoseConnection{text});
    actions.append(DropArrival{});
    m_phase = Phase::Done;
}

void CapNegotiation::wait_from_now(Phase phase)
{
    m_phase = phase;
    m_since_ms = m_clock.elapsed_ms();
}
