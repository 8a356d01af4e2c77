<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>CSettingDlg</name>
    <message>
        <source>設定</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>テキスト設定</source>
        <translation>Text settings</translation>
    </message>
    <message>
        <source>ページ設定</source>
        <translation>Page settings</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>参照...</source>
        <translation>Browse...</translation>
    </message>
    <message>
        <source>アイテムを大きく表示</source>
        <translation>Show items large</translation>
    </message>
    <message>
        <source>誤差拡散ディザで処理する</source>
        <translation>Use error-diffusion dither</translation>
    </message>
    <message>
        <source>左余白</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>右余白</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>上余白</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>下余白</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>行間</source>
        <translation>Gap</translation>
    </message>
    <message>
        <source>文字サイズ</source>
        <translation>Char size</translation>
    </message>
    <message>
        <source>タブ数</source>
        <translation>Tabs</translation>
    </message>
    <message>
        <source>フォント</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>%1には整数を入力してください。</source>
        <translation>Enter an integer for %1.</translation>
    </message>
    <message>
        <source>%1には %2 から %3 までの整数を入力してください。</source>
        <translation>Enter an integer from %2 to %3 for %1.</translation>
    </message>
    <message>
        <source>左余白</source>
        <comment>the field a message names</comment>
        <translation>the left margin</translation>
    </message>
    <message>
        <source>右余白</source>
        <comment>the field a message names</comment>
        <translation>the right margin</translation>
    </message>
    <message>
        <source>上余白</source>
        <comment>the field a message names</comment>
        <translation>the top margin</translation>
    </message>
    <message>
        <source>下余白</source>
        <comment>the field a message names</comment>
        <translation>the bottom margin</translation>
    </message>
    <message>
        <source>行間</source>
        <comment>the field a message names</comment>
        <translation>the line spacing</translation>
    </message>
    <message>
        <source>文字サイズ</source>
        <comment>the field a message names</comment>
        <translation>the character size</translation>
    </message>
    <message>
        <source>タブ数</source>
        <comment>the field a message names</comment>
        <translation>the tab count</translation>
    </message>
    <message>
        <source>基本</source>
        <translation>General</translation>
    </message>
    <message>
        <source>ページ処理</source>
        <translation>Page processing</translation>
    </message>
    <message>
        <source>左から右</source>
        <translation>Left to right</translation>
    </message>
    <message>
        <source>右から左</source>
        <translation>Right to left</translation>
    </message>
    <message>
        <source>回転する</source>
        <translation>Turn</translation>
    </message>
    <message>
        <source>分割する</source>
        <translation>Split</translation>
    </message>
    <message>
        <source>両方</source>
        <translation>Both</translation>
    </message>
    <message>
        <source>しない</source>
        <translation>No</translation>
    </message>
    <message>
        <source>余白</source>
        <translation>Margins</translation>
    </message>
    <message>
        <source>余白と番号</source>
        <translation>Margins and numbers</translation>
    </message>
    <message>
        <source>縦長の画像を分ける</source>
        <translation>Cut long strips</translation>
    </message>
    <message>
        <source>自動レベル補正</source>
        <translation>Auto levels</translation>
    </message>
    <message>
        <source>蛇行走査</source>
        <translation>Serpentine</translation>
    </message>
    <message>
        <source>する</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>残す</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>除く</source>
        <translation>Drop</translation>
    </message>
    <message>
        <source>縦書き</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>章ごとに改ページ</source>
        <translation>Page per chapter</translation>
    </message>
    <message>
        <source>PDFの文字を組み直す</source>
        <translation>Reflow PDF text</translation>
    </message>
    <message>
        <source>縦書きのみ</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>画像</source>
        <translation>Pictures</translation>
    </message>
    <message>
        <source>読む順</source>
        <translation>Order</translation>
    </message>
    <message>
        <source>見開き</source>
        <translation>Spreads</translation>
    </message>
    <message>
        <source>切り抜き</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>ガンマ</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>コントラスト</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>ディザ</source>
        <translation>Kernel</translation>
    </message>
    <message>
        <source>テキスト</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>青空文庫</source>
        <translation>Aozora</translation>
    </message>
    <message>
        <source>ルビ</source>
        <translation>Ruby</translation>
    </message>
    <message>
        <source>禁則</source>
        <translation>Kinsoku</translation>
    </message>
