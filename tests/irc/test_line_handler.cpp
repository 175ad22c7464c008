/*
 * Checks which actions LineHandler answers to a server's line. The handler returns its actions as
 * a list and the tests compare the list whole, so order counts and an empty list means that the
 * line is passed over. Stage, nickname, channel and JOIN echo come in with each call, while the
 * roster, the awaited names answer and the capability negotiation live on in the handler from line
 * to line. Most rows therefore get a fresh handler, and the tests of that state feed several lines
 * to one.
 */
#include "line_handler.h"
#include "manual_clock.h"

#include <QTest>

using namespace line_action;

namespace line_action {

// std::visit needs an overload for each alternative of LineAction, so a new kind of action doesn't
// compile here until it has its text.
struct Describe
{
    QString operator()(const SendNow& a) const { return "SendNow " + a.line; }
    QString operator()(const Log& a) const { return "Log " + a.text; }
    QString operator()(const Deliver& a) const
    {
        // The time is shown only when the action has a valid one: a message with a time tag reads
        // "Deliver bob !DRAW at 2027-01-01T12:00:00.000Z", one without ends after the text.
        return "Deliver " + a.nick + u' ' + a.text +
               (a.sent_at.isValid() ? " at " + a.sent_at.toString(Qt::ISODateWithMs) : "");
    }
    QString operator()(const RenameSender& a) const
    {
        return "RenameSender " + a.old_nick + " -> " + a.new_nick;
    }
    QString operator()(const ShowStatus& a) const { return "ShowStatus " + a.text; }
    QString operator()(const ShowMemberCount&) const { return "ShowMemberCount"; }
    QString operator()(const ShowRoster&) const { return "ShowRoster"; }
    QString operator()(const Registered&) const { return "Registered"; }
    QString operator()(const LearnOwnPrefix& a) const { return "LearnOwnPrefix " + a.prefix; }
    QString operator()(const LoseConnection& a) const
    {
        // Both flags are spelled out, since two losses may have the same reason and differ only in
        // what may follow them.
        return "LoseConnection " + a.reason + (a.ask_for_nick ? " (nick asked for)" : "") +
               (a.mendable ? " (mendable)" : "");
    }
    QString operator()(const OwnNickChanged& a) const { return "OwnNickChanged " + a.nick; }
    QString operator()(const NotSent& a) const { return "NotSent " + a.status; }
    QString operator()(const DropArrival&) const { return "DropArrival"; }
    QString operator()(const CapsAcknowledged& a) const
    {
        // Sorted, so that equal sets read alike whatever order the container yields.
        QStringList caps(a.caps.begin(), a.caps.end());
        caps.sort();
        return "CapsAcknowledged " + caps.join(u' ');
    }
    QString operator()(const SendSaslPlain&) const { return "SendSaslPlain"; }
};

// Found by QCOMPARE for a failing list of actions.
char* toString(const LineAction& action)
{
    // The function is found through the namespace of the action types, which is why it stands in
    // line_action and not in the unnamed namespace.
    return QTest::toString(std::visit(Describe{}, action));
}

} // namespace line_action

// Test columns hold their values by meta type, so both types have to be declared before addColumn
// and QFETCH use them.
Q_DECLARE_METATYPE(Stage)
Q_DECLARE_METATYPE(LineActions)

namespace {

const QString NAMES = QStringLiteral("NAMES #tekuri_free\r\n");
// The same request as an action, for the tests that only ask whether it is among the answers.
const LineAction ASK_NAMES = SendNow{NAMES};
// In front of the server's own words, which are the middle and the trailing put together: "me "
// and "You are banned from this server".
const QString REFUSED = QStringLiteral("IRC接続エラーです。\n");
const QString FLOODED = QStringLiteral("データを大量に送りすぎたので切断されました。");
const QString DISCONNECTED = QStringLiteral("サーバから切断されました: ");
const QString NICK_IN_USE = QStringLiteral(
    "そのニックネームはいま使われています。\n別のニックネームを入力してください。\n\n");
const QString NICK_UNUSABLE = QStringLiteral(
    "そのニックネームはこのサーバでは使えません。\n別のニックネームを入力してください。\n\n");
// The 09:30 here and in the status rows is the time of a ManualClock that nobody has advanced.
const QString NOT_SENT = QStringLiteral("09:30 送信できませんでした: ");
const QString NO_SASL =
    QStringLiteral("このサーバはアカウントのログイン (SASL) に対応していません。\n"
                   "アカウントのパスワードを空にして接続してください。");
const QString LOGIN_FAILED = QStringLiteral(
    "アカウントにログインできませんでした。\nアカウントとパスワードを見直してください。\n\n");
const LineAction CAP_END = SendNow{"CAP END\r\n"};

// The server closing on us, which connecting again may mend.
LineAction dropped(const QString& reason)
{
    // The second value asks for another nickname, the third marks the loss as mendable. A
    // LoseConnection written with its reason alone has neither.
    return LoseConnection{reason, false, true};
}

// A handler on its own, with the own nick "me" in the channel "#tekuri_free".
struct HandlerRig
{
    LineActions handle(const QString& line, Stage stage = Stage::InChannel, bool echoed = true)
    {
        // Stage, echo, nickname and channel are handed over afresh each time; of earlier lines
        // only what the handler itself keeps can matter.
        return handler.handle(
            cut_line(line), {stage, echoed, QStringLiteral("me"), QStringLiteral("#tekuri_free")});
    }

