<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>CapNegotiation</name>
    <message>
        <source>このサーバはアカウントのログイン (SASL) に対応していません。
アカウントのパスワードを空にして接続してください。</source>
        <translation>This server does not support account login (SASL).
Leave the account password empty and connect again.</translation>
    </message>
    <message>
        <source>アカウントにログインできませんでした。
アカウントとパスワードを見直してください。</source>
        <translation>Could not log in to the account.
Check the account and the password.</translation>
    </message>
</context>
<context>
    <name>CertificateReport</name>
    <message>
        <source>自己署名の証明書で、信頼できる認証局の署名がありません。</source>
        <translation>The certificate is self-signed: no trusted authority has signed it.</translation>
    </message>
    <message>
        <source>証明書を発行した認証局が信頼されていません。</source>
        <translation>The authority that issued the certificate is not trusted.</translation>
    </message>
    <message>
        <source>証明書の有効期間がまだ始まっていません。</source>
        <translation>The certificate is not valid yet.</translation>
    </message>
    <message>
        <source>証明書の有効期限が切れています。</source>
        <translation>The certificate has expired.</translation>
    </message>
    <message>
        <source>証明書が、接続先のサーバ名のものではありません。</source>
        <translation>The certificate is not for the server name you connect to.</translation>
    </message>
    <message>
        <source>証明書は失効しています。</source>
        <translation>The certificate has been revoked.</translation>
    </message>
    <message>
        <source>証明書を確認できません（%1）。</source>
        <translation>The certificate cannot be verified (%1).</translation>
    </message>
</context>
<context>
    <name>CertificateTrust</name>
    <message>
        <source>サーバ %1:%2 の証明書を確認できませんでした。
%3

証明書の SHA-256 フィンガープリント:
%4

サーバの管理者が公開しているものと同じなら、信頼して接続できます。</source>
        <translation>The certificate of the server %1:%2 could not be verified.
%3

SHA-256 fingerprint of the certificate:
%4

If it is the same as the one the server&apos;s operator publishes, you can trust it and connect.</translation>
    </message>
    <message>
        <source>サーバ %1:%2 の証明書が、以前に信頼したものと違います。
通信を横取りされているおそれがあるため、接続を中止しました。

信頼した証明書の SHA-256 フィンガープリント:
%3

今回の証明書の SHA-256 フィンガープリント:
%4

信頼した証明書のフィンガープリントは、次の設定ファイルの [trusted] にある「%1:%2=」で始まる行に記録されています。
%5

サーバの管理者が証明書を取り替えたと確かめられたときだけ、その行を消してください。次の接続では、初めてのときと同じように証明書を確かめます。
取り替えていないのに消すと、通信を盗み見られるおそれがあります。</source>
        <translation>The certificate of the server %1:%2 is not the one you trusted before.
The connection was stopped: someone may be intercepting it.

SHA-256 fingerprint of the trusted certificate:
%3

SHA-256 fingerprint of this certificate:
%4

The trusted fingerprint is kept in the line starting with &quot;%1:%2=&quot; under [trusted] in this settings file:
%5

Delete that line only when you have made sure the server&apos;s operator replaced the certificate. The next connection then checks the certificate as the first time.
Deleting it when the certificate was not replaced may let others read what you send.</translation>
    </message>
</context>
<context>
    <name>ChatSession</name>
    <message>
        <source>接続が切れました。</source>
        <translation>The connection was lost.</translation>
    </message>
    <message>
        <source>再接続できませんでした。</source>
        <translation>Could not reconnect.</translation>
    </message>
    <message>
        <source>再接続します (%1 秒後)</source>
        <translation> Reconnecting in %1 s.</translation>
    </message>
    <message>
        <source>&#x3000;受信途中の絵は破棄しました。</source>
        <translation> Pictures being received were dropped.</translation>
    </message>
    <message>
        <source>再接続中…</source>
        <translation>Reconnecting…</translation>
    </message>
    <message>
        <source>再接続しました</source>
        <translation>Reconnected</translation>
    </message>
    <message>
        <source>絵がチャンネルに届きました</source>
        <translation>The picture reached the channel</translation>
    </message>
</context>
<context>
    <name>ConfirmHistclear</name>
    <message>
        <source>履歴の絵をすべて消してもよろしいですか？

消した履歴は元に戻せません。ファイルに保存した絵は消えません。</source>
        <translation>Delete every picture in the history?

This cannot be undone. Pictures saved as files are kept.</translation>
    </message>
