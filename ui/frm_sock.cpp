/*
 * Runs the connection window: it collects the server, channel and login details, starts the chat
 * session with them and shows the server messages. The constructor builds and places the controls,
 * loads the stored settings, then registers the window with the password keeper and asks for the
 * passwords. Command1_Click checks the input, hands a request to the session, stores the choices
 * and locks the input boxes, while Timer1 drives the session with regular ticks. The disabled
 * connect button then marks an attempt in progress, which reject relies on. Closing the window
 * ends the session and the program.
 */
#include "frm_sock.h"

#include "caption_font.h"
#include "confirm_quit.h"
#include "connect_input.h"
#include "kept_choices.h"
#include "trust_box.h"
#include "twips.h"
#include "window_places.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QValidator>

namespace {

// The layout is given in twips and turned into pixels by place and setFixedSize.
constexpr int CLIENT_WIDTH_TWIPS = 6330;
// The login row below the rest, which kept its places when the row came.
constexpr int CLIENT_HEIGHT_TWIPS = 4875;
// Limits the nickname and the channel name, the latter without its fixed head.
constexpr int INPUT_MAX_LENGTH = 15;
constexpr int TIMER_MS = 500;
// The send interval is offered in whole seconds from 1 to this number.
constexpr int INTERVALS = 10;
// The server messages kept: a server may send notices without end before registration ends.
constexpr int LOG_LINES = 500;

const QString VERSION = QStringLiteral(TEKURICHAT_VERSION);
const QString DEFAULT_SERVER = QStringLiteral("localhost");

// Each value is divided on its own and rounded down, so sizes that are not multiples of
// TWIPS_PER_PIXEL lose the remainder. At 15 twips to a pixel, for instance, a left of 1320 becomes
// 88.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(left / TWIPS_PER_PIXEL, top / TWIPS_PER_PIXEL, width / TWIPS_PER_PIXEL,
                        height / TWIPS_PER_PIXEL);
}

// A line break pasted with a host name or nickname would end up in settei.ini and the IRC
// lines: it is dropped as it comes, as a browser's address bar does.
void keep_on_one_line(QLineEdit* box)
{
    // textEdited comes only from the user's edits, so the setText below does not call this handler
    // again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const QString line = connect_input::without_line_breaks(text);
        if (line == text)
            return;
        // setText moves the cursor to the end, so its place is worked out from the cleaned text
        // before it. With a break pasted after "ab", the cursor stands at 3 and goes back to 2.
        const QString before_cursor = text.left(box->cursorPosition());
        box->setText(line);
        box->setCursorPosition(int(connect_input::without_line_breaks(before_cursor).size()));
    });
}

// The port box takes digits of a port and line breaks, which keep_on_one_line drops.
class PortValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The validator sees a paste before keep_on_one_line can clean it; judged with its line
        // break, a pasted port would be turned away whole.
        const QString digits = connect_input::without_line_breaks(input);
        if (!connect_input::could_be_port(digits))
            return Invalid;
        // Intermediate lets an unfinished port stand while typing, but Qt holds back
        // editingFinished until the text is acceptable, so no password lookup starts from it.
        return connect_input::port_number(digits) ? Acceptable : Intermediate;
    }
};

// A max_length of 0 leaves Qt's own limit in place.
QLineEdit* line_edit(QWidget* parent, const QString& tool_tip, int max_length)
{
    auto* edit = new QLineEdit(parent);
    keep_on_one_line(edit);
    edit->setToolTip(tool_tip);
    if (max_length > 0)
        edit->setMaxLength(max_length);
    return edit;
}

// Shows dots; the password keeper fills it and keeps what was typed, never in a file.
QLineEdit* password_edit(QWidget* parent, const QString& tool_tip)
{
    QLineEdit* edit = line_edit(parent, tool_tip, 0);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The first of the boxes still empty, or the first box when all are filled.
QLineEdit* first_to_fill(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes) {
        if (box->text().isEmpty())
            return box;
    }
    // The list must not be empty, as its first element is read here.
    return *boxes.begin();
}

} // namespace