    // The handler is built from the clock and the list, and members are built in the order they
    // are declared, so it has to stay last.
    ManualClock clock;
    SharedMap<int> member_list;
    LineHandler handler{member_list, clock};
};

// In the channel the server has echoed our JOIN unless a row says otherwise.
void row(const char* name, Stage stage, const char* line, const LineActions& actions,
         bool join_echoed = true)
{
    // The values go in by the order of the columns in actions_data. The line is read as UTF-8
    // because some rows have Japanese nicknames.
    QTest::newRow(name) << stage << join_echoed << QString::fromUtf8(line) << actions;
}

// In these stages a line is logged before anything else is done about it. A refusal then ends with
// DropArrival after LoseConnection.
void registration_rows()
{
    row("stage 1: a notice is logged", Stage::Connecting, ":srv.test NOTICE * :*** Looking up",
        {Log{"srv.test NOTICE *  *** Looking up"}});
    // The log text is prefix, command, middle and trailing with a blank between each. Here prefix
    // and middle are empty, which leaves one blank in front of PING and two behind it.
    row("stage 1: PING answered and logged", Stage::Connecting, "PING :4711",
        {Log{" PING  4711"}, SendNow{"PONG 4711\r\n"}});
    // Without a trailing the token is taken from the middle.
    row("stage 1: PING with its token in the middle", Stage::Connecting, "PING 12345",
        {Log{" PING 12345 "}, SendNow{"PONG 12345\r\n"}});
    // The middle ends in a blank of its own, so "* me " and the trailing join into "* me Nickname
    // already in use". The true asks the user for another nickname.
    row("stage 2: 433 asks for another nickname", Stage::NickSent,
        ":srv 433 * me :Nickname already in use",
        {Log{"srv 433 * me  Nickname already in use"},
         LoseConnection{NICK_IN_USE + "* me Nickname already in use", true}, DropArrival{}});
    row("stage 2: 432 asks for another nickname", Stage::NickSent,
        ":srv 432 * me- :Erroneous nickname",
        {Log{"srv 432 * me-  Erroneous nickname"},
         LoseConnection{NICK_UNUSABLE + "* me- Erroneous nickname", true}, DropArrival{}});
    // A ban isn't cured by another nickname or by trying again, so neither flag is set.
    row("stage 2: 465 refuses registration", Stage::NickSent,
        ":srv 465 me :You are banned from this server",
        {Log{"srv 465 me  You are banned from this server"},
         LoseConnection{REFUSED + "me You are banned from this server"}, DropArrival{}});
    // ERROR means that the server hangs up, and unlike the numeric refusals this loss is marked as
    // mendable.
    row("stage 3: ERROR refuses registration with its reason", Stage::WaitingForMotdEnd,
        "ERROR :Closing connection",
        {Log{" ERROR  Closing connection"}, dropped(DISCONNECTED + "Closing connection"),
         DropArrival{}});
    row("stage 3: any other 4xx refuses registration", Stage::WaitingForMotdEnd,
        ":srv 451 me :You have not registered",
        {Log{"srv 451 me  You have not registered"},
         LoseConnection{REFUSED + "me You have not registered"}, DropArrival{}});
    row("stage 3: 376 ends registration", Stage::WaitingForMotdEnd,
        ":srv 376 me :End of MOTD command", {Log{"srv 376 me  End of MOTD command"}, Registered{}});
    row("stage 3: 422 ends registration", Stage::WaitingForMotdEnd,
        ":srv 422 me :MOTD File is missing",
        {Log{"srv 422 me  MOTD File is missing"}, Registered{}});
    row("stage 3: the welcome is only logged", Stage::WaitingForMotdEnd, ":srv 001 me :Welcome",
        {Log{"srv 001 me  Welcome"}});
    // The middle names CAP, so the error is about the capability request and not about the
    // registration, which goes on.
    row("stage 1: 421 for CAP is no refusal", Stage::Connecting, ":srv 421 * CAP :Unknown command",
        {Log{"srv 421 * CAP  Unknown command"}});
    // The same numeric as in the refusal above; only the CAP in the middle, where that row has
    // "me", tells them apart.
    row("stage 3: 451 for CAP END is no refusal", Stage::WaitingForMotdEnd,
        ":srv 451 * CAP :You have not registered", {Log{"srv 451 * CAP  You have not registered"}});
    // This handler was never told that capabilities were asked for, so the ACK isn't taken as an
    // answer.
    row("stage 3: a CAP line out of turn is only logged", Stage::WaitingForMotdEnd,
        ":srv CAP * ACK :server-time", {Log{"srv CAP * ACK  server-time"}});
    row("stage 4: PING answered and logged", Stage::Registered, "PING :tok",
        {Log{" PING  tok"}, SendNow{"PONG tok\r\n"}});
    // The nickname was accepted with the registration, so the numeric that stops stage 2 is only
    // logged now.
    row("stage 4: 433 no longer refuses", Stage::Registered, ":srv 433 * me :In use",
        {Log{"srv 433 * me  In use"}});
    row("stage 4: ERROR loses the connection", Stage::Registered,
        "ERROR :Closing Link: me[127.0.0.1] (Banned)",
        {Log{" ERROR  Closing Link: me[127.0.0.1] (Banned)"},
         dropped(DISCONNECTED + "Closing Link: me[127.0.0.1] (Banned)"), DropArrival{}});
}

// From JoinSent on lines are no longer logged. The rows ending in false are those where the server
// has not yet echoed our JOIN, so that an error about the channel can still mean a refused JOIN.
void join_sent_rows()
{
    row("stage 5: 474 refuses the JOIN", Stage::JoinSent,
        ":srv 474 me #tekuri_free :Cannot join channel (+b)",
        {LoseConnection{REFUSED + "me #tekuri_free Cannot join channel (+b)"}, DropArrival{}},
        false);
    row("stage 5: an error naming no channel is no refusal", Stage::JoinSent,
        ":srv 409 me :No origin specified", {}, false);
    // The line names our channel as the refusal does, but 332 is not an error numeric.
    row("stage 5: the topic is no refusal", Stage::JoinSent, ":srv 332 me #tekuri_free :Draw!", {});
    row("stage 5: PING answered, names asked", Stage::JoinSent, "PING :42",
        {SendNow{"PONG 42\r\n"}, SendNow{NAMES}});
    // The echo shows how the server sees us, and the whole prefix is passed on. At this stage it
    // is not announced as somebody coming in.
    row("stage 5: own JOIN echo gives the prefix", Stage::JoinSent,
        ":me!~me@127.0.0.1 JOIN :#tekuri_free", {LearnOwnPrefix{"me!~me@127.0.0.1"}});
    // Nicknames are compared without regard to letter case, and the channel may stand in the
    // middle as well as in the trailing. The prefix is kept as the server wrote it.
    row("stage 5: own JOIN echo in other letter case", Stage::JoinSent,
        ":ME!me@a.long.host JOIN #tekuri_free", {LearnOwnPrefix{"ME!me@a.long.host"}});
    row("stage 5: someone else's JOIN is not announced yet", Stage::JoinSent,
        ":mel!~m@h JOIN :#tekuri_free", {});
    row("stage 5: a channel message is not delivered yet", Stage::JoinSent,
        ":bob!b@h PRIVMSG #tekuri_free :early", {});
    row("stage 5: the names answering our JOIN", Stage::JoinSent,
        ":srv 353 me = #tekuri_free :@me bob", {ShowMemberCount{}});
    // The JOIN counts as echoed in this row, and no DropArrival follows, other than in the stages
    // before.
    row("stage 5: ERROR loses the connection, the arrival goes on", Stage::JoinSent,
        "ERROR :Closing Link", {dropped(DISCONNECTED + "Closing Link")});
}

void channel_message_rows()
{
    // Only the first colon after the command separates; further colons, bars and blanks belong to
    // the message and reach the receiver unchanged.
    row("channel message, whole trailing", Stage::InChannel,
        ":bob!~bob@10.0.0.1 PRIVMSG #tekuri_free :0a1b:2c|x y", {Deliver{"bob", "0a1b:2c|x y"}});
    row("channel name in other letter case", Stage::InChannel,
        ":bob!b@h PRIVMSG #TEKURI_Free :!DRAW", {Deliver{"bob", "!DRAW"}});
    // A server as sender has no nickname, but its message is still delivered.
    row("prefix without bang gives empty nick", Stage::InChannel,
        ":irc.test PRIVMSG #tekuri_free :hi", {Deliver{"", "hi"}});
    row("private message to the own nickname", Stage::InChannel, ":eve!e@h PRIVMSG me :0a1b", {});
    row("message to another channel", Stage::InChannel, ":eve!e@h PRIVMSG #tekuri_other :0a1b", {});
    // The whole name is compared, since a match on the beginning would let in "#tekuri_freex".
    row("channel name with a longer tail", Stage::InChannel, ":eve!e@h PRIVMSG #tekuri_freex :0a1b",
        {});
}

// The server's time tag goes with the message; anything but a UTC time counts as none.
void server_time_rows()
{
    // Both ways of writing the tag, with and without milliseconds, have to give this same moment.
    const QDateTime noon(QDate(2027, 1, 1), QTime(12, 0), Qt::UTC);
    row("time tag with milliseconds", Stage::InChannel,
        "@time=2027-01-01T12:00:00.000Z :bob!b@h PRIVMSG #tekuri_free :!DRAW",
        {Deliver{"bob", "!DRAW", noon}});
    row("time tag among others, without milliseconds", Stage::InChannel,
        "@msgid=x1;time=2027-01-01T12:00:00Z;+draft/y=z :bob!b@h PRIVMSG #tekuri_free :!DRAW",
        {Deliver{"bob", "!DRAW", noon}});
    row("time tag on a message to another channel", Stage::InChannel,
        "@time=2027-01-01T12:00:00.000Z :bob!b@h PRIVMSG #tekuri_x :!DRAW", {});
    // Without the Z the zone would be a guess. The message is delivered all the same, with no
    // time, just as if it had no tag.
    row("time tag without its zone", Stage::InChannel,
        "@time=2027-01-01T12:00:00.000 :bob!b@h PRIVMSG #tekuri_free :!DRAW",
        {Deliver{"bob", "!DRAW"}});
    row("time tag of no date", Stage::InChannel,
        "@time=2027-13-45T12:00:00.000Z :bob!b@h PRIVMSG #tekuri_free :!DRAW",
        {Deliver{"bob", "!DRAW"}});
    // The value is unescaped to "yesterday Z", so it has the final Z of a UTC time and still has
    // to be turned down as a date.
    row("time tag of words", Stage::InChannel,
        "@time=yesterday\\sZ :bob!b@h PRIVMSG #tekuri_free :!DRAW", {Deliver{"bob", "!DRAW"}});
    row("empty time tag", Stage::InChannel, "@time= :bob!b@h PRIVMSG #tekuri_free :!DRAW",
        {Deliver{"bob", "!DRAW"}});
}

void channel_rows()
{
    // The line tells only who came, so the full list is asked for again. Each row has a new
    // handler with no answer pending, or the request would be left out.
    row("someone joins", Stage::InChannel, ":bob!b@h JOIN :#tekuri_free",
        {ShowStatus{"09:30 bob が入室しました"}, SendNow{NAMES}});
    row("someone parts", Stage::InChannel, ":bob!b@h PART #tekuri_free :bye",
        {ShowStatus{"09:30 bob が退室しました"}, SendNow{NAMES}});
    // A QUIT carries no channel to compare, so it counts as leaving ours.
    row("someone quits, naming no channel", Stage::InChannel, ":bob!b@h QUIT :Quit: bye",
        {ShowStatus{"09:30 bob が退室しました"}, SendNow{NAMES}});
    // The prefix comes first, then the announcement that stage 5 leaves out, then the request for
    // the names.
    row("own JOIN echo gives the prefix and is announced", Stage::InChannel,
        ":me!~me@h JOIN :#tekuri_free",
        {LearnOwnPrefix{"me!~me@h"}, ShowStatus{"09:30 me が入室しました"}, SendNow{NAMES}});
    // The exact words "Excess Flood" bring a text of our own in place of the server's reason.
    row("ERROR of excess flood", Stage::InChannel,
        "ERROR :Closing Link: me[127.0.0.1] (Excess Flood)", {dropped(FLOODED)});
    // The words are matched by letter case, so this spelling is reported like any other reason.
    row("ERROR of flood in other letter case", Stage::InChannel,
        "ERROR :Closing Link: me (excess flood)",
        {dropped(DISCONNECTED + "Closing Link: me (excess flood)")});
    // Only the trailing becomes the reason; the "me " of the middle is dropped, unlike in the
    // numeric refusals.
    row("ERROR with a middle", Stage::InChannel, ":srv ERROR me :Server going down",
        {dropped(DISCONNECTED + "Server going down")});
    // The reason is passed on as received, neither interpreted nor escaped, so whoever shows it
    // has to treat it as plain text.
    row("ERROR tags stay text", Stage::InChannel, "ERROR :<b>bye</b> &amp;",
        {dropped(DISCONNECTED + "<b>bye</b> &amp;")});
    row("names line", Stage::InChannel, ":srv 353 me = #tekuri_free :@alice bob",
        {ShowMemberCount{}});
    // The count is shown with each names line, but the roster only at the end of the list, when it
    // is complete.
    row("end of names, nothing asked meanwhile", Stage::InChannel,
        ":srv 366 me #tekuri_free :End of NAMES list", {ShowRoster{}});
    // A PING also serves as a regular occasion to refresh the names.
    row("PING answered, names asked", Stage::InChannel, "PING :irc.test",
        {SendNow{"PONG irc.test\r\n"}, SendNow{NAMES}});
    row("PING with its token in the middle", Stage::InChannel, "PING irc.test",
        {SendNow{"PONG irc.test\r\n"}, SendNow{NAMES}});
}

// A new nickname is answered with a rename alone: nobody came or went, so no names are asked for.
void nick_change_rows()
{
    row("a sender's new nickname, trailing", Stage::InChannel, ":bob!b@h NICK :robert",
        {RenameSender{"bob", "robert"}});
    row("a sender's new nickname, in the middle", Stage::InChannel, ":bob!b@h NICK robert",
        {RenameSender{"bob", "robert"}});
    // Comparing without letter case would see no change here, yet the new spelling has to be
    // carried over.
    row("a new nickname in other letter case only", Stage::InChannel, ":bob!b@h NICK :Bob",
        {RenameSender{"bob", "Bob"}});
    row("a new nickname in Japanese", Stage::InChannel, ":bob!b@h NICK :ぼぶ",
        {RenameSender{"bob", "ぼぶ"}});
    // ME is our own nickname in other letters, so this changes our own name instead of a sender's.
    row("own nickname changed by the server", Stage::InChannel, ":ME!me@h NICK :me_",
        {OwnNickChanged{"me_"}});
    row("a nickname change naming no new nickname", Stage::InChannel, ":bob!b@h NICK", {});
    // A prefix without a bang has no nickname, so there is no old name to rename from.
    row("a nickname change from no sender", Stage::InChannel, ":irc.test NICK :robert", {});
    row("before the channel a nickname change is not carried", Stage::JoinSent,
        ":bob!b@h NICK :robert", {});
    row("registering, a nickname change is only logged", Stage::WaitingForMotdEnd,
        ":bob!b@h NICK :robert", {Log{"bob!b@h NICK  robert"}});
}

void refusal_rows()
{
    // The reason keeps the server's spelling of the channel, although the comparison with ours
    // ignores letter case.
    const LineActions refused{LoseConnection{REFUSED + "me #TEKURI_free Cannot join channel (+l)"},
                              DropArrival{}};
    // The false is what matters: as long as the JOIN isn't echoed, an error naming the channel
    // means that we didn't get in, even at this stage.
    row("in the channel, error naming it before the JOIN echo", Stage::InChannel,
        ":srv 471 me #TEKURI_free :Cannot join channel (+l)", refused, false);
    // Once the JOIN is echoed we are in, so an error naming the channel is about something we
    // sent. It becomes a status text and the connection stays.
    row("after the echo an error naming the channel is a line not sent", Stage::InChannel,
        ":srv 404 me #tekuri_free :Cannot send to channel",
        {NotSent{NOT_SENT + "Cannot send to channel"}});
    row("after the echo, 477 for our line", Stage::InChannel,
        ":srv 477 me #tekuri_free :You need a registered nick",
        {NotSent{NOT_SENT + "You need a registered nick"}});
    row("after the echo, a late 471 is no refusal either", Stage::InChannel,
        ":srv 471 me #tekuri_free :Cannot join channel (+l)",
        {NotSent{NOT_SENT + "Cannot join channel (+l)"}});
    row("error naming another channel", Stage::InChannel,
        ":srv 403 me #tekuri_other :No such channel", {}, false);
    row("error naming no channel", Stage::InChannel, ":srv 409 me :No origin specified", {}, false);
    // Begins like an error and names the channel before the echo, but isn't a number, so it must
    // not count as a refusal.
    row("no error numeric", Stage::InChannel, ":srv 4X1 me #tekuri_free :odd", {}, false);
}

} // namespace