</context>
<context>
    <name>ConfirmQuit</name>
    <message>
        <source>終了してもよろしいですか？</source>
        <translation>Quit TekuriChat?</translation>
    </message>
    <message>
        <source>

まだ送信していない絵のデータが %1 行あります。終了すると失われます。</source>
        <translation>

%1 lines of picture data have not been sent yet. They will be lost.</translation>
    </message>
</context>
<context>
    <name>ConnectInput</name>
    <message>
        <source>ニックネームを入力してください。
（半角英数字で、先頭に数字は不可）</source>
        <translation>Please enter a nickname.
(Letters and digits, not starting with a digit.)</translation>
    </message>
    <message>
        <source>このニックネームは使えません。
（半角英数字と記号 [ ] \ ` _ ^ { | } - で15文字まで、先頭に数字と - は不可）</source>
        <translation>This nickname cannot be used.
(Up to 15 letters, digits and [ ] \ ` _ ^ { | } -, not starting with a digit or -.)</translation>
    </message>
    <message>
        <source>チャンネルを入力してください。
（半角英数字で）</source>
        <translation>Please enter a channel.
(Letters and digits.)</translation>
    </message>
</context>
<context>
    <name>Connection</name>
    <message>
        <source>IRCサーバに接続できません。
サーバ名またはポート番号を見直してください。</source>
        <translation>Cannot connect to the IRC server.
Please check the server name and the port.</translation>
    </message>
    <message>
        <source>サーバが接続を閉じました。</source>
        <translation>The server closed the connection.</translation>
    </message>
    <message>
        <source>30秒待ってもサーバから応答がありません。</source>
        <translation>The server has not answered for 30 seconds.</translation>
    </message>
    <message>
        <source>切断しました。</source>
        <translation>Disconnected.</translation>
    </message>
    <message>
        <source>データ送信完了</source>
        <translation>All sent</translation>
    </message>
    <message>
        <source>データ送信中...&#x3000;(残り %1)</source>
        <translation>Sending... (%1 left)</translation>
    </message>
    <message>
        <source>接続中: </source>
        <translation>Connecting: </translation>
    </message>
    <message>
        <source>SSL/TLS接続に失敗しました: </source>
        <translation>The SSL/TLS connection failed: </translation>
    </message>
    <message>
        <source>サーバから3分間応答がないので、接続が切れたものとみなしました。</source>
        <translation>The server has not answered for 3 minutes: the connection is taken as lost.</translation>
    </message>
    <message>
        <source>ニックネーム %1 がまだサーバに残っているので、%2 で入ります</source>
        <translation>The server still holds the nickname %1: joining as %2</translation>
    </message>
    <message>
        <source>ニックネームが %1 になりました</source>
        <translation>Your nickname is now %1</translation>
    </message>
    <message>
        <source>接続を取りやめました。</source>
        <translation>Connection cancelled.</translation>
    </message>
    <message>
        <source>%1 への接続は暗号化されていません。
アカウントのパスワードがそのままネットワークを流れます。

それでもパスワードを送って接続しますか？</source>
        <translation>The connection to %1 is not encrypted.
The account password would cross the network as it is.

Send the password and connect anyway?</translation>
    </message>
    <message>
        <source>入室前に届いたチャンネルのメッセージが多すぎるので、残りは捨てました</source>
        <translation>Too many channel messages came before joining; the rest were dropped</translation>
    </message>
</context>
<context>
    <name>FrmMain</name>
    <message>
        <source>テクリチャット</source>
        <translation>TekuriChat</translation>
    </message>
    <message>
        <source>絵を描いて送信ボタンを押してください</source>
        <translation>Draw a picture and press Send</translation>
    </message>
    <message>
        <source>IPAゴシックなし、字の形が人と違うことも</source>
        <translation>No IPA Gothic: text may look different</translation>
    </message>
    <message>
        <source>Enterキーで確定</source>
        <translation>Press Enter to place the text</translation>
    </message>
    <message>
        <source>送信</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Enterキーでも送信できます</source>
        <translation>Enter sends too</translation>
    </message>
    <message>
        <source>消す</source>
        <translation>Wipe</translation>
    </message>
    <message>
        <source>ESCキーでも消去できます</source>
        <translation>Esc wipes too</translation>
    </message>
    <message>
        <source>いろいろなお知らせが表示されます</source>
        <translation>News and notices show here</translation>
    </message>
    <message>
        <source>参加人数</source>
        <translation>People in the channel</translation>
    </message>
