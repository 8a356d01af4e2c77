<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Converter</name>
    <message>
        <source>The picture could not be drawn onto the page.</source>
        <translation>画像をページに描けませんでした。</translation>
    </message>
    <message>
        <source>Not enough memory to make the page.</source>
        <translation>ページを作るためのメモリが足りません。</translation>
    </message>
</context>
<context>
    <name>CopyFailure</name>
    <message>
        <source>write the page</source>
        <translation>ページを書き込む</translation>
    </message>
    <message>
        <source>record the page&apos;s name</source>
        <translation>ページの名前を記録する</translation>
    </message>
    <message>
        <source>name the page</source>
        <translation>ページに名前を付ける</translation>
    </message>
    <message>
        <source>open IMPORT</source>
        <translation>IMPORT を開く</translation>
    </message>
    <message>
        <source>look up the page</source>
        <translation>ページを調べる</translation>
    </message>
    <message>
        <source>create the file</source>
        <translation>ファイルを作る</translation>
    </message>
    <message>
        <source>The device is full.</source>
        <translation>WG-N10の空き容量が足りません。</translation>
    </message>
    <message>
        <source>Cannot %1 on the device: %2.</source>
        <translation>WG-N10で%1ことができません（%2）。</translation>
    </message>
    <message>
        <source>Cannot read the page in the work folder: %1.</source>
        <translation>ワークフォルダーのページを読み込めません（%1）。</translation>
    </message>
    <message>
        <source>It is not a regular file (a pipe, socket or device), so it was not sent.</source>
        <translation>通常のファイルではない（パイプ、ソケット、デバイス）ため、送りませんでした。</translation>
    </message>
    <message>
        <source>It is %1 bytes, more than a page can be (a page is about 210 KB), so it was not sent.</source>
        <translation>%1 バイトあり、ページの大きさ（約 210 KB）を超えるため、送りませんでした。</translation>
    </message>
    <message>
        <source>IMPORT holds a folder of this name.</source>
        <translation>IMPORTに同じ名前のフォルダーがあります。</translation>
    </message>
    <message>
        <source>The send was cancelled.</source>
        <translation>送信を取り消しました。</translation>
    </message>
</context>
<context>
    <name>Documents</name>
    <message>
        <source>Not enough memory to read %1.</source>
        <translation>%1 を読み込むためのメモリが足りません。</translation>
    </message>
    <message>
        <source>%1 is not an archive that can be read.</source>
        <translation>%1 は読み込めるアーカイブではありません。</translation>
    </message>
    <message>
        <source>%1 is damaged: %2</source>
        <translation>%1 は壊れています（%2）。</translation>
    </message>
    <message>
        <source>%1 holds more than %2 entries; it is not taken in.</source>
        <translation>%1 には %2 個を超える項目があるため、取り込みません。</translation>
    </message>
    <message>
        <source>%1 has no such entry.</source>
        <translation>%1 にその項目はありません。</translation>
    </message>
    <message>
        <source>%1 unpacks to more than %2 MB; the rest is not taken in.</source>
        <translation>%1 は展開すると %2 MB を超えるため、残りは取り込みません。</translation>
    </message>
    <message>
        <source>%1 in %2 is protected by a password.</source>
        <translation>%2 の %1 はパスワードで保護されています。</translation>
    </message>
    <message>
        <source>%1 in %2 unpacks to more than %3 MB; it is not taken in.</source>
        <translation>%2 の %1 は展開すると %3 MB を超えるため、取り込みません。</translation>
    </message>
    <message>
        <source>%1 in %2 is damaged: %3</source>
        <translation>%2 の %1 は壊れています（%3）。</translation>
    </message>
    <message>
        <source>%1 is protected by a password; protected archives are not taken in.</source>
        <translation>%1 はパスワードで保護されています。保護されたアーカイブは取り込みません。</translation>
    </message>
    <message>
        <source>%1 is refused: %2 in it unpacks to more than %3 MB.</source>
        <translation>%1 は取り込みません。中の %2 は展開すると %3 MB を超えます。</translation>
    </message>
    <message>
        <source>%1 is refused: its pictures unpack to more than %2 MB.</source>
        <translation>%1 は取り込みません。中の画像は展開すると %2 MB を超えます。</translation>
    </message>
    <message>
        <source>%1 holds no pictures.</source>
        <translation>%1 には画像がありません。</translation>
    </message>
    <message>
        <source>%1 has no such page.</source>
        <translation>%1 にそのページはありません。</translation>
    </message>
    <message>
        <source>%1 in %2</source>
        <translation>%2 の %1</translation>
    </message>
    <message>
        <source>1 page</source>
        <translation>1 ページ</translation>
    </message>
    <message>
        <source>%1 pages</source>
        <translation>%1 ページ</translation>
    </message>
    <message>
        <source>%1 has %2, so it has no page %3.</source>
        <translation>%1 は %2 しかないため、%3 ページ目はありません。</translation>
    </message>
    <message>
        <source>%1 is neither a document nor an archive.</source>
        <translation>%1 は文書でもアーカイブでもありません。</translation>
    </message>
    <message>
        <source>%1 is damaged or is no PDF; nothing was taken from it.</source>
        <translation>%1 は壊れているか PDF ではないため、何も取り込みませんでした。</translation>
    </message>
    <message>
        <source>%1 is protected by a password; protected PDFs are not taken in.</source>
        <translation>%1 はパスワードで保護されています。保護された PDF は取り込みません。</translation>
    </message>
    <message>
        <source>%1 holds no pages.</source>
        <translation>%1 にはページがありません。</translation>
    </message>
    <message>
        <source>%1 is damaged (page %2 cannot be read); nothing was taken from it.</source>
        <translation>%1 は壊れている（%2 ページ目を読み込めない）ため、何も取り込みませんでした。</translation>
    </message>
    <message>
        <source>%1 can no longer be read.</source>
        <translation>%1 を読み込めなくなりました。</translation>
    </message>
    <message>
        <source>Page %1 of %2 could not be drawn.</source>
        <translation>%2 の %1 ページ目を描けませんでした。</translation>
    </message>
    <message>
        <source>Page %1 of %2 took longer than %3 seconds to draw; it is not taken in.</source>
        <translation>%2 の %1 ページ目は描くのに %3 秒より長くかかったため、取り込みません。</translation>
    </message>