class TestLineHandler : public QObject
{
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
    void names_lines_build_the_roster_until_their_end();
    void names_request_starts_a_new_list_data();
    void names_request_starts_a_new_list();
    void reset_forgets_the_awaited_names_and_the_roster();
    void stand_in_nick_data();
    void stand_in_nick();
    void negotiation_data();
    void negotiation();
    void negotiation_waits_a_few_seconds_data();
    void negotiation_waits_a_few_seconds();
    void echoed_own_line_is_delivered();
};

void TestLineHandler::actions_data()
{
    // These four have to match the order in which row() streams its values.
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<bool>("join_echoed");
    QTest::addColumn<QString>("line");
    QTest::addColumn<LineActions>("actions");
    registration_rows();
    join_sent_rows();
    channel_message_rows();
    server_time_rows();
    channel_rows();
    nick_change_rows();
    refusal_rows();
}

void TestLineHandler::actions()
{
    QFETCH(Stage, stage);
    QFETCH(bool, join_echoed);
    QFETCH(QString, line);
    QFETCH(LineActions, actions);
    // A new handler for each row, so no roster or pending request is carried over from the row
    // before.
    HandlerRig rig;
    QCOMPARE(rig.handle(line, stage, join_echoed), actions);
}

void TestLineHandler::names_lines_build_the_roster_until_their_end()
{
    HandlerRig rig;
    rig.handle(":srv 353 me = #tekuri_free :@alice bob");
    QCOMPARE(rig.member_list.count(), 2);
    // The operator's "@" is taken off the nickname, whereas the "+" of carol below stays part of
    // it.
    QCOMPARE(rig.member_list.value(0), "alice");
    rig.handle(":srv 353 me = #tekuri_free :+carol");
    QCOMPARE(rig.member_list.count(), 3);

    // The end of the list leaves the roster as it is and only marks it complete. The next names
    // line therefore starts from nothing, and the count falls from 3 to 1.
    rig.handle(":srv 366 me #tekuri_free :End");
    QCOMPARE(rig.member_list.value(2), "+carol");

    rig.handle(":srv 353 me = #tekuri_free :me");
    QCOMPARE(rig.member_list.count(), 1);
}