// The order matters: Form_Load needs the controls, the keeper needs its view before the first
// lookup, and fixed_captions needs the interval items Form_Load adds. With no stored settings the
// server and channel have defaults, so the focus goes to the nickname.
frmSock::frmSock(ChatSession& session, PasswordKeeper& keeper, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_session(session), m_keeper(keeper)
{
    build_controls();
    place_controls();
    Form_Load();
    m_keeper.set_view(*this);
    look_up_passwords();
    for (QLineEdit* box : {txtServer, txtPort, txtNick, txtAccount})
        connect(box, &QLineEdit::editingFinished, this, &frmSock::look_up_passwords);
    fit_caption_font(*this, fixed_captions());
    first_to_fill({txtServer, txtNick, txtChannel})->setFocus();
}

// A box losing the focus as the window goes would look the passwords up on a window half
// gone, and the keyring may still answer after it.
frmSock::~frmSock()
{
    for (QLineEdit* box : {txtServer, txtPort, txtNick, txtAccount})
        disconnect(box, &QLineEdit::editingFinished, this, &frmSock::look_up_passwords);
    m_keeper.drop_view();
}

void frmSock::build_controls()
{
    Label1 = new QLabel(tr("IRCサーバ"), this);
    txtServer = line_edit(this, QString(), 0);
    Label3 = new QLabel(tr("ポート"), this);
    txtPort = line_edit(this, QString(), 0);
    // The box is the validator's parent and deletes it.
    txtPort->setValidator(new PortValidator(txtPort));
    Label2 = new QLabel(tr("ニックネーム"), this);
    txtNick = line_edit(this, tr("先頭に数字は不可、半角英数字のみ有効"), INPUT_MAX_LENGTH);
    Label5 = new QLabel(tr("チャンネル"), this);
    txtChHead = line_edit(this, tr("チャンネルの先頭文字は固定です"), 0);
    // For display only: request passes the text of txtChannel without this head.
    txtChHead->setText(QStringLiteral("#tekuri_"));
    txtChHead->setReadOnly(true);
    txtChHead->setEnabled(false);
    txtChannel = line_edit(this, tr("半角英数字のみ有効"), INPUT_MAX_LENGTH);
    Label6 = new QLabel(tr("送信間隔"), this);
    cmbBetween = new QComboBox(this);
    cmbBetween->setEditable(false);
    cmbBetween->setToolTip(
        tr("データ大量送信による強制切断を防ぐためには、値を大きくしてください。"));
    Label7 = new QLabel(tr("秒"), this);
    chkTLS = new QCheckBox(QStringLiteral("SSL/TLS"), this);
    chkTLS->setToolTip(tr("暗号化して接続し、サーバの証明書を確かめます（ふつうのポートは6697）"));
    // clicked comes only from the user, unlike toggled, so loading the TLS setting does not
    // rewrite the port loaded just before it.
    connect(chkTLS, &QCheckBox::clicked, this, [this](bool tls) {
        txtPort->setText(connect_input::port_for_tls(txtPort->text(), tls));
    });
    lblServerPassword = new QLabel(tr("サーバパスワード"), this);
    txtServerPassword =
        password_edit(this, tr("サーバやバウンサ (ZNC など) のパスワード。なければ空のまま"));
    lblAccount = new QLabel(tr("アカウント"), this);
    txtAccount = line_edit(this, tr("空ならニックネームをアカウントにします"), 0);
    lblAccountPassword = new QLabel(tr("パスワード"), this);
    txtAccountPassword =
        password_edit(this, tr("アカウントのパスワード (SASL でログインします)。なければ空のまま"));
    chkReconnect = new QCheckBox(tr("自動再接続"), this);
    chkReconnect->setToolTip(tr("接続が切れたら、描画画面を開いたまま自動でつなぎ直します"));
    Label4 = new QLabel(tr("サーバメッセージ"), this);
    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setMaximumBlockCount(LOG_LINES);
    chkSave = new QCheckBox(tr("絵をファイルに保存する"), this);
    chkSave->setToolTip(tr("表示した絵をすべてBMP形式で保存します"));
    // toggled also fires when Form_Load checks the box, which is how a stored choice reaches the
    // session. A box that stays unchecked sends nothing.
    connect(chkSave, &QCheckBox::toggled, this, [this](bool on) { m_session.set_save(on); });
    Command1 = new QPushButton(tr("接　続"), this);
    // Enter in one of the input boxes presses this button.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &frmSock::Command1_Click);
    // Stays idle until Command1_Click starts it.
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, &frmSock::Timer1_Timer);
}