</context>
<context>
    <name>Files</name>
    <message>
        <source>Cannot write %1: %2.</source>
        <translation>%1 を書き込めません（%2）。</translation>
    </message>
    <message>
        <source>%1 already exists; it was left as it is.</source>
        <translation>%1 はすでにあるため、そのままにしました。</translation>
    </message>
    <message>
        <source>Cannot write %1: nothing was prepared.</source>
        <translation>%1 を書き込めません（何も用意されていません）。</translation>
    </message>
    <message>
        <source>%1 is a folder.</source>
        <translation>%1 はフォルダーです。</translation>
    </message>
    <message>
        <source>%1 is not a regular file (a pipe, socket or device), so it was not read.</source>
        <translation>%1 は通常のファイルではない（パイプ、ソケット、デバイス）ため、読み込みませんでした。</translation>
    </message>
    <message>
        <source>%1 is too large: files up to %2 MB are read.</source>
        <translation>%1 は大きすぎます。読み込めるのは %2 MB までのファイルです。</translation>
    </message>
    <message>
        <source>%1 cannot be opened: no file has that name; names that are not UTF-8 cannot be read.</source>
        <translation>%1 を開けません。その名前のファイルはありません。UTF-8 でない名前のファイルは読み込めません。</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2.</source>
        <translation>%1 を開けません（%2）。</translation>
    </message>
    <message>
        <source>An empty path names no file.</source>
        <translation>空のパスはファイルを指していません。</translation>
    </message>
    <message>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 を開けません（%2）。</translation>
    </message>
    <message>
        <source>Cannot make %1: %2.</source>
        <translation>%1 を作れません（%2）。</translation>
    </message>
    <message>
        <source>Cannot make a temporary file in %1: every name tried was taken.</source>
        <translation>%1 に一時ファイルを作れません。試した名前はすべて使われていました。</translation>
    </message>
    <message>
        <source>The temporary file was not made.</source>
        <translation>一時ファイルは作られていません。</translation>
    </message>
    <message>
        <source>%1 was changed by another program while it was read; nothing more is taken from it.</source>
        <translation>%1 は読み込み中にほかのプログラムに変更されたため、これ以上は取り込みません。</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2.</source>
        <translation>%1 を読み込めません（%2）。</translation>
    </message>
    <message>
        <source>Cannot open %1.</source>
        <translation>%1 を開けません。</translation>
    </message>
    <message>
        <source>%1 is too large for the memory available.</source>
        <translation>%1 は使えるメモリに対して大きすぎます。</translation>
    </message>
