<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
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
        <source>inkferry-pages add: --kinsoku and --no-kinsoku exclude each other</source>
        <translation>inkferry-pages add: --kinsoku と --no-kinsoku は同時に指定できません</translation>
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
        <source>inkferry-pages add: %1: read as %2, a guess that may be wrong (--encoding NAME reads it in another)</source>
        <translation>inkferry-pages add: %1: 文字コードを %2 と推測して読みました。違っているかもしれません（--encoding NAME で指定できます）</translation>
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
        <source>inkferry-pages add: %1: skipped, not pictures: %2</source>
        <translation>inkferry-pages add: %1: 画像でないため飛ばしました: %2</translation>
    </message>
    <message>
        <source>no page was written</source>
        <translation>ページは書き込まれませんでした</translation>
    </message>
    <message>
        <source>inkferry-pages add: %1: %2</source>
        <translation>inkferry-pages add: %1: %2</translation>
    </message>
    <message>
        <source>inkferry-pages add: %1</source>
        <translation>inkferry-pages add: %1</translation>
    </message>
    <message>
        <source>inkferry-pages: &apos;%1&apos; is not valid UTF-8; names that are not UTF-8 cannot be used (rename the file or folder, e.g. with convmv)</source>
        <translation>inkferry-pages: '%1' は正しい UTF-8 ではありません。UTF-8 でない名前は使えません（convmv などでファイルやフォルダーの名前を変えてください）</translation>
    </message>
    <message>
        <source>%1: &apos;-&apos; (standard input or output) is not supported for --%2; name a file or folder</source>
        <translation>%1: --%2 には '-'（標準入力・標準出力）は使えません。ファイルかフォルダーを指定してください</translation>
    </message>
    <message>
        <source>%1: &apos;-&apos; (standard input or output) is not supported; name the files</source>
        <translation>%1: '-'（標準入力・標準出力）は使えません。ファイルを指定してください</translation>
    </message>
    <message>
        <source>Try &apos;inkferry-pages --help&apos;.</source>
        <translation>詳しくは 'inkferry-pages --help' を実行してください。</translation>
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
        <translation>inkferry-pages list: 余分な引数 '%1' があります</translation>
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
        <translation>inkferry-pages send: 余分な引数 '%1' があります</translation>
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
        <source>inkferry-pages watch: %1: skipped, not pictures: %2</source>
        <translation>inkferry-pages watch: %1: 画像でないため飛ばしました: %2</translation>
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
</context>
</TS>