void TestLineHandler::names_request_starts_a_new_list_data()
{
    QTest::addColumn<QString>("line");
    // Each of these lines makes the handler ask for the names again.
    QTest::newRow("someone joins") << ":bob!b@h JOIN :#tekuri_free";
    QTest::newRow("someone leaves") << ":bob!b@h PART #tekuri_free :bye";
    QTest::newRow("someone quits") << ":bob!b@h QUIT :Quit: bye";
    QTest::newRow("server ping") << "PING :irc.test";
}

// A names answer that never ended must not take in the answer to our next request.
void TestLineHandler::names_request_starts_a_new_list()
{
    QFETCH(QString, line);
    HandlerRig rig;
    // Two names lines without a 366 leave three people in a list that is still open.
    rig.handle(":srv 353 me = #tekuri_free :alice bob");
    rig.handle(":srv 353 me = #tekuri_free :carol");

    QVERIFY(rig.handle(line).contains(ASK_NAMES));
    // The request has closed the open list, so this line starts a new one and the next adds to it:
    // two names. Without that there would be five.
    rig.handle(":srv 353 me = #tekuri_free :me");
    rig.handle(":srv 353 me = #tekuri_free :dave");

    QCOMPARE(rig.member_list.count(), 2);
    QCOMPARE(rig.member_list.value(0), "me");
    QCOMPARE(rig.member_list.value(1), "dave");
}