// Positions and sizes are in twips, in the order left, top, width, height.
void frmSock::place_controls()
{
    place(Label1, 240, 300, 975, 195);
    place(txtServer, 1320, 240, 2295, 270);
    place(Label3, 4080, 300, 615, 195);
    place(txtPort, 4680, 240, 855, 270);
    place(Label2, 240, 840, 1095, 195);
    place(txtNick, 1320, 780, 1275, 270);
    place(Label5, 2880, 840, 915, 195);
    place(txtChHead, 3780, 780, 795, 270);
    place(txtChannel, 4560, 780, 1395, 270);
    place(Label6, 4200, 1290, 795, 195);
    place(cmbBetween, 5010, 1230, 735, 300);
    place(Label7, 5790, 1290, 255, 195);
    place(chkTLS, 2160, 1260, 1095, 255);
    place(Label4, 120, 1440, 1815, 195);
    place(Text1, 120, 1680, 6135, 1695);
    place(chkSave, 120, 3480, 2235, 255);
    place(chkReconnect, 2520, 3480, 1695, 255);
    place(Command1, 4680, 3420, 1575, 375);
    place(lblServerPassword, 240, 4020, 1455, 195);
    place(txtServerPassword, 1800, 3960, 1815, 270);
    place(lblAccount, 240, 4440, 1095, 195);
    place(txtAccount, 1320, 4380, 1275, 270);
    place(lblAccountPassword, 2880, 4440, 915, 195);
    place(txtAccountPassword, 3780, 4380, 2175, 270);
    setFixedSize(CLIENT_WIDTH_TWIPS / TWIPS_PER_PIXEL, CLIENT_HEIGHT_TWIPS / TWIPS_PER_PIXEL);
    // Centring uses rect, so it comes after setFixedSize. A place kept in the settings replaces
    // this one in Form_Load.
    if (const QScreen* shown_on = screen())
        move(shown_on->availableGeometry().center() - rect().center());
}

// Pairs each widget with the texts it must have room for. The interval box lists all its items,
// since any of them may be chosen, so this must run after they are added.
QList<Caption> frmSock::fixed_captions() const
{
    QStringList intervals;
    for (int i = 0; i < cmbBetween->count(); ++i)
        intervals.append(cmbBetween->itemText(i));
    QList<Caption> captions{{txtChHead, {txtChHead->text()}},       {cmbBetween, intervals},
                            {chkSave, {chkSave->text()}},           {chkTLS, {chkTLS->text()}},
                            {chkReconnect, {chkReconnect->text()}}, {Command1, {Command1->text()}}};
    for (QLabel* label : {Label1, Label3, Label2, Label5, Label6, Label7, Label4, lblServerPassword,
                          lblAccount, lblAccountPassword})
        captions.append({label, {label->text()}});
    return captions;
}