</context>
<context>
    <name>FrmMenu</name>
    <message>
        <source>メニュー１</source>
        <translation>Menu 1</translation>
    </message>
    <message>
        <source>メニュー２</source>
        <translation>Menu 2</translation>
    </message>
    <message>
        <source>メニュー３</source>
        <translation>Menu 3</translation>
    </message>
    <message>
        <source>常に最前面</source>
        <translation>Always on Top</translation>
    </message>
    <message>
        <source>参加者一覧</source>
        <translation>People</translation>
    </message>
    <message>
        <source>参加者</source>
        <translation>People</translation>
    </message>
    <message>
        <source>履歴表示数</source>
        <translation>History Views</translation>
    </message>
    <message>
        <source>履歴クリア</source>
        <translation>Clear History</translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>切断</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>この絵に描き足す</source>
        <translation>Draw on This Picture</translation>
    </message>
    <message>
        <source>クリップボードにコピー</source>
        <translation>Copy to Clipboard</translation>
    </message>
    <message>
        <source>文字入力</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>ペン</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>もっと</source>
        <translation>More</translation>
    </message>
    <message>
        <source>ペン２</source>
        <translation>Pen 2</translation>
    </message>
    <message>
        <source>細い</source>
        <translation>Thin</translation>
    </message>
    <message>
        <source>普通</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>太い</source>
        <translation>Thick</translation>
    </message>
    <message>
        <source>消しゴム</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>ほか %1 人</source>
        <translation>%1 more</translation>
    </message>
</context>
<context>
    <name>LineHandler</name>
    <message>
        <source>IRC接続エラーです。</source>
        <translation>IRC connection error.</translation>
    </message>
    <message>
        <source>そのニックネームはいま使われています。
別のニックネームを入力してください。</source>
        <translation>That nickname is in use.
Please enter another nickname.</translation>
    </message>
    <message>
        <source>そのニックネームはこのサーバでは使えません。
別のニックネームを入力してください。</source>
        <translation>That nickname cannot be used on this server.
Please enter another nickname.</translation>
    </message>
    <message>
        <source>サーバから切断されました: %1</source>
        <translation>Disconnected by the server: %1</translation>
    </message>
    <message>
        <source>データを大量に送りすぎたので切断されました。</source>
        <translation>Disconnected for sending too much data.</translation>
    </message>
    <message>
        <source>送信できませんでした: %1</source>
        <translation>Could not send: %1</translation>
    </message>
    <message>
        <source>%1 が入室しました</source>
        <translation>%1 joined</translation>
    </message>
    <message>
        <source>%1 が退室しました</source>
        <translation>%1 left</translation>
    </message>
</context>
<context>
    <name>Palette</name>
    <message>
        <source>消しゴム</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>くろ</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>あお</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>あか</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>みどり</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>きいろ</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>はいいろ</source>
        <translation>Grey</translation>
    </message>
    <message>
        <source>みずいろ</source>
        <translation>Light Blue</translation>
    </message>
    <message>
        <source>はだいろ</source>
        <translation>Beige</translation>
    </message>
    <message>
        <source>オレンジ</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>ちゃいろ</source>
        <translation>Brown</translation>
    </message>
    <message>
        <source>ピンク</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>むらさき</source>
        <translation>Purple</translation>
    </message>
</context>
<context>
    <name>PasswordKeeper</name>
    <message>
        <source>キーリングが使えないため、パスワードはこの実行の間だけ保持します。</source>
        <translation>No keyring is available: the passwords are kept only until the program ends.</translation>
    </message>
</context>
<context>
    <name>Reception</name>
    <message>
        <source>受信データ処理に失敗しました</source>
        <translation>A received picture could not be read</translation>
    </message>
    <message>
        <source>%1 さんの絵が大きすぎるので受け取りませんでした</source>
        <translation>Did not take the picture of %1: too large</translation>
    </message>
    <message>
        <source>受信中の絵が多すぎるので、古いものから受け取りをやめました</source>
        <translation>Too many pictures coming in: the oldest were dropped</translation>
    </message>