void TestLineHandler::reset_forgets_the_awaited_names_and_the_roster()
{
    HandlerRig rig;
    QVERIFY(rig.handle(":bob!b@h JOIN :#tekuri_free").contains(ASK_NAMES));
    // The answer to the first request is still awaited, so a second arrival doesn't ask again.
    QVERIFY(!rig.handle(":carol!c@h JOIN :#tekuri_free").contains(ASK_NAMES));
    rig.handle(":srv 353 me = #tekuri_free :alice bob");

    rig.handler.reset();

    // Without the reset this line would add to the open list and give 3 instead of 1.
    rig.handle(":srv 353 me = #tekuri_free :me", Stage::JoinSent);
    QCOMPARE(rig.member_list.count(), 1);
    // No 366 has come since the first request, so only the reset can have made the handler willing
    // to ask again.
    QVERIFY(rig.handle(":dave!d@h JOIN :#tekuri_free").contains(ASK_NAMES));
}

// While the server holds our nickname we go by "me_": our lines are recognised by it, and
// every PING asks for "me" again.
void TestLineHandler::stand_in_nick_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<LineActions>("actions");
    // The wish for the old nickname goes out last, after the PONG that keeps the connection alive.
    QTest::newRow("PING asks for the wanted nickname")
        << "PING :irc.test"
        << LineActions{SendNow{"PONG irc.test\r\n"}, SendNow{NAMES}, SendNow{"NICK me\r\n"}};
    QTest::newRow("the wanted nickname granted")
        << ":me_!~me@h NICK :me" << LineActions{OwnNickChanged{"me"}};
    QTest::newRow("the stand-in's JOIN echo gives the prefix")
        << ":me_!~me@h JOIN :#tekuri_free"
        << LineActions{LearnOwnPrefix{"me_!~me@h"}, ShowStatus{"09:30 me_ が入室しました"},
                       SendNow{NAMES}};
    // We go by "me_" here, so the "me" that quits is another connection and is announced like
    // anyone else's leaving.
    QTest::newRow("the old connection going is someone else leaving")
        << ":me!~me@h QUIT :Ping timeout"
        << LineActions{ShowStatus{"09:30 me が退室しました"}, SendNow{NAMES}};
}