// The second argument of ini_read is the value used when the key is missing. The keys must match
// those in write_settings.
void frmSock::Form_Load()
{
    for (int seconds = 1; seconds <= INTERVALS; ++seconds)
        cmbBetween->addItem(QString::number(seconds));
    setWindowTitle(tr("テクリチャット接続画面　バージョン%1").arg(VERSION));
    const IniFile& settings = m_session.settings();
    txtServer->setText(settings.ini_read(QStringLiteral("SERVER"), DEFAULT_SERVER));
    txtPort->setText(settings.ini_read(QStringLiteral("PORT"), QStringLiteral("6667")));
    txtNick->setText(settings.ini_read(QStringLiteral("NICK"), QString()));
    txtChannel->setText(settings.ini_read(QStringLiteral("CHANNEL"), QStringLiteral("free")));
    chkSave->setChecked(
        connect_input::save_setting(settings.ini_read(QStringLiteral("SAVE"), "0")));
    chkTLS->setChecked(connect_input::save_setting(settings.ini_read(QStringLiteral("TLS"), "0")));
    chkReconnect->setChecked(
        connect_input::save_setting(settings.ini_read(QStringLiteral("RECONNECT"), "1")));
    // A box that is not editable only selects an existing item, so the items must be added first;
    // the default "6" picks the sixth.
    cmbBetween->setCurrentText(
        connect_input::between_setting(settings.ini_read(QStringLiteral("BETWEEN"), "6")));
    if (const auto kept_place = read_kept_choices(settings).sock_place)
        move_on_screen(*this, *kept_place, frameGeometry().size());
    // The notice goes to the message log, where Command1_Click clears it at the next attempt.
    if (settings.refused())
        append_log(tr("設定ファイルが大きすぎるか、ふつうのファイルではないので、読まずに初期値で始"
                      "めます: ") +
                   settings.path());
}

void frmSock::Command1_Click()
{
    // A refused nickname or channel ends the attempt before the timer, the session or the settings
    // are touched.
    if (const auto refusal = connect_input::refusal(txtNick->text(), txtChannel->text())) {
        show_warning(*refusal);
        return;
    }
    Timer1->start(TIMER_MS);
    // Cleared before connecting, so that messages logged during the connect call are not wiped.
    Text1->clear();
    m_session.connect(request());
    m_keeper.keep(password_place(), txtServerPassword->text(), txtAccountPassword->text());
    // What the boxes hold is kept now: the next place's passwords may replace it.
    txtServerPassword->setModified(false);
    txtAccountPassword->setModified(false);
    enable_change(false);
    write_settings();
}

void frmSock::Timer1_Timer()
{
    m_session.tick();
}

// The fields are filled by position, and several neighbours are strings, so a swapped pair would
// still compile. The port goes on as typed, while the interval becomes a number of seconds.
ConnectRequest frmSock::request() const
{
    return {txtServer->text(),
            txtPort->text(),
            chkTLS->isChecked(),
            txtNick->text(),
            txtChannel->text(),
            cmbBetween->currentText().toInt(),
            chkReconnect->isChecked(),
            {txtServerPassword->text(), txtAccount->text().trimmed(), txtAccountPassword->text()}};
}

// Names the server and user the passwords belong to. A text that is no valid port counts as 0, and
// the account is trimmed as in request, so both use the same name.
PasswordPlace frmSock::password_place() const
{
    return {txtServer->text(), connect_input::port_number(txtPort->text()).value_or(0),
            txtNick->text(), txtAccount->text().trimmed()};
}

// Runs at the start and after the server, port, nickname or account has been edited. Found
// passwords come back through fill_password, possibly later.
void frmSock::look_up_passwords()
{
    m_keeper.look_up(password_place());
}

// Writes the choices in one call under the keys Form_Load reads. Neither the passwords nor the
// account are among them.
void frmSock::write_settings()
{
    const auto flag = [](const QCheckBox* box) {
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    };
    m_session.settings().ini_write_all({{QStringLiteral("SERVER"), txtServer->text()},
                                        {QStringLiteral("PORT"), txtPort->text()},
                                        {QStringLiteral("NICK"), txtNick->text()},
                                        {QStringLiteral("CHANNEL"), txtChannel->text()},
                                        {QStringLiteral("SAVE"), flag(chkSave)},
                                        {QStringLiteral("BETWEEN"), cmbBetween->currentText()},
                                        {QStringLiteral("TLS"), flag(chkTLS)},
                                        {QStringLiteral("RECONNECT"), flag(chkReconnect)}});
}