</context>
<context>
    <name>StoreOutcome</name>
    <message>
        <source>履歴ファイルを開きました</source>
        <translation>History file opened</translation>
    </message>
    <message>
        <source>ほかのテクリチャットが履歴ファイルを使っているので、今回の絵はメモリーにだけ残します</source>
        <translation>Another TekuriChat uses the history file: this time the pictures are kept in memory only</translation>
    </message>
    <message>
        <source>履歴ファイルに書き込めないので、今回の絵はメモリーにだけ残します</source>
        <translation>The history file cannot be written: this time the pictures are kept in memory only</translation>
    </message>
    <message>
        <source>履歴ファイルが壊れていたので%1に移し、新しく作りました</source>
        <translation>The history file was damaged: it was moved to %1 and a new one made</translation>
    </message>
    <message>
        <source>履歴ファイルに書き込めなくなったので、これからの絵はメモリーにだけ残します</source>
        <translation>The history file can no longer be written: from now on the pictures are kept in memory only</translation>
    </message>
</context>
<context>
    <name>TcpLineSocket</name>
    <message>
        <source>暗号化の途中でサーバが接続を閉じました。暗号化しないサーバかもしれません。「SSL/TLS」の印とポート番号を確かめてください。</source>
        <translation>The server closed the connection during encryption. It may not use encryption. Please check the &quot;SSL/TLS&quot; box and the port.</translation>
    </message>
    <message>
        <source>接続を断られました。そのポートで待っているサーバがありません。</source>
        <translation>Connection refused: no server is listening on that port.</translation>
    </message>
    <message>
        <source>そのサーバ名は見つかりません。</source>
        <translation>The server name was not found.</translation>
    </message>
    <message>
        <source>サーバが応答しません。</source>
        <translation>The server does not answer.</translation>
    </message>
</context>
<context>
    <name>TrustBox</name>
    <message>
        <source>この証明書を信頼して接続</source>
        <translation>Trust This Certificate and Connect</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>パスワードを送って接続</source>
        <translation>Send the password and connect</translation>
    </message>
</context>
<context>
    <name>frmSock</name>
    <message>
        <source>IRCサーバ</source>
        <translation>IRC server</translation>
    </message>
    <message>
        <source>ポート</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>ニックネーム</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>先頭に数字は不可、半角英数字のみ有効</source>
        <translation>Letters and digits only, not starting with a digit</translation>
    </message>
    <message>
        <source>チャンネル</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>チャンネルの先頭文字は固定です</source>
        <translation>Every channel name starts with this</translation>
    </message>
    <message>
        <source>半角英数字のみ有効</source>
        <translation>Letters and digits only</translation>
    </message>
    <message>
        <source>送信間隔</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>データ大量送信による強制切断を防ぐためには、値を大きくしてください。</source>
        <translation>Make it longer if the server disconnects you for sending too much data.</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>暗号化して接続し、サーバの証明書を確かめます（ふつうのポートは6697）</source>
        <translation>Connect encrypted and check the server&apos;s certificate (the usual port is 6697)</translation>
    </message>
    <message>
        <source>自動再接続</source>
        <translation>Reconnect</translation>
    </message>
    <message>
        <source>接続が切れたら、描画画面を開いたまま自動でつなぎ直します</source>
        <translation>When the connection drops, reconnect by itself and keep the drawing window open</translation>
    </message>
    <message>
        <source>サーバメッセージ</source>
        <translation>Server messages</translation>
    </message>
    <message>
        <source>絵をファイルに保存する</source>
        <translation>Save pictures to files</translation>
    </message>
    <message>
        <source>表示した絵をすべてBMP形式で保存します</source>
        <translation>Saves every picture shown as a BMP file</translation>
    </message>
    <message>
        <source>接&#x3000;続</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>テクリチャット接続画面&#x3000;バージョン%1</source>
        <translation>TekuriChat Connection  Version %1</translation>
    </message>
    <message>
        <source>設定ファイルが大きすぎるか、ふつうのファイルではないので、読まずに初期値で始めます: </source>
        <translation>The settings file is too large or not a regular file: starting with the defaults without reading it: </translation>
    </message>
    <message>
        <source>接続を取りやめました。</source>
        <translation>Connection cancelled.</translation>
    </message>
    <message>
        <source>サーバパスワード</source>
        <translation>Server password</translation>
    </message>
    <message>
        <source>サーバやバウンサ (ZNC など) のパスワード。なければ空のまま</source>
        <translation>The password of the server or bouncer (ZNC etc.); leave empty if none</translation>
    </message>
    <message>
        <source>アカウント</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>空ならニックネームをアカウントにします</source>
        <translation>Empty: the nickname is the account</translation>
    </message>
    <message>
        <source>パスワード</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>アカウントのパスワード (SASL でログインします)。なければ空のまま</source>
        <translation>The account password (logs in with SASL); leave empty if none</translation>
    </message>
</context>
</TS>