void TestLineHandler::stand_in_nick()
{
    QFETCH(QString, line);
    QFETCH(LineActions, actions);
    HandlerRig rig;
    // Own nickname, channel and, last, the nickname we want back. The other contexts in these
    // tests leave that last one out.
    const LineContext context{Stage::InChannel, true, QStringLiteral("me_"),
                              QStringLiteral("#tekuri_free"), QStringLiteral("me")};
    QCOMPARE(rig.handler.handle(cut_line(line), context), actions);
}

void TestLineHandler::negotiation_data()
{
    QTest::addColumn<bool>("logs_in");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<LineActions>("actions");
    const auto add = [](const char* name, bool logs_in, const QStringList& lines,
                        const LineActions& actions) {
        QTest::newRow(name) << logs_in << lines << actions;
    };
    // The request holds only what was offered and is of use, so away-notify is missing, and its
    // order is not that of the offer. CAP END waits for the ACK.
    add("what is used and offered is asked for", false,
        {":srv CAP * LS :away-notify server-time multi-prefix echo-message",
         ":srv CAP me ACK :echo-message multi-prefix server-time"},
        {SendNow{"CAP REQ :echo-message multi-prefix server-time\r\n"},
         CapsAcknowledged{{"echo-message", "multi-prefix", "server-time"}}, CAP_END});
    // The star after LS says that more lines follow, so both lines make one request. sasl was
    // offered too but isn't in it, as there is no login.
    add("an offer on several lines is asked for after its last", false,
        {":srv CAP * LS * :message-tags sasl=PLAIN,EXTERNAL", ":srv CAP * LS :server-time",
         ":srv CAP * ACK :message-tags server-time"},
        {SendNow{"CAP REQ :message-tags server-time\r\n"},
         CapsAcknowledged{{"message-tags", "server-time"}}, CAP_END});
    // Nothing on offer is wanted, so no request goes out and the negotiation ends at once.
    add("sasl is not asked for without a password", false, {":srv CAP * LS :sasl account-notify"},
        {CAP_END});
    add("a refused request ends with nothing", false,
        {":srv CAP * LS :server-time", ":srv CAP * NAK :server-time"},
        {SendNow{"CAP REQ :server-time\r\n"}, CAP_END});
    // The server doesn't know CAP, so there is no negotiation to close and no CAP END is sent.
    add("a server without CAP registers as before", false,
        {":srv 421 * CAP :Unknown command", ":srv 001 me :Welcome", ":srv 376 me :End"},
        {Registered{}});
    // The welcome already shows that the server went on without negotiating, and the 421 that
    // comes late changes nothing.
    add("a server ignoring CAP registers as before", false,
        {":srv 001 me :Welcome", ":srv 376 me :End", ":srv 421 me CAP :Unknown command"},
        {Registered{}});
    // The ACK starts the login, the "+" calls for the credentials, the 900 is passed over, and
    // only the 903 lets CAP END go out. Until then the registration is held open.
    add("login: sasl asked for, PLAIN sent, success ends", true,
        {":srv CAP * LS :sasl=EXTERNAL,PLAIN server-time", ":srv CAP me ACK :server-time sasl",
         "AUTHENTICATE +", ":srv 900 me me!u@h me :You are now logged in as me",
         ":srv 903 me :SASL authentication successful"},
        {SendNow{"CAP REQ :server-time sasl\r\n"}, CapsAcknowledged{{"sasl", "server-time"}},
         SendNow{"AUTHENTICATE PLAIN\r\n"}, SendSaslPlain{}, CAP_END});
    // Without a list of mechanisms PLAIN can't be ruled out, so the login is tried.
    add("login: sasl naming no mechanism is tried", true,
        {":srv CAP * LS :sasl", ":srv CAP * ACK :sasl"},
        {SendNow{"CAP REQ :sasl\r\n"}, CapsAcknowledged{{"sasl"}},
         SendNow{"AUTHENTICATE PLAIN\r\n"}});
    // After the failure the rest of the registration is dead: the welcome that follows brings no
    // further action.
    add("login: a wrong password stops", true,
        {":srv CAP * LS :sasl", ":srv CAP * ACK :sasl", "AUTHENTICATE +",
         ":srv 904 me :SASL authentication failed", ":srv 001 me :Welcome"},
        {SendNow{"CAP REQ :sasl\r\n"}, CapsAcknowledged{{"sasl"}},
         SendNow{"AUTHENTICATE PLAIN\r\n"}, SendSaslPlain{},
         LoseConnection{LOGIN_FAILED + "me SASL authentication failed"}, DropArrival{}});
    // The 906 comes before the server's "+", so the credentials are never sent.
    add("login: an aborted login stops", true,
        {":srv CAP * LS :sasl", ":srv CAP * ACK :sasl", ":srv 906 me :SASL authentication aborted"},
        {SendNow{"CAP REQ :sasl\r\n"}, CapsAcknowledged{{"sasl"}},
         SendNow{"AUTHENTICATE PLAIN\r\n"},
         LoseConnection{LOGIN_FAILED + "me SASL authentication aborted"}, DropArrival{}});
    add("login: no sasl on offer stops", true, {":srv CAP * LS :server-time"},
        {LoseConnection{NO_SASL}, DropArrival{}});
    // Here the mechanisms are named and PLAIN isn't among them, so unlike a bare sasl it isn't
    // tried.
    add("login: sasl without PLAIN stops", true,
        {":srv CAP * LS * :sasl=EXTERNAL", ":srv CAP * LS :"},
        {LoseConnection{NO_SASL}, DropArrival{}});
    // The server's line is added below our explanation: "* NAK " from the middle and "sasl" from
    // the trailing.
    add("login: a refused request stops", true, {":srv CAP * LS :sasl", ":srv CAP * NAK :sasl"},
        {SendNow{"CAP REQ :sasl\r\n"}, LoseConnection{NO_SASL + "\n\n* NAK sasl"}, DropArrival{}});
    add("login: a server without CAP stops", true, {":srv 421 * CAP :Unknown command"},
        {LoseConnection{NO_SASL + "\n\n* CAP Unknown command"}, DropArrival{}});
    // Harmless without a login, but here the welcome means that the server registered us without
    // the account, so the connection is given up.
    add("login: a welcome without negotiation stops", true, {":srv 001 me :Welcome"},
        {LoseConnection{NO_SASL}, DropArrival{}});
}