</context>
<context>
    <name>Imaging</name>
    <message>
        <source>There is no picture to save.</source>
        <translation>保存する画像がありません。</translation>
    </message>
    <message>
        <source>Cannot write %1: only .png and .bmp files are written.</source>
        <translation>%1 を書き込めません。書き込めるのは .png と .bmp のファイルだけです。</translation>
    </message>
    <message>
        <source>Cannot open %1: no file has that name; names that are not UTF-8 cannot be read.</source>
        <translation>%1 を開けません。その名前のファイルはありません。UTF-8 でない名前のファイルは読み込めません。</translation>
    </message>
    <message>
        <source>%1 is too large: pictures up to %2 pixels a side and %3 megapixels are taken.</source>
        <translation>%1 は大きすぎます。取り込めるのは一辺 %2 ピクセル、%3 メガピクセルまでの画像です。</translation>
    </message>
    <message>
        <source>%1 is damaged: its picture data is broken or ends early.</source>
        <translation>%1 は壊れています。画像のデータが壊れているか、途中で終わっています。</translation>
    </message>
    <message>
        <source>%1 is too large: drawings up to %2 MB (unpacked) are read.</source>
        <translation>%1 は大きすぎます。読み込めるのは（展開して）%2 MB までの図です。</translation>
    </message>
    <message>
        <source>%1 is a vector drawing, which needs fonts that this command did not load.</source>
        <translation>%1 はベクター図で、このコマンドが読み込んでいないフォントが必要です。</translation>
    </message>
    <message>
        <source>%1 is not a picture that can be read.</source>
        <translation>%1 は読み込める画像ではありません。</translation>
    </message>
</context>
<context>
    <name>Intake</name>
    <message>
        <source>The text of %1 cannot be read; nothing was taken from it.</source>
        <translation>%1 のテキストを読み取れないため、何も取り込みませんでした。</translation>
    </message>
    <message>
        <source>The name has no extension, so it was not taken in.</source>
        <translation>名前に拡張子がないため、取り込みませんでした。</translation>
    </message>
    <message>
        <source>The folder %1 cannot be read.</source>
        <translation>フォルダー %1 を読み込めません。</translation>
    </message>
    <message>
        <source>The folder %1 holds no files to take in.</source>
        <translation>フォルダー %1 には取り込めるファイルがありません。</translation>
    </message>
    <message>
        <source>A page could not be written: %1</source>
        <translation>ページを書き込めませんでした: %1</translation>
    </message>
    <message>
        <source>%1 was stopped before all of its pages were made.</source>
        <translation>%1 はすべてのページを作る前に止められました。</translation>
    </message>
    <message>
        <source>A page could not be made: %1</source>
        <translation>ページを作れませんでした: %1</translation>
    </message>
    <message>
        <source>The pasted text cannot be written: %1</source>
        <translation>貼り付けたテキストを書き込めません: %1</translation>
    </message>
    <message>
        <source>The pasted picture is empty.</source>
        <translation>貼り付けた画像は空です。</translation>
    </message>
    <message>
        <source>The pasted picture is too large to take in.</source>
        <translation>貼り付けた画像は大きすぎて取り込めません。</translation>
    </message>
    <message>
        <source>The pasted picture cannot be encoded.</source>
        <translation>貼り付けた画像を符号化できません。</translation>
    </message>
    <message>
        <source>The pasted picture cannot be written: %1</source>
        <translation>貼り付けた画像を書き込めません: %1</translation>
    </message>
    <message>
        <source>No thread could be started to take the files in: %1.</source>
        <translation>ファイルを取り込むためのスレッドを始められませんでした（%1）。</translation>
    </message>
    <message>
        <source>%1 has no extension, so it would not be taken in.</source>
        <translation>%1 には拡張子がないため、取り込まれません。</translation>
    </message>
    <message>
        <source>%1 is laid out as text, which the page processing leaves as it is.</source>
        <translation>%1 はテキストとして組まれるため、ページ処理はかかりません。</translation>
    </message>