</context>
<context>
    <name>CVellumoApp</name>
    <message>
        <source>Inkferry のウィンドウはすでに開いていますが、応答しません。そのウィンドウを閉じてから、もう一度起動してください。</source>
        <translation>An Inkferry window is already open but does not answer. Close it and start again.</translation>
    </message>
</context>
<context>
    <name>CVellumoDlg</name>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>送る</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>全削除</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>IMPORTを開く</source>
        <translation>Open IMPORT</translation>
    </message>
    <message>
        <source>EXPORTを開く</source>
        <translation>Open EXPORT</translation>
    </message>
    <message>
        <source>BACKUPを開く</source>
        <translation>Open BACKUP</translation>
    </message>
    <message>
        <source>設定...</source>
        <translation>Settings...</translation>
    </message>
    <message>
        <source>ワークを開く</source>
        <translation>Open work</translation>
    </message>
    <message>
        <source>貼り付け</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>選択を削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>並べ替え</source>
        <translation>Reorder</translation>
    </message>
    <message>
        <source>ページを並べ替えられませんでした。</source>
        <translation>The pages could not be reordered.</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>削除する</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ワークフォルダーにページはありません。</source>
        <translation>The work folder holds no pages.</translation>
    </message>
    <message>
        <source>ワークフォルダーの %1 ページを削除します。</source>
        <translation>This deletes the %1 pages of the work folder.</translation>
    </message>
    <message>
        <source>ページではない次の %1 個のファイルも削除します:</source>
        <translation>It also deletes these %1 files that are not pages:</translation>
    </message>
    <message>
        <source>ほか %1 個</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>元に戻すことはできません。削除しますか？</source>
        <translation>This cannot be undone. Delete them?</translation>
    </message>
    <message>
        <source>取り込みの途中です。取り込みを止めて閉じますか？
ここまでに作成したページは残ります。</source>
        <translation>Pages are being taken in. Stop and close?
The pages made so far are kept.</translation>
    </message>
    <message>
        <source>止めて閉じる</source>
        <translation>Stop and close</translation>
    </message>
    <message>
        <source>サムネイル作成... %1/%2</source>
        <translation>Making thumbnails... %1/%2</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>「%1」を開けませんでした。
開くためのアプリケーション（ファイルマネージャーや画像ビューアー）が見つかりません。</source>
        <translation>Cannot open “%1”.
No application to open it with (a file manager or a picture viewer) was found.</translation>
    </message>
    <message>
        <source>%1 ページをWG-N10に送りました</source>
        <translation>Sent %1 pages to the WG-N10</translation>
    </message>
    <message>
        <source>%1 ページをWG-N10に送りました（%2 ページは置き換えずに残しました）</source>
        <translation>Sent %1 pages to the WG-N10 (%2 pages left as they were)</translation>
    </message>
    <message>
        <source>送るページがありません。</source>
        <translation>There are no pages to send.</translation>
    </message>
    <message>
        <source>取り外す</source>
        <translation>Eject</translation>
    </message>
    <message>
        <source>180°回転</source>
        <translation>Turn 180°</translation>
    </message>
    <message>
        <source>2ページを入れ替え</source>
        <translation>Swap the two pages</translation>
    </message>
    <message>
        <source>ページを回転できませんでした。</source>
        <translation>The page could not be turned.</translation>
    </message>
    <message>
        <source>ページを入れ替えられませんでした。</source>
        <translation>The pages could not be swapped.</translation>
    </message>
    <message>
        <source>WG-N10（%1）に送り終えました。取り外しますか？</source>
        <translation>The pages have been sent to the WG-N10 (%1). Eject it?</translation>
    </message>
    <message>
        <source>つないだままにする</source>
        <translation>Keep it connected</translation>
    </message>
</context>
<context>
    <name>DeviceCommands</name>
    <message>
        <source>WG-N10が見つかりません。</source>
        <translation>WG-N10 not found.</translation>
    </message>
    <message>
        <source>ファイルの置き換え</source>
        <translation>Replace file</translation>
    </message>
    <message>
        <source>WG-N10のIMPORTには「%1」が既にあります。
置き換えますか？</source>
        <translation>The WG-N10&apos;s IMPORT already holds “%1”.