// The lines of one registration after CAP LS 302, to one handler; what they ask for besides
// logging them.
void TestLineHandler::negotiation()
{
    QFETCH(bool, logs_in);
    QFETCH(QStringList, lines);
    QFETCH(LineActions, actions);
    HandlerRig rig;
    // Has to come before the lines: a handler that hasn't asked takes CAP lines as out of turn and
    // only logs them.
    rig.handler.capabilities_asked();
    LineActions asked;
    for (const QString& line : lines) {
        LineContext context{Stage::WaitingForMotdEnd, false, "me", "#tekuri_free"};
        context.logs_in = logs_in;
        // The actions of all lines are gathered into one list, so the comparison covers their
        // order across lines but not which line caused which.
        for (const LineAction& action : rig.handler.handle(cut_line(line), context)) {
            if (!std::holds_alternative<Log>(action))
                asked.append(action);
        }
    }
    QCOMPARE(asked, actions);
}

void TestLineHandler::negotiation_waits_a_few_seconds_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("logs_in");
    QTest::addColumn<LineActions>("given_up");
    QTest::newRow("no offer comes") << QStringList{} << false << LineActions{CAP_END};
    QTest::newRow("the offer's last line never comes")
        << QStringList{":srv CAP * LS * :server-time"} << false << LineActions{CAP_END};
    QTest::newRow("the request is never answered")
        << QStringList{":srv CAP * LS :server-time"} << false << LineActions{CAP_END};
    // A login can't go on without the offer, so running out of patience ends the connection
    // instead of the negotiation.
    QTest::newRow("login: no offer comes")
        << QStringList{} << true << LineActions{LoseConnection{NO_SASL}, DropArrival{}};
}

