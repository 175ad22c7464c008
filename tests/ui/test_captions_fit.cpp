/*
 * Measures the captions of the connection window and the main window against the room in their
 * controls, in Japanese and in English. The data function turns each caption into one row per
 * language; the test then installs the translator if needed, builds fresh windows and checks
 * place, width and font size. The translator has to be in place before the windows are built,
 * since they are made with the texts of that moment. The measured text comes from the row, not
 * from the control, so texts not on show at the start are covered too.
 */
#include "caption_font.h"
#include "language.h"
#include "main_window_rig.h"
#include "sock_rig.h"

#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

// Every fixed text of both windows shows whole in its control, the controls at their places,
// in Japanese and in English.
class TestCaptionsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void caption_fits_its_control_data();
    void caption_fits_its_control();

private:
    // Loaded once and installed only for the English rows; it outlives each row's windows.
    QTranslator m_english;
};

// The windows of one language, made while its texts are installed.
struct Windows
{
    sock_rig::SockRig sock;
    MainWindowRig main;

    QWidget* control(const QString& name);
};

// Names starting with "main " belong to the main window, which tells its Command1 from the
// connection window's. An unknown name gives a null pointer, so a new row needs its entry here.
QWidget* Windows::control(const QString& name)
{
    const frmSock& sock = *this->sock.sock;
    const FrmMain& main = this->main.main;
    const QHash<QString, QWidget*> controls{
        {"Label1", sock.Label1},          {"Label3", sock.Label3},
        {"Label2", sock.Label2},          {"Label5", sock.Label5},
        {"txtChHead", sock.txtChHead},    {"Label6", sock.Label6},
        {"Label7", sock.Label7},          {"cmbBetween", sock.cmbBetween},
        {"Label4", sock.Label4},          {"chkSave", sock.chkSave},
        {"chkTLS", sock.chkTLS},          {"chkReconnect", sock.chkReconnect},
        {"Command1", sock.Command1},      {"main Command1", main.Command1},
        {"main Command2", main.Command2}, {"main lblStat", main.lblStat}};
    return controls.value(name);
}

void TestCaptionsFit::initTestCase()
{
    // A failed load stops the whole test class here, before a row runs.
    QVERIFY(m_english.load(english_texts()));
}

// Each row is measured in both languages; text is the source text the control shows.
void TestCaptionsFit::caption_fits_its_control_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("source");

    // One call adds two rows, such as "ja cmbBetween 10" and "en cmbBetween 10". The text is part
    // of the row name because a control can appear with several texts.
    const auto row = [](const char* name, QRect place, const QString& text) {
        for (const bool english : {false, true}) {
            QTest::addRow("%s %s %s", english ? "en" : "ja", name, qPrintable(text))
                << english << QString(name) << place << text;
        }
    };
    row("Label1", {16, 20, 65, 13}, "IRCサーバ");
    row("Label3", {272, 20, 41, 13}, "ポート");
    row("Label2", {16, 56, 73, 13}, "ニックネーム");
    row("Label5", {192, 56, 61, 13}, "チャンネル");
    row("txtChHead", {252, 52, 53, 18}, "#tekuri_");
    row("Label6", {280, 86, 53, 13}, "送信間隔");
    row("cmbBetween", {334, 82, 49, 20}, "1");
    row("cmbBetween", {334, 82, 49, 20}, "10");
    row("Label7", {386, 86, 17, 13}, "秒");
    row("chkTLS", {144, 84, 73, 17}, "SSL/TLS");
    row("Label4", {8, 96, 121, 13}, "サーバメッセージ");
    row("chkSave", {8, 232, 149, 17}, "絵をファイルに保存する");
    row("chkReconnect", {168, 232, 113, 17}, "自動再接続");
    row("Command1", {312, 228, 105, 25}, "接　続");
    row("main Command1", {258, 43, 25, 41}, "送信");
    row("main Command2", {258, 88, 25, 41}, "消す");
    // The status label is measured with two of its messages, both in the same 256 px.
    row("main lblStat", {0, 130, 256, 13}, "絵を描いて送信ボタンを押してください");
    row("main lblStat", {0, 130, 256, 13}, "IPAゴシックなし、字の形が人と違うことも");
}

void TestCaptionsFit::caption_fits_its_control()
{
    QFETCH(bool, english);
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, source);
    if (english)
        QCoreApplication::installTranslator(&m_english);
    // A failing check returns from the function early; the guard still removes the translator, so
    // the next Japanese row starts without it.
    const auto remove = qScopeGuard([this] { QCoreApplication::removeTranslator(&m_english); });
    Windows windows;
    // Translations are looked up by context, here the class of the window that owns the control.
    const char* context = name.startsWith(u"main ") ? "FrmMain" : "frmSock";
    const QString text = QCoreApplication::translate(context, source.toUtf8().constData());
    // A Japanese text has its English one; "#tekuri_", the numbers and "SSL/TLS" are the same.
    const bool japanese_source = source.toLatin1() != source.toUtf8();
    // Characters outside Latin-1 make the two encodings differ, so "ポート" counts as Japanese and
    // "10" does not. A missing English text thus fails here instead of being measured in Japanese.
    QCOMPARE(text != source, english && japanese_source);
    QWidget* widget = windows.control(name);
    QCOMPARE(widget->geometry(), place);
    // The control's own font is used, so any size set for the caption is taken into account.
    const int width = widget->fontMetrics().horizontalAdvance(text);
    const int room = text_room(*widget);
    QVERIFY2(width <= room, qPrintable(QStringLiteral("%1 px of text in %2 px of a %3 px control")
                                           .arg(width)
                                           .arg(room)
                                           .arg(widget->width())));
    // Not shrunk below reading size, nor grown past the size the layout was made for.
    const int pixels = QFontInfo(widget->font()).pixelSize();
    // QFontInfo reports the font really used, not the one requested; 9 and 12 pixels pass, 8 and
    // 13 fail.
    QVERIFY2(pixels >= 9 && pixels <= 12, qPrintable(QString::number(pixels)));
}

QTEST_MAIN(TestCaptionsFit)
#include "test_captions_fit.moc"