Replace it?</translation>
    </message>
    <message>
        <source>ほか %1 ページ</source>
        <translation>and %1 more pages</translation>
    </message>
    <message>
        <source>WG-N10に送っています...</source>
        <translation>Sending to the WG-N10...</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>送る</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>WG-N10に送っています: %1</source>
        <translation>Sending to the WG-N10: %1</translation>
    </message>
    <message>
        <source>送信を取り消しました。</source>
        <translation>The send was cancelled.</translation>
    </message>
    <message>
        <source>ワークフォルダーのファイルを読み込めません（%1）。</source>
        <translation>Cannot read the file in the work folder (%1).</translation>
    </message>
    <message>
        <source>WG-N10の空き容量が足りません。</source>
        <translation>The WG-N10 has no room left.</translation>
    </message>
    <message>
        <source>WG-N10に書き込めません（%1）。</source>
        <translation>Cannot write to the WG-N10 (%1).</translation>
    </message>
    <message>
        <source>IMPORTに同じ名前のフォルダーがあります。</source>
        <translation>IMPORT holds a folder of the same name.</translation>
    </message>
    <message>
        <source>次の %1 ページはWG-N10に届いていません。</source>
        <translation>These %1 pages did not reach the WG-N10.</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>WG-N10が取り外されたため、送るのをやめました。%1 ページのうち %2 ページが届いています。</source>
        <translation>The WG-N10 was removed, so the send stopped. %2 of %1 pages reached it.</translation>
    </message>
    <message>
        <source>WG-N10のIMPORTがシンボリックリンクのため、送りませんでした。</source>
        <translation>The WG-N10&apos;s IMPORT is a symbolic link, so nothing was sent.</translation>
    </message>
    <message>
        <source>WG-N10のIMPORTに別のボリュームがマウントされているため、送りませんでした。</source>
        <translation>Another volume is mounted on the WG-N10&apos;s IMPORT, so nothing was sent.</translation>
    </message>
    <message>
        <source>WG-N10のIMPORTを開けないため、送りませんでした（%1）。</source>
        <translation>The WG-N10&apos;s IMPORT cannot be opened, so nothing was sent (%1).</translation>
    </message>
    <message>
        <source>WG-N10の空き容量が足りないため、送りませんでした。%1 ページのうち入るのは %2 ページです（必要 %3、空き %4）。</source>
        <translation>The WG-N10 has too little free space, so nothing was sent. %2 of the %1 pages would fit (%3 needed, %4 free).</translation>
    </message>
    <message>
        <source>WG-N10（%1）を取り外せます。</source>
        <translation>The WG-N10 (%1) can be pulled now.</translation>
    </message>
    <message>
        <source>WG-N10（%1）は使用中のため、取り外せません。ファイルを開いているプログラムを閉じてから、もう一度お試しください。</source>
        <translation>The WG-N10 (%1) is busy and cannot be ejected. Close the program that has a file open on it, then try again.</translation>
    </message>
    <message>
        <source>WG-N10（%1）は使用中のため、取り外せません。次のプログラムを閉じてから、もう一度お試しください: %2</source>
        <translation>The WG-N10 (%1) is busy and cannot be ejected. Close these programs, then try again: %2</translation>
    </message>
    <message>
        <source>WG-N10（%1）はマウントされていません。</source>
        <translation>The WG-N10 (%1) is not mounted.</translation>
    </message>
    <message>
        <source>WG-N10（%1）はこのデスクトップの管理外のため、取り外せません。</source>
        <translation>The WG-N10 (%1) is not managed by this desktop, so it cannot be ejected here.</translation>
    </message>
    <message>
        <source>UDisks2 が動いていないため、WG-N10（%1）を取り外せません。ファイルマネージャーでマウントを解除してください。</source>
        <translation>UDisks2 is not running, so the WG-N10 (%1) cannot be ejected. Unmount it in the file manager.</translation>
    </message>
    <message>
        <source>このセッションでは WG-N10（%1）の取り外しが許可されていません。</source>
        <translation>Ejecting the WG-N10 (%1) is not permitted in this session.</translation>
    </message>
    <message>
        <source>WG-N10（%1）を取り外せません（%2）。</source>
        <translation>The WG-N10 (%1) cannot be ejected (%2).</translation>
    </message>
    <message>
        <source>WG-N10の選択</source>
        <translation>Choose a WG-N10</translation>
    </message>
    <message>
        <source>WG-N10が %1 台つながっています。使うものを選んでください。</source>
        <translation>%1 WG-N10 devices are connected. Choose the one to use.</translation>
    </message>
    <message>
        <source>大きさ不明</source>
        <translation>size unknown</translation>
    </message>
    <message>
        <source>%1（%2）%3</source>
        <translation>%1 (%2) %3</translation>
    </message>
    <message>
        <source>名前なし</source>
        <translation>no name</translation>
    </message>