// Each answer gives the next one the same few seconds; then the registration goes on
// without, or stops where the login needed them.
void TestLineHandler::negotiation_waits_a_few_seconds()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, logs_in);
    QFETCH(LineActions, given_up);
    HandlerRig rig;
    LineContext context{Stage::WaitingForMotdEnd, false, "me", "#tekuri_free"};
    context.logs_in = logs_in;
    rig.handler.capabilities_asked();
    for (const QString& line : lines) {
        // Each line arrives one millisecond before the patience would run out.
        rig.clock.advance(CapNegotiation::PATIENCE_MS - 1);
        rig.handler.handle(cut_line(line), context);
    }
    // After one line the clock now stands at twice PATIENCE_MS less 2, far beyond a single wait,
    // and still nothing is given up: the answer started the wait anew.
    rig.clock.advance(CapNegotiation::PATIENCE_MS - 1);
    QCOMPARE(rig.handler.check_patience(context), LineActions{});
    // The last millisecond makes the wait exactly PATIENCE_MS, which is already enough to give up.
    rig.clock.advance(1);
    QCOMPARE(rig.handler.check_patience(context), given_up);
    // Giving up happens once; another full wait must not send a second CAP END or lose the
    // connection again.
    rig.clock.advance(CapNegotiation::PATIENCE_MS);
    QCOMPARE(rig.handler.check_patience(context), LineActions{});
}

// With echo-message the own lines come back from the server, and the session files them then.
void TestLineHandler::echoed_own_line_is_delivered()
{
    HandlerRig rig;
    LineContext context{Stage::InChannel, true, "me", "#tekuri_free"};
    // The capabilities in force come in with the context; this handler has negotiated nothing
    // itself.
    context.caps = {"echo-message"};
    // The sender is our own nickname, and the line is still delivered, with the server's time,
    // like a message from anyone else.
    QCOMPARE(
        rig.handler.handle(
            cut_line("@time=2027-01-01T12:00:00.000Z :me!m@h PRIVMSG #tekuri_free :0a1b"), context),
        (LineActions{Deliver{"me", "0a1b", QDateTime(QDate(2027, 1, 1), QTime(12, 0), Qt::UTC)}}));
    // With the echo on, other people's messages go through as before, and without a tag they have
    // no time.
    QCOMPARE(rig.handler.handle(cut_line(":bob!b@h PRIVMSG #tekuri_free :0a1b"), context),
             (LineActions{Deliver{"bob", "0a1b"}}));
}

QTEST_GUILESS_MAIN(TestLineHandler)
#include "test_line_handler.moc"