std::unique_ptr<QMessageBox> frmSock::make_warning_box(const QString& text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, windowTitle(), text,
                                             QMessageBox::Ok, this);
    // Keeps Qt from reading the text as rich text if it happens to look like markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

// exec waits for the user's answer while other events, timer ticks included, go on being handled.
void frmSock::show_warning(const QString& text)
{
    make_warning_box(text)->exec();
}

// chkSave is left out on purpose of use: it acts on the session at once and can be switched during
// a connection. The state of Command1 is also what reject reads to tell whether an attempt is
// running.
void frmSock::enable_change(bool ena)
{
    Command1->setEnabled(ena);
    txtChannel->setEnabled(ena);
    txtNick->setEnabled(ena);
    txtPort->setEnabled(ena);
    txtServer->setEnabled(ena);
    cmbBetween->setEnabled(ena);
    chkTLS->setEnabled(ena);
    chkReconnect->setEnabled(ena);
    txtServerPassword->setEnabled(ena);
    txtAccount->setEnabled(ena);
    txtAccountPassword->setEnabled(ena);
}

// Each showing goes through showEvent, which checks the window's place again.
void frmSock::set_window_visible(bool visible)
{
    setVisible(visible);
}

void frmSock::append_log(const QString& line)
{
    Text1->appendPlainText(line);
    // Brings the newest line into view even if the user has scrolled up.
    Text1->moveCursor(QTextCursor::End);
    Text1->ensureCursorVisible();
}

// Ends the ticks to the session until the next Command1_Click.
void frmSock::stop_timer()
{
    Timer1->stop();
}

// Qt gives no focus to a disabled box, so enable_change(true) must come before this.
void frmSock::ask_for_nick()
{
    txtNick->setFocus();
    txtNick->selectAll();
}

bool frmSock::trust_certificate(const QString& question)
{
    return ask_trust(this, windowTitle(), question);
}

bool frmSock::send_password_in_clear(const QString& question)
{
    return ask_clear_password(this, windowTitle(), question);
}

// A password the user typed since the last fill is what the user means: a late answer of the
// keyring leaves it.
void frmSock::fill_password(PasswordBox box, const QString& password)
{
    QLineEdit* edit = box == PasswordBox::server ? txtServerPassword : txtAccountPassword;
    // setText clears the modified flag, so a filled password can be replaced by a later fill,
    // while typing sets the flag and protects the text.
    if (!edit->isModified())
        edit->setText(password);
}

void frmSock::show_password_note(const QString& text)
{
    // The note goes below the existing tip, so the explanation of the box stays readable.
    for (QLineEdit* edit : {txtServerPassword, txtAccountPassword})
        edit->setToolTip(edit->toolTip() + QLatin1Char('\n') + text);
    append_log(text);
}

// The base class is not called: QDialog would answer a close by calling reject, which here only
// cancels an attempt and leaves the window open.
void frmSock::closeEvent(QCloseEvent* event)
{
    // Lines of a lost connection would go out after the next join; ending loses them.
    if (m_session.queued_lines() > 0 && !confirm_quit(this, m_session.queued_lines())) {
        // The user chose to stay, so the window and the session go on as they were.
        event->ignore();
        return;
    }
    // The program ends at once: no QUIT, the socket is simply dropped.
    m_session.end();
    event->accept();
    QCoreApplication::exit(0);
}

// The base class goes first, as it may position the dialog itself. Form_Load places the window
// before it has been shown, when Qt does not yet count the frame in its size, so the place is
// checked again here.
void frmSock::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    move_on_screen(*this, pos(), frameGeometry().size());
}

// Esc gives up a connection attempt or a registration in progress; otherwise it does nothing.
void frmSock::reject()
{
    // An enabled connect button means no attempt is running. QDialog::reject is not called in
    // either case, so Esc does not hide the window.
    if (Command1->isEnabled())
        return;
    m_session.cancel();
    append_log(tr("接続を取りやめました。"));
}