</context>
<context>
    <name>DeviceStatusLine</name>
    <message>
        <source>WG-N10: 接続されていません</source>
        <translation>WG-N10: not connected</translation>
    </message>
    <message>
        <source>WG-N10: 空き %1 / %2</source>
        <translation>WG-N10: %1 free of %2</translation>
    </message>
    <message>
        <source>WG-N10: 空き容量は不明</source>
        <translation>WG-N10: free space unknown</translation>
    </message>
    <message>
        <source>（%1 台のうち）</source>
        <translation> (one of %1)</translation>
    </message>
    <message>
        <source>IMPORT %1 ページ</source>
        <translation>IMPORT %1 pages</translation>
    </message>
</context>
<context>
    <name>FontChooserDlg</name>
    <message>
        <source>フォント</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>フォント名(&amp;F):</source>
        <translation>&amp;Font:</translation>
    </message>
    <message>
        <source>スタイル(&amp;Y):</source>
        <translation>St&amp;yle:</translation>
    </message>
    <message>
        <source>サンプル</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>フォント名</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>スタイル</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>IntakeNotice</name>
    <message>
        <source>取り込みを始められませんでした。</source>
        <translation>Nothing could be taken in.</translation>
    </message>
    <message>
        <source>貼り付けた内容</source>
        <translation>The pasted content</translation>
    </message>
    <message>
        <source>画像ではありません</source>
        <translation>not a picture</translation>
    </message>
    <message>
        <source>ファイルが壊れています</source>
        <translation>the file is damaged</translation>
    </message>
    <message>
        <source>大きすぎます</source>
        <translation>too large</translation>
    </message>
    <message>
        <source>拡張子がありません</source>
        <translation>no extension</translation>
    </message>
    <message>
        <source>読み込めません</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>ページを書き込めません（ディスクの空き容量などを確かめてください）</source>
        <translation>cannot write the page (check the free disk space)</translation>
    </message>
    <message>
        <source>パスワードで保護されています</source>
        <translation>protected by a password</translation>
    </message>
    <message>
        <source>ページがありません</source>
        <translation>no pages</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>ほか %1 個</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>次の %1 個のファイルからはページを作れませんでした。</source>
        <translation>No pages could be made from these %1 files.</translation>
    </message>
    <message>
        <source>取り込めるファイルのないフォルダーです</source>
        <translation>a folder without files to take in</translation>
    </message>
    <message>
        <source>次のアーカイブの画像でない項目は飛ばしました。</source>
        <translation>These archives&apos; entries are no pictures and were left out.</translation>
    </message>
    <message>
        <source>次のテキストは文字コードを推測して読みました。正しく読めていないかもしれません。</source>
        <translation>The encoding of these texts was guessed; they may not read right.</translation>
    </message>
</context>
<context>
    <name>IntakeRun</name>
    <message>
        <source>取り消しています... (%1 ページ作成済み)</source>
        <translation>Cancelling... (%1 pages made)</translation>
    </message>
    <message>
        <source>取り込んでいます: ファイル %1/%2、%3 ページ作成済み</source>
        <translation>Taking in: file %1 of %2, %3 pages made</translation>
    </message>
    <message>
        <source>取り込み</source>
        <translation>Taking in</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>PagePreviewPane</name>
    <message>
        <source>見本を選ぶ</source>
        <translation>Choose a sample</translation>
    </message>
    <message>
        <source>画像と文書</source>
        <translation>Pictures and documents</translation>
    </message>
    <message>
        <source>すべてのファイル</source>
        <translation>All files</translation>
    </message>
    <message>
        <source>ファイルを選ぶ...</source>
        <translation>Choose a file...</translation>
    </message>
    <message>
        <source>見本: %1</source>
        <translation>Sample: %1</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>取り込んだ画像や文書はまだありません。「ファイルを選ぶ...」で見本を選んでください。</source>
        <translation>No picture or document has been taken in yet. Choose a sample with “Choose a file...”.</translation>
    </message>
    <message>
        <source>読み込み中...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>この見本はプレビューできません。</source>
        <translation>This sample cannot be previewed.</translation>
    </message>
</context>
</TS>