</context>
<context>
    <name>PageFolder</name>
    <message>
        <source>No page number is left in %1.</source>
        <translation>%1 には使えるページ番号が残っていません。</translation>
    </message>
    <message>
        <source>The reorder journal in %1 could not be read; the pages were left as they are.</source>
        <translation>%1 の並べ替えの記録を読み込めなかったため、ページはそのままにしました。</translation>
    </message>
    <message>
        <source>The pages of %1 were changed after a reorder was interrupted; they were left as they are.</source>
        <translation>%1 のページは並べ替えが中断された後に変更されたため、そのままにしました。</translation>
    </message>
    <message>
        <source>An interrupted reorder in %1 cannot be finished: %2 cannot be renamed to %3: %4.</source>
        <translation>%1 の中断された並べ替えを終えられません。%2 の名前を %3 に変えられません（%4）。</translation>
    </message>
    <message>
        <source>Another reorder of %1 is running.</source>
        <translation>%1 ではほかの並べ替えが実行中です。</translation>
    </message>
    <message>
        <source>The new order does not name every page once.</source>
        <translation>新しい順序が、すべてのページを一度ずつ指していません。</translation>
    </message>
    <message>
        <source>The pages of %1 were changed by another program; nothing more was moved.</source>
        <translation>%1 のページがほかのプログラムに変えられたため、これ以上は移動しませんでした。</translation>
    </message>
    <message>
        <source>No work folder was given.</source>
        <translation>ワークフォルダーが指定されていません。</translation>
    </message>
    <message>
        <source>The work folder holds %1 page(s); there is no page %2.</source>
        <translation>ワークフォルダーには %1 ページしかないため、%2 ページ目はありません。</translation>
    </message>
    <message>
        <source>No page number is left in %1 to move a page through.</source>
        <translation>%1 にはページを移すために使えるページ番号が残っていません。</translation>
    </message>
    <message>
        <source>The reorder journal cannot be written in %1: %2.</source>
        <translation>%1 に並べ替えの記録を書き込めません（%2）。</translation>
    </message>
    <message>
        <source>The move was stopped.</source>
        <translation>移動を止めました。</translation>
    </message>
    <message>
        <source>%1 cannot be renamed to %2: %3.</source>
        <translation>%1 の名前を %2 に変えられません（%3）。</translation>
    </message>
    <message>
        <source>Other programs kept taking the spare page numbers of %1.</source>
        <translation>%1 の空いているページ番号がほかのプログラムに使われ続けました。</translation>
    </message>
</context>
<context>
    <name>PageMends</name>
    <message>
        <source>%1 cannot be read as a page.</source>
        <translation>%1 はページとして読めません。</translation>
    </message>
    <message>
        <source>%1 is not a device page.</source>
        <translation>%1 は端末のページではありません。</translation>
    </message>
</context>
<context>
    <name>ProcessingOptionsFile</name>
    <message>
        <source>%1: %2=%3 is not a value it can take; the default is used.</source>
        <translation>%1: %2=%3 は取れない値です。既定値を使います。</translation>
    </message>
    <message>
        <source>%1 cannot be read; the page processing is the default.</source>
        <translation>%1 を読めません。ページ処理は既定のままです。</translation>
    </message>
    <message>
        <source>%1 is damaged; the page processing is the default.</source>
        <translation>%1 は壊れています。ページ処理は既定のままです。</translation>
    </message>
    <message>
        <source>%1 is not a regular file, so the page processing was not saved.</source>
        <translation>%1 は通常のファイルではないため、ページ処理を保存しませんでした。</translation>
    </message>
    <message>
        <source>The folder of %1 does not exist, so the page processing was not saved.</source>
        <translation>%1 のフォルダーがないため、ページ処理を保存しませんでした。</translation>
    </message>
    <message>
        <source>%1 cannot be written.</source>
        <translation>%1 に書き込めません。</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>The settings file %1 is not a regular file.</source>
        <translation>設定ファイル %1 は通常のファイルではありません。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be opened: %2</source>
        <translation>設定ファイル %1 を開けません（%2）。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be read: %2</source>
        <translation>設定ファイル %1 を読み込めません（%2）。</translation>
    </message>
    <message>
        <source>No settings folder is known, so the settings were not saved.</source>
        <translation>設定フォルダーがわからないため、設定を保存しませんでした。</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written: %2</source>
        <translation>設定ファイル %1 を書き込めません（%2）。</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>Read-only file system</source>
        <translation>読み取り専用のファイルシステムです</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>デバイスに空き領域がありません</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>ディスク使用量の制限を超えました</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>ファイルが大きすぎます</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>許可がありません</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>操作は許可されていません</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>そのようなファイルやディレクトリはありません</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>ディレクトリではありません</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>ディレクトリです</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>ファイルが存在します</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>ファイル名が長すぎます</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>入出力エラーです</translation>
    </message>
    <message>
        <source>No such device</source>
        <translation>そのようなデバイスはありません</translation>
    </message>
    <message>
        <source>No such device or address</source>
        <translation>そのようなデバイスやアドレスはありません</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>デバイスもしくはリソースが使用中です</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>開いているファイルが多すぎます</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>メモリを確保できません</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>シンボリックリンクの階層が多すぎます</translation>
    </message>
</context>
<context>
    <name>Text</name>
    <message>
        <source>A page image could not be made (out of memory?).</source>
        <translation>ページの画像を作れませんでした（メモリ不足？）。</translation>
    </message>
    <message>
        <source>%1 is too large: text files up to %2 MB are laid out.</source>
        <translation>%1 は大きすぎます。レイアウトできるのは %2 MB までのテキストファイルです。</translation>
    </message>
    <message>
        <source>%1 is a folder, not a text file.</source>
        <translation>%1 はテキストファイルではなくフォルダーです。</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 を読み込めません（%2）。</translation>
    </message>
</context>
<context>
    <name>inkferry-pages</name>
    <message>
        <source>inkferry-pages add: %1 of %2 files, %3 pages, %4 s</source>
        <translation>inkferry-pages add: %2 個中 %1 個のファイル、%3 ページ、%4 秒</translation>
    </message>
    <message>
        <source>, about %1 s left</source>
        <translation>、残り約 %1 秒</translation>
    </message>
    <message>
        <source>%1 and %2 more</source>
        <translation>%1 ほか %2 個</translation>
    </message>
    <message>
        <source>inkferry-pages add: --dither and --no-dither exclude each other</source>
        <translation>inkferry-pages add: --dither と --no-dither は同時に指定できません</translation>
    </message>
    <message>
        <source>inkferry-pages add: --jobs takes a whole number from 1 up</source>
        <translation>inkferry-pages add: --jobs には 1 以上の整数を指定してください</translation>
    </message>
    <message>
        <source>inkferry-pages add: an empty PATH names no file</source>
        <translation>inkferry-pages add: 空の PATH はファイルを指しません</translation>
    </message>
    <message>
        <source>inkferry-pages add: an empty --work names no folder</source>
        <translation>inkferry-pages add: 空の --work はフォルダーを指しません</translation>
    </message>
    <message>
        <source>inkferry-pages add: no PATH given</source>
        <translation>inkferry-pages add: PATH が指定されていません</translation>
    </message>
    <message>
        <source>inkferry-pages add: --encoding %1: not an encoding this program can read</source>
        <translation>inkferry-pages add: --encoding %1: この文字コードは読めません</translation>
    </message>
    <message>
        <source>inkferry-pages add: --vertical and --no-vertical exclude each other</source>
        <translation>inkferry-pages add: --vertical と --no-vertical は同時に指定できません</translation>
    </message>
    <message>
        <source>inkferry-pages add: --kinsoku and --no-kinsoku exclude each other</source>
        <translation>inkferry-pages add: --kinsoku と --no-kinsoku は同時に指定できません</translation>
    </message>
    <message>
        <source>inkferry-pages add: --reflow and --no-reflow exclude each other</source>
        <translation>inkferry-pages add: --reflow と --no-reflow は同時に指定できません</translation>
    </message>
    <message>
        <source>inkferry-pages add: --chapter-breaks and --no-chapter-breaks exclude each other</source>
        <translation>inkferry-pages add: --chapter-breaks と --no-chapter-breaks は同時に指定できません</translation>
    </message>
    <message>
        <source>inkferry-pages add: --aozora takes auto, on or off</source>
        <translation>inkferry-pages add: --aozora には auto、on、off のいずれかを指定してください</translation>
    </message>
    <message>
        <source>inkferry-pages add: --ruby takes keep or drop</source>
        <translation>inkferry-pages add: --ruby には keep か drop を指定してください</translation>
    </message>
    <message>
        <source>inkferry-pages add: --pages %1: %2</source>
        <translation>inkferry-pages add: --pages %1: %2</translation>
    </message>
    <message>
        <source>inkferry-pages add: --pages needs a PDF or an archive among the PATHs</source>
        <translation>inkferry-pages add: --pages を使うには PATH に PDF かアーカイブが必要です</translation>
    </message>
    <message>
        <source>inkferry-pages add: the settings file %1 cannot be read%2</source>
        <translation>inkferry-pages add: 設定ファイル %1 を読み込めません%2</translation>
    </message>
    <message>
        <source>inkferry-pages add: the settings are the defaults: %1</source>
        <translation>inkferry-pages add: 設定は既定値です: %1</translation>
    </message>
    <message>
        <source>inkferry-pages add: the work folder %1 cannot be made</source>
        <translation>inkferry-pages add: ワークフォルダー %1 を作れません</translation>
    </message>
    <message>
        <source>no page was written</source>
        <translation>ページは書き込まれませんでした</translation>
    </message>
    <message>
        <source>inkferry-pages add: %1</source>
        <translation>inkferry-pages add: %1</translation>
    </message>
    <message>
        <source>inkferry-pages: &apos;%1&apos; is not valid UTF-8; names that are not UTF-8 cannot be used (rename the file or folder, e.g. with convmv)</source>
        <translation>inkferry-pages: &apos;%1&apos; は正しい UTF-8 ではありません。UTF-8 でない名前は使えません（convmv などでファイルやフォルダーの名前を変えてください）</translation>
    </message>
    <message>
        <source>%1: &apos;-&apos; (standard input or output) is not supported for --%2; name a file or folder</source>
        <translation>%1: --%2 には &apos;-&apos;（標準入力・標準出力）は使えません。ファイルかフォルダーを指定してください</translation>
    </message>
    <message>
        <source>%1: &apos;-&apos; (standard input or output) is not supported; name the files</source>
        <translation>%1: &apos;-&apos;（標準入力・標準出力）は使えません。ファイルを指定してください</translation>
    </message>
    <message>
        <source>Try &apos;inkferry-pages --help&apos;.</source>
        <translation>詳しくは &apos;inkferry-pages --help&apos; を実行してください。</translation>
    </message>
    <message>
        <source>inkferry-pages convert: expected SOURCE and PAGE.</source>
        <translation>inkferry-pages convert: SOURCE と PAGE を指定してください。</translation>
    </message>
    <message>
        <source>inkferry-pages convert: an empty SOURCE or PAGE names no file.</source>
        <translation>inkferry-pages convert: 空の SOURCE や PAGE はファイルを指しません。</translation>
    </message>
    <message>
        <source>inkferry-pages convert: not enough memory to convert %1.</source>
        <translation>inkferry-pages convert: %1 を変換するメモリーが足りません。</translation>
    </message>
    <message>
        <source>inkferry-pages convert: %1</source>
        <translation>inkferry-pages convert: %1</translation>
    </message>
    <message>
        <source>inkferry-pages list: unexpected argument &apos;%1&apos;</source>
        <translation>inkferry-pages list: 余分な引数 &apos;%1&apos; があります</translation>
    </message>
    <message>
        <source>inkferry-pages list: the work folder %1 does not exist</source>
        <translation>inkferry-pages list: ワークフォルダー %1 がありません</translation>
    </message>
    <message>
        <source>inkferry-pages send: WG-N10 not found.</source>
        <translation>inkferry-pages send: WG-N10が見つかりません。</translation>
    </message>
    <message>
        <source>inkferry-pages send: unexpected argument &apos;%1&apos;</source>
        <translation>inkferry-pages send: 余分な引数 &apos;%1&apos; があります</translation>
    </message>
    <message>
        <source>inkferry-pages send: no work folder at %1</source>
        <translation>inkferry-pages send: %1 にワークフォルダーがありません</translation>
    </message>
    <message>
        <source>inkferry-pages send: %1 does not hold IMPORT, EXPORT and BACKUP</source>
        <translation>inkferry-pages send: %1 には IMPORT、EXPORT、BACKUP がそろっていません</translation>
    </message>
    <message>
        <source>inkferry-pages send: kept %1 page(s) already on the device (--replace replaces them)</source>
        <translation>inkferry-pages send: WG-N10 にすでにある %1 ページはそのままにしました（--replace で置き換えます）</translation>
    </message>
    <message>
        <source>inkferry-pages send: %1: %2</source>
        <translation>inkferry-pages send: %1: %2</translation>
    </message>
    <message>
        <source>the device went away; %1 of %2 page(s) reached it</source>
        <translation>WG-N10 が取り外されました。%2 ページのうち %1 ページが届いています</translation>
    </message>
    <message>
        <source>IMPORT on the device is a symbolic link; it is not followed, nothing was sent</source>
        <translation>WG-N10 の IMPORT はシンボリックリンクです。たどらずに、何も送りませんでした</translation>
    </message>
    <message>
        <source>another volume is mounted on the device&apos;s IMPORT; nothing was sent</source>
        <translation>WG-N10 の IMPORT に別のボリュームがマウントされています。何も送りませんでした</translation>
    </message>
    <message>
        <source>cannot open IMPORT on the device (%1); nothing was sent</source>
        <translation>WG-N10 の IMPORT を開けません（%1）。何も送りませんでした</translation>
    </message>
    <message>
        <source>inkferry-pages watch: the settings file %1 cannot be read%2</source>
        <translation>inkferry-pages watch: 設定ファイル %1 を読み込めません%2</translation>
    </message>
    <message>
        <source>inkferry-pages watch: %1: %2</source>
        <translation>inkferry-pages watch: %1: %2</translation>
    </message>
    <message>
        <source>inkferry-pages watch: sent %1 page(s) to %2</source>
        <translation>inkferry-pages watch: %1 ページを %2 に送りました</translation>
    </message>
    <message>
        <source>inkferry-pages watch: unexpected argument &apos;%1&apos;</source>
        <translation>inkferry-pages watch: 余分な引数 &apos;%1&apos; があります</translation>
    </message>
    <message>
        <source>inkferry-pages watch: no DIR given</source>
        <translation>inkferry-pages watch: DIR が指定されていません</translation>
    </message>
    <message>
        <source>inkferry-pages watch: --dither and --no-dither exclude each other</source>
        <translation>inkferry-pages watch: --dither と --no-dither は同時に指定できません</translation>
    </message>
    <message>
        <source>inkferry-pages watch: --replace and --device need --send</source>
        <translation>inkferry-pages watch: --replace と --device には --send が必要です</translation>
    </message>
    <message>
        <source>inkferry-pages watch: an empty --work names no folder</source>
        <translation>inkferry-pages watch: 空の --work はフォルダーを指しません</translation>
    </message>
    <message>
        <source>inkferry-pages watch: %1 is no folder</source>
        <translation>inkferry-pages watch: %1 はフォルダーではありません</translation>
    </message>
    <message>
        <source>inkferry-pages watch: the work folder %1 cannot be made</source>
        <translation>inkferry-pages watch: ワークフォルダー %1 を作れません</translation>
    </message>
    <message>
        <source>inkferry-pages watch: %1 is the work folder; watch another one</source>
        <translation>inkferry-pages watch: %1 はワークフォルダーです。別のフォルダーを指定してください</translation>
    </message>
    <message>
        <source>inkferry-pages watch: cannot watch %1: %2</source>
        <translation>inkferry-pages watch: %1 を見張れません: %2</translation>
    </message>
    <message>
        <source>inkferry-pages watch: %1</source>
        <translation>inkferry-pages watch: %1</translation>
    </message>
    <message>
        <source>inkferry-pages watch: too many files at once; some may have been passed over</source>
        <translation>inkferry-pages watch: 一度に届いたファイルが多すぎます。飛ばしたものがあるかもしれません</translation>
    </message>
    <message>
        <source>inkferry-pages watch: %1 is gone</source>
        <translation>inkferry-pages watch: %1 がなくなりました</translation>
    </message>
    <message>
        <source>inkferry-pages send: the pages do not fit on the device: they need %1 and %2 is free; %3 of the %4 page(s) would fit. Nothing was sent.</source>
        <translation>inkferry-pages send: ページが WG-N10 に入りきりません。必要なのは %1、空きは %2 で、%4 ページのうち入るのは %3 ページです。何も送りませんでした。</translation>
    </message>
    <message>
        <source>inkferry-pages watch: the pages do not fit on the device: they need %1 and %2 is free; %3 of the %4 page(s) would fit. Nothing was sent.</source>
        <translation>inkferry-pages watch: ページが WG-N10 に入りきりません。必要なのは %1、空きは %2 で、%4 ページのうち入るのは %3 ページです。何も送りませんでした。</translation>
    </message>
    <message>
        <source>inkferry-pages eject: unexpected argument &apos;%1&apos;</source>
        <translation>inkferry-pages eject: 余分な引数 &apos;%1&apos; があります</translation>
    </message>
    <message>
        <source>inkferry-pages eject: WG-N10 not found.</source>
        <translation>inkferry-pages eject: WG-N10が見つかりません。</translation>
    </message>
    <message>
        <source>%1 was unmounted and powered off; the device can be pulled</source>
        <translation>%1 のマウントを解除し、電源を切りました。WG-N10 を取り外せます</translation>
    </message>
    <message>
        <source>%1 was unmounted; the device can be pulled</source>
        <translation>%1 のマウントを解除しました。WG-N10 を取り外せます</translation>
    </message>
    <message>
        <source>%1 is busy: a program has a file open on it; close it and try again</source>
        <translation>%1 は使用中です。ファイルを開いているプログラムを閉じてから、もう一度試してください</translation>
    </message>
    <message>
        <source>%1 is busy: %2 hold files on it; close them and try again</source>
        <translation>%1 は使用中です（%2 がファイルを開いています）。閉じてから、もう一度試してください</translation>
    </message>
    <message>
        <source>no volume is mounted at %1</source>
        <translation>%1 にはボリュームがマウントされていません</translation>
    </message>
    <message>
        <source>UDisks2 does not manage the volume at %1; unmount it with umount</source>
        <translation>%1 のボリュームは UDisks2 の管理外です。umount でマウントを解除してください</translation>
    </message>
    <message>
        <source>cannot eject %1: UDisks2 is not running on the system bus (unmount it with the file manager or umount)</source>
        <translation>%1 を取り外せません: システムバスで UDisks2 が動いていません（ファイルマネージャーか umount でマウントを解除してください）</translation>
    </message>
    <message>
        <source>ejecting %1 is not permitted in this session</source>
        <translation>このセッションでは %1 の取り外しが許可されていません</translation>
    </message>
    <message>
        <source>cannot eject %1: %2</source>
        <translation>%1 を取り外せません: %2</translation>
    </message>
    <message>
        <source>--%1 %2: expected %3</source>
        <translation>--%1 %2: %3 を指定してください</translation>
    </message>
    <message>
        <source>--%1 and --%2 exclude each other</source>
        <translation>--%1 と --%2 は同時に指定できません</translation>
    </message>
    <message>
        <source>a whole number from 0 to 3</source>
        <translation>0 から 3 までの整数</translation>
    </message>
    <message>
        <source>a number from 0.5 to 3.0</source>
        <translation>0.5 から 3.0 までの数</translation>
    </message>
    <message>
        <source>a whole number from -100 to 100</source>
        <translation>-100 から 100 までの整数</translation>
    </message>
    <message>
        <source>inkferry-pages send: %1 WG-N10 are mounted; sending to %2 (--device chooses another)</source>
        <translation>inkferry-pages send: WG-N10 が %1 台マウントされています。%2 に送ります（--device で別のものを選べます）</translation>
    </message>
    <message>
        <source>inkferry-pages eject: %1 WG-N10 are mounted (%2); name one with --device</source>
        <translation>inkferry-pages eject: WG-N10 が %1 台マウントされています（%2）。--device でひとつ指定してください</translation>
    </message>
    <message>
        <source>%1: skipped, not pictures: %2</source>
        <translation>%1: 画像でないため飛ばしました: %2</translation>
    </message>
    <message>
        <source>%1: read as %2, a guess that may be wrong (--encoding NAME reads it in another)</source>
        <translation>%1: 文字コードを %2 と推測して読みました。違っているかもしれません（--encoding NAME で指定できます）</translation>
    </message>
</context>
</TS>
